#include "HistoryTestSupport.h"

#include "support/RecordingFixtures.h"
#include "support/TestEngine.h"
#include "support/screen/ScreenTestMain.h"

#include <QPointer>

namespace tavrine::test {
// How the engine answers a held transcript request.
enum class Answer { text, none, error, dropped };
} // namespace tavrine::test

Q_DECLARE_METATYPE(tavrine::test::Answer)

namespace tavrine::test {

using namespace history;

namespace {

const LocalDay today = day(u"2025-03-09");

// A history of one transcribed recording, shown in a window large enough for the sheet, with
// the engine's transcript answers held until the test gives them.
struct SheetFixture {
    SheetFixture()
    {
        engine.holdTranscripts = true;
        engine.setRecordings({recording});
    }

    bool load()
    {
        return harness.load(QStringLiteral("Tavrine.Screens"), QStringLiteral("HistoryView"), {}, QSize(900, 700));
    }

    // Presses "Ver transcrição" and waits for the sheet.
    bool open()
    {
        if (!harness.click(QStringLiteral("tlo.history.open")))
            return false;
        return QTest::qWaitFor([this] { return harness.isShown(QStringLiteral("tlo.transcript.text")); });
    }

    void answer(Answer answer, const QString &text = QStringLiteral("Irmãos, hoje lemos..."))
    {
        switch (answer) {
        case Answer::text:
            engine.finishTranscript(TranscriptResult(std::optional<QString>(text)));
            break;
        case Answer::none:
            engine.finishTranscript(TranscriptResult(std::optional<QString>()));
            break;
        case Answer::error:
            engine.finishTranscript(TranscriptResult(failure(TranscriptError{QStringLiteral("not UTF-8")})));
            break;
        case Answer::dropped:
            engine.dropTranscript();
            break;
        }
    }

    [[nodiscard]] QObject *sheet() const { return harness.find(QStringLiteral("tlo.transcript.sheet")); }
    [[nodiscard]] bool isOpen() const { return sheet()->property("visible").toBool(); }
    [[nodiscard]] QObject *viewModel() const { return harness.find(QStringLiteral("tlo.transcript.model")); }
    [[nodiscard]] QString shownText() const { return harness.text(QStringLiteral("tlo.transcript.text")); }
    [[nodiscard]] bool canCopy() const { return harness.item(QStringLiteral("tlo.transcript.copy"))->isEnabled(); }

    TestEngine engine{today};
    Recording recording = tavrine::test::recording(TitleState::Provided{QStringLiteral("CULTO DE DOMINGO")},
                                                   TranscriptionState::Done{},
                                                   SubmissionState::Sent{SubmissionResult::new_}, today);
    ScreenHarness harness{engine};
};

} // namespace

// The transcript sheet over the history: its three states against held answers, an answer
// after it closed, closing, the title, copying, and a long transcript.
class TestTranscript : public QObject {
    Q_OBJECT

private slots:
    void loadsThenShowsTheAnswer_data();
    void loadsThenShowsTheAnswer();
    void answerAfterClosingChangesNothing();
    void closes_data();
    void closes();
    void keyboardOpensAndClosesWithTheFocusOnItsButton();
    void titleFollowsTheEngine();
    void historyChangesBehindTheSheet();
    void copiesTwiceWithinTheDelay();
    void longTranscriptScrollsInsideTheSheet();
};

void TestTranscript::loadsThenShowsTheAnswer_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("copyEnabled");

    // Markup stays text.
    QTest::newRow("text") << Answer::text << "Irmãos, hoje lemos..." << true;
    QTest::newRow("no text") << Answer::none << "Não conseguimos abrir a transcrição." << false;
    QTest::newRow("read error") << Answer::error << "Não conseguimos abrir a transcrição." << false;
    QTest::newRow("answer dropped") << Answer::dropped << "Não conseguimos abrir a transcrição." << false;
}

void TestTranscript::loadsThenShowsTheAnswer()
{
    QFETCH(Answer, answer);
    QFETCH(QString, expected);
    QFETCH(bool, copyEnabled);

    SheetFixture f;
    QVERIFY(f.load());
    QVERIFY(f.open());

    // Loading, once, for this recording, until the engine answers.
    QCOMPARE(f.engine.calls.size(), 1);
    QCOMPARE(f.engine.calls.first().command, QStringLiteral("transcript"));
    QCOMPARE(f.engine.calls.first().arguments, QStringList{f.recording.id.toString(QUuid::WithoutBraces)});
    QCOMPARE(f.shownText(), QStringLiteral("Carregando…"));
    QVERIFY(!f.canCopy());
    QCOMPARE(f.harness.find(QStringLiteral("tlo.transcript.text"))->property("textFormat").toInt(),
             static_cast<int>(Qt::PlainText));
    QCOMPARE(f.harness.text(QStringLiteral("tlo.transcript.title")), QStringLiteral("CULTO DE DOMINGO"));
    if (answer == Answer::text)
        screenshot(f.harness, QStringLiteral("history-transcript-loading"));

    f.answer(answer);
    QTRY_COMPARE(f.shownText(), expected);
    QCOMPARE(f.canCopy(), copyEnabled);
    // Selectable, with the same identifier, in every state.
    QVERIFY(f.harness.find(QStringLiteral("tlo.transcript.text"))->property("selectByMouse").toBool());
    QVERIFY(f.isOpen());
    QCOMPARE(f.engine.calls.size(), 1);
    if (answer == Answer::text)
        screenshot(f.harness, QStringLiteral("history-transcript-loaded"));
    if (answer == Answer::error)
        screenshot(f.harness, QStringLiteral("history-transcript-failed"));

    // No default button: Return copies nothing.
    f.harness.pressKey(Qt::Key_Return);
    QCOMPARE(f.harness.clipboard.clears, 0);

    // Closed and opened again: a fresh sheet that loads again.
    f.harness.click(QStringLiteral("tlo.transcript.close"));
    QTRY_VERIFY(!f.isOpen());
    QVERIFY(f.open());
    QCOMPARE(f.engine.calls.size(), 2);
    QCOMPARE(f.shownText(), QStringLiteral("Carregando…"));
    QVERIFY(!f.canCopy());
}

void TestTranscript::answerAfterClosingChangesNothing()
{
    SheetFixture f;
    QVERIFY(f.load());
    QVERIFY(f.open());
    const QPointer<QObject> first = f.viewModel();
    QVERIFY(first);

    f.harness.pressKey(Qt::Key_Escape);
    QTRY_VERIFY(!f.isOpen());
    QTRY_VERIFY(!first);
    QCOMPARE(f.harness.find(QStringLiteral("tlo.history.model"))->property("transcriptId").toString(), QString());

    // The first sheet's answer arrives late; then a second sheet opens and its own answer is
    // the only one it shows.
    f.answer(Answer::text, QStringLiteral("tarde demais"));
    QCoreApplication::processEvents();
    QVERIFY(!f.isOpen());
    QVERIFY(f.open());
    QCOMPARE(f.shownText(), QStringLiteral("Carregando…"));
    f.answer(Answer::text, QStringLiteral("a segunda"));
    QTRY_COMPARE(f.shownText(), QStringLiteral("a segunda"));
}

void TestTranscript::closes_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Fechar") << false;
    QTest::newRow("Escape") << true;
}

void TestTranscript::closes()
{
    QFETCH(bool, escape);
    SheetFixture f;
    QVERIFY(f.load());
    QVERIFY(f.open());
    f.answer(Answer::none);
    QTRY_VERIFY(!f.canCopy());

    if (escape)
        f.harness.pressKey(Qt::Key_Escape);
    else
        QVERIFY(f.harness.click(QStringLiteral("tlo.transcript.close")));
    QTRY_VERIFY(!f.isOpen());
    QCOMPARE(f.harness.find(QStringLiteral("tlo.history.model"))->property("transcriptId").toString(), QString());
    // The history behind is usable again, and the button that opened the sheet has the focus
    // (with its ring after a key).
    QVERIFY(f.harness.isShown(QStringLiteral("tlo.history.open")));
    QQuickItem *focused = f.harness.view().activeFocusItem();
    QVERIFY(focused);
    QCOMPARE(focused->objectName(), QStringLiteral("tlo.history.open"));
    QCOMPARE(focused->property("visualFocus").toBool(), escape);
}

void TestTranscript::keyboardOpensAndClosesWithTheFocusOnItsButton()
{
    SheetFixture f;
    QVERIFY(f.load());
    // Tab to "Ver transcrição"; Return opens the sheet; Escape closes it.
    for (int tabs = 0; tabs < 6 && !f.harness.item(QStringLiteral("tlo.history.open"))->hasActiveFocus(); ++tabs)
        f.harness.pressKey(Qt::Key_Tab);
    QVERIFY(f.harness.item(QStringLiteral("tlo.history.open"))->hasActiveFocus());
    f.harness.pressKey(Qt::Key_Return);
    QTRY_VERIFY(f.isOpen());
    f.answer(Answer::text);
    f.harness.pressKey(Qt::Key_Escape);
    QTRY_VERIFY(!f.isOpen());
    QQuickItem *opener = f.harness.item(QStringLiteral("tlo.history.open"));
    QTRY_VERIFY(opener->hasActiveFocus());
    QVERIFY(opener->property("visualFocus").toBool());
}

void TestTranscript::titleFollowsTheEngine()
{
    SheetFixture f;
    QVERIFY(f.load());
    QVERIFY(f.open());
    QCOMPARE(f.harness.text(QStringLiteral("tlo.transcript.title")), QStringLiteral("CULTO DE DOMINGO"));

    f.engine.changeRecording(f.recording.id,
                             [](Recording &r) { r.title = TitleState::Provided{QStringLiteral("CULTO DA NOITE")}; });
    QTRY_COMPARE(f.harness.text(QStringLiteral("tlo.transcript.title")), QStringLiteral("CULTO DA NOITE"));
    f.engine.changeRecording(f.recording.id, [](Recording &r) { r.title = TitleState::Pending{}; });
    QTRY_COMPARE(f.harness.text(QStringLiteral("tlo.transcript.title")), QStringLiteral("Transcrição"));
    f.engine.changeRecording(f.recording.id,
                             [](Recording &r) { r.title = TitleState::Provided{QStringLiteral("CULTO")}; });
    QTRY_COMPARE(f.harness.text(QStringLiteral("tlo.transcript.title")), QStringLiteral("CULTO"));
    // A recording the engine no longer knows.
    f.engine.setRecordings({});
    QTRY_COMPARE(f.harness.text(QStringLiteral("tlo.transcript.title")), QStringLiteral("Transcrição"));
    QVERIFY(f.isOpen());
}

void TestTranscript::historyChangesBehindTheSheet()
{
    SheetFixture f;
    QVERIFY(f.load());
    QVERIFY(f.open());
    const QPointer<QObject> sheetModel = f.viewModel();
    f.answer(Answer::text);
    QTRY_VERIFY(f.canCopy());

    f.engine.insertRecording(
        recording(TitleState::Pending{}, TranscriptionState::Queued{}, SubmissionState::Waiting{}, today));
    QTRY_COMPARE(shownItems(f.harness, QStringLiteral("tlo.history.row")).size(), 2);
    // The same sheet, still keyed by its recording, with what it loaded.
    QVERIFY(f.isOpen());
    QCOMPARE(f.viewModel(), sheetModel.data());
    QCOMPARE(f.viewModel()->property("recordingId").toString(), f.recording.id.toString(QUuid::WithoutBraces));
    QCOMPARE(f.shownText(), QStringLiteral("Irmãos, hoje lemos..."));
}

void TestTranscript::copiesTwiceWithinTheDelay()
{
    SheetFixture f;
    QVERIFY(f.load());
    QVERIFY(f.open());
    QObject *model = f.viewModel();
    QCOMPARE(model->property("hideDelay").toInt(), 3000);
    f.harness.clipboard.text_ = QStringLiteral("o que havia antes");
    f.answer(Answer::text, QStringLiteral("<b>Irmãos</b>, hoje lemos..."));
    QTRY_VERIFY(f.canCopy());
    QVERIFY(!f.harness.isShown(QStringLiteral("tlo.transcript.copied")));

    // The first press hides its label after a short delay; the second press, made while the
    // label shows, waits far longer. The label goes with the first: no press restarts or
    // cancels another's.
    model->setProperty("hideDelay", 300);
    QVERIFY(f.harness.click(QStringLiteral("tlo.transcript.copy")));
    QVERIFY(f.harness.isShown(QStringLiteral("tlo.transcript.copied")));
    QCOMPARE(f.harness.text(QStringLiteral("tlo.transcript.copied")), QStringLiteral("Copiado!"));
    model->setProperty("hideDelay", 600000);
    QVERIFY(f.harness.click(QStringLiteral("tlo.transcript.copy")));

    QCOMPARE(f.harness.clipboard.clears, 2);
    QCOMPARE(f.harness.clipboard.copies, QStringList(2, QStringLiteral("<b>Irmãos</b>, hoje lemos...")));
    QCOMPARE(f.harness.clipboard.text_, QStringLiteral("<b>Irmãos</b>, hoje lemos..."));
    QCOMPARE(f.harness.announcer.announcements, QStringList(2, QStringLiteral("Transcrição copiada")));
    screenshot(f.harness, QStringLiteral("history-transcript-copied"));

    // "Copiado!" stands left of the copy button.
    QQuickItem *label = f.harness.item(QStringLiteral("tlo.transcript.copied"));
    QQuickItem *copy = f.harness.item(QStringLiteral("tlo.transcript.copy"));
    QVERIFY(label->mapToScene(QPointF(label->width(), 0)).x() <= copy->mapToScene(QPointF()).x());

    QTRY_VERIFY(!f.harness.isShown(QStringLiteral("tlo.transcript.copied")));
    // The sheet closes with the long hide still pending; it takes the timer with it.
    QVERIFY(f.harness.click(QStringLiteral("tlo.transcript.close")));
    QTRY_VERIFY(!f.isOpen());
}

void TestTranscript::longTranscriptScrollsInsideTheSheet()
{
    SheetFixture f;
    QVERIFY(f.load());
    QVERIFY(f.open());
    QString text;
    const QString sentence = QStringLiteral("E disse-lhes: ide por todo o mundo, pregai o evangelho a toda criatura. ");
    while (text.size() < 120000)
        text += sentence;
    text.truncate(120000);
    f.answer(Answer::text, text);
    QTRY_VERIFY(f.canCopy());
    QCOMPARE(f.shownText().size(), 120000);

    auto *sheet = qobject_cast<QQuickItem *>(f.sheet()->property("background").value<QObject *>());
    QVERIFY(sheet);
    QCOMPARE(sheet->width(), 620.0);
    QCOMPARE(sheet->height(), 520.0);

    auto *scroll = f.harness.item(QStringLiteral("tlo.transcript.scroll"));
    const qreal contentHeight = scroll->property("contentHeight").toReal();
    QVERIFY(contentHeight > 10 * scroll->height());
    // The end of the text can be scrolled to, inside the field.
    scroll->setProperty("contentY", contentHeight - scroll->height());
    QCOMPARE(scroll->property("atYEnd").toBool(), true);
    QVERIFY(scroll->findChild<QObject *>(QStringLiteral("scrollBar"))->property("visible").toBool());
    // The button bar stays inside the sheet.
    QQuickItem *copy = f.harness.item(QStringLiteral("tlo.transcript.copy"));
    QVERIFY(copy->mapToItem(sheet, QPointF(0, copy->height())).y() <= 520.0);
    screenshot(f.harness, QStringLiteral("history-transcript-long"));
}

} // namespace tavrine::test

TAVRINE_SCREEN_TEST_MAIN(tavrine::test::TestTranscript)
#include "tst_transcript.moc"
