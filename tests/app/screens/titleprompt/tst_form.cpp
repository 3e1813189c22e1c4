#include "Engine/MockEngine.h"
#include "TitlePrompt/TitlePromptModel.h"

#include "support/TempHome.h"
#include "support/screen/ScreenHarness.h"
#include "support/screen/ScreenTestMain.h"

namespace tavrine::test {

using namespace Qt::StringLiterals;

namespace {

const QString field = QStringLiteral("tlo.titlePrompt.field");
const QString picker = QStringLiteral("tlo.titlePrompt.day");
const QString refusal = QStringLiteral("tlo.titlePrompt.error");
const QString confirmButton = QStringLiteral("tlo.titlePrompt.confirm");
const QString ignoreButton = QStringLiteral("tlo.titlePrompt.ignore");
const QString form = QStringLiteral("tlo.titlePrompt.form");
const QString titlePromptWindow = QStringLiteral("title-prompt");

} // namespace

// The title-prompt window's content against the simulated engine, driven by the keyboard
// the way a user would: the form, its refusals, the move to the next waiting recording, the
// day list and the correction mode. The harness's window opener only records, so "closed"
// reads as a dismiss request.
class TestTitlePromptForm : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_home = std::make_unique<TempHome>(); }

    void nothingWaiting();
    void emptyTitleIsRefusedAndTheWindowStays();
    void confirmingMovesOnThenCloses();
    void notTavrineMovesOnTheSameWay();
    void returnWithTheDayListOpenPicksADay();
    void mouseChoiceOfADayKeepsTheCaretInTheField();
    void correctionMode();
    void keysPressTheFocusedButton_data();
    void keysPressTheFocusedButton();

private:
    // The model of the form shown now, or nullptr.
    static TitlePromptModel *shownModel(ScreenHarness &harness)
    {
        QQuickItem *shown = harness.item(form);
        return shown ? shown->property("titleModel").value<TitlePromptModel *>() : nullptr;
    }
    // Sizes the window to its content, as the application's window does, once the layouts
    // have settled (a grab polishes them; a new width can re-wrap the text).
    static void fitToContent(ScreenHarness &harness)
    {
        for (int round = 0; round < 5; ++round) {
            (void)harness.grab();
            const QSize wanted(qCeil(harness.root()->implicitWidth()), qCeil(harness.root()->implicitHeight()));
            if (wanted == harness.view().size())
                return;
            harness.view().resize(wanted);
        }
    }
    static void screenshot(ScreenHarness &harness, const QString &name)
    {
        fitToContent(harness);
        harness.saveScreenshot(name);
    }
    static bool load(ScreenHarness &harness)
    {
        if (!harness.load(QStringLiteral("Tavrine.TitlePrompt"), QStringLiteral("TitlePromptWindow")))
            return false;
        harness.view().requestActivate();
        return QTest::qWaitForWindowActive(&harness.view());
    }

    std::unique_ptr<TempHome> m_home;
};

void TestTitlePromptForm::nothingWaiting()
{
    const auto engine = ScreenHarness::simulatedEngine(MockScenario::idle);
    ScreenHarness harness(*engine);
    QVERIFY(load(harness));
    QVERIFY(harness.isShown(QStringLiteral("tlo.titlePrompt.empty")));
    QCOMPARE(harness.text(QStringLiteral("tlo.titlePrompt.empty")), "Nenhuma gravação esperando título.");
    QVERIFY(!harness.find(form));
    // Return does nothing here.
    harness.pressKey(Qt::Key_Return);
    QVERIFY(harness.windows.dismissed.isEmpty());
    screenshot(harness, QStringLiteral("titleprompt-empty"));
}

void TestTitlePromptForm::emptyTitleIsRefusedAndTheWindowStays()
{
    const auto engine = ScreenHarness::simulatedEngine(MockScenario::titlePending);
    ScreenHarness harness(*engine);
    QVERIFY(load(harness));
    const Recording waiting = *engine->pendingTitle();

    // The new form: its texts, the caret in the empty title field, no refusal.
    QCOMPARE(harness.text(QStringLiteral("tlo.titlePrompt.heading")), "Título da tavrine?");
    QVERIFY(harness.text(QStringLiteral("tlo.titlePrompt.description")).endsWith(QLatin1Char('.')));
    QCOMPARE(harness.text(confirmButton), "Gerar capas");
    QCOMPARE(harness.text(ignoreButton), "Não é tavrine");
    QCOMPARE(harness.item(field)->property("placeholderText").toString(), "Ex.: VAIDADE DAS VAIDADES");
    QTRY_VERIFY(harness.item(field)->hasActiveFocus());
    QVERIFY(!harness.isShown(refusal));
    QCOMPARE(harness.item(picker)->property("count").toInt(), 8);
    QCOMPARE(harness.item(picker)->property("currentText").toString(), "Hoje");
    screenshot(harness, QStringLiteral("titleprompt-new"));
    const qreal heightBefore = harness.root()->implicitHeight();

    harness.pressKey(Qt::Key_Return);
    QTRY_VERIFY(harness.isShown(refusal));
    QCOMPARE(harness.text(refusal), "Digite o título da tavrine.");
    QVERIFY(harness.windows.dismissed.isEmpty());
    QCOMPARE(engine->pendingTitle()->id, waiting.id);
    QVERIFY(harness.notifier.cleared.isEmpty());
    // The refusal takes room of its own; the window grows with the content.
    QTRY_VERIFY(harness.root()->implicitHeight() > heightBefore);
    QVERIFY(harness.item(field)->hasActiveFocus());
    screenshot(harness, QStringLiteral("titleprompt-new-refused"));

    // Accepted at last: the refusal goes and the form is done.
    harness.typeText(QStringLiteral("Vaidade das vaidades"));
    harness.pressKey(Qt::Key_Return);
    QCOMPARE(engine->recording(waiting.id)->providedTitle(), "VAIDADE DAS VAIDADES");
    QCOMPARE(harness.notifier.cleared, QList<QUuid>{waiting.id});
    QCOMPARE(harness.windows.dismissed, QStringList{titlePromptWindow});
}

void TestTitlePromptForm::confirmingMovesOnThenCloses()
{
    const auto engine = ScreenHarness::simulatedEngine(MockScenario::titlePending);
    const QUuid first = engine->pendingTitle()->id;
    const auto second = engine->importFile(QUrl::fromLocalFile(QStringLiteral("/videos/segunda.mp4")));
    QVERIFY(second);
    ScreenHarness harness(*engine);
    QVERIFY(load(harness));
    QCOMPARE(shownModel(harness)->recordingID(), first);

    harness.typeText(QStringLiteral("Primeira"));
    // Typing reaches the model.
    QCOMPARE(shownModel(harness)->title(), "Primeira");
    harness.pressKey(Qt::Key_Return);
    QCOMPARE(engine->recording(first)->providedTitle(), "PRIMEIRA");
    QVERIFY(harness.windows.dismissed.isEmpty());

    // The next one, in a fresh form: empty, focused.
    QTRY_VERIFY(shownModel(harness) && shownModel(harness)->recordingID() == second.value());
    QCOMPARE(harness.findAll(form).size(), 1);
    QCOMPARE(harness.text(field), QString());
    QTRY_VERIFY(harness.item(field)->hasActiveFocus());

    // Pressed twice before the next form could be shown (a double click): the second press
    // acts on nothing.
    harness.typeText(QStringLiteral("Segunda"));
    QObject *confirm = harness.find(confirmButton);
    QVERIFY(QMetaObject::invokeMethod(confirm, "clicked"));
    QVERIFY(QMetaObject::invokeMethod(confirm, "clicked"));
    QCOMPARE(engine->recording(second.value())->providedTitle(), "SEGUNDA");
    QCOMPARE(harness.windows.dismissed, QStringList{titlePromptWindow});
    QCOMPARE(harness.notifier.cleared, (QList<QUuid>{first, second.value()}));
    QTRY_VERIFY(harness.isShown(QStringLiteral("tlo.titlePrompt.empty")));
}

void TestTitlePromptForm::notTavrineMovesOnTheSameWay()
{
    const auto engine = ScreenHarness::simulatedEngine(MockScenario::titlePending);
    const QUuid first = engine->pendingTitle()->id;
    const QUuid second = engine->importFile(QUrl::fromLocalFile(QStringLiteral("/videos/segunda.mp4"))).value();
    ScreenHarness harness(*engine);
    QVERIFY(load(harness));
    // A correction target that no longer applies is cleared when the form is done.
    harness.router().setTarget(QUuid::createUuid());

    QVERIFY(harness.click(ignoreButton));
    QVERIFY(engine->recording(first)->title.is<TitleState::Ignored>());
    QVERIFY(!harness.router().target());
    QVERIFY(harness.windows.dismissed.isEmpty());
    QTRY_VERIFY(shownModel(harness) && shownModel(harness)->recordingID() == second);
    QTRY_VERIFY(harness.item(field)->hasActiveFocus());

    QVERIFY(harness.click(ignoreButton));
    QVERIFY(engine->recording(second)->title.is<TitleState::Ignored>());
    QCOMPARE(harness.windows.dismissed, QStringList{titlePromptWindow});
    QCOMPARE(harness.notifier.cleared, (QList<QUuid>{first, second}));
}

void TestTitlePromptForm::returnWithTheDayListOpenPicksADay()
{
    const auto engine = ScreenHarness::simulatedEngine(MockScenario::titlePending);
    const QUuid waiting = engine->pendingTitle()->id;
    ScreenHarness harness(*engine);
    QVERIFY(load(harness));
    fitToContent(harness);
    const QSize windowSize = harness.view().size();

    QVERIFY(harness.click(picker));
    QTRY_VERIFY(harness.isShown(QStringLiteral("pickerPopup")) || harness.isShown(QStringLiteral("pickerList")));
    // The list stays inside the window, which keeps its size.
    QQuickItem *list = harness.item(QStringLiteral("pickerList"));
    QVERIFY(list);
    const QRectF inWindow = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
    QVERIFY(QRectF(QPointF(0, 0), QSizeF(windowSize)).contains(inWindow));
    QCOMPARE(harness.view().size(), windowSize);
    harness.saveScreenshot(QStringLiteral("titleprompt-daylist"));

    harness.pressKey(Qt::Key_Down);
    harness.pressKey(Qt::Key_Return);
    TitlePromptModel *model = shownModel(harness);
    QTRY_COMPARE(model->day(), engine->today().adding(-1));
    QCOMPARE(harness.item(picker)->property("currentText").toString(), "Ontem");
    // Not confirmed: no refusal of the empty title, nothing given, nothing closed.
    QVERIFY(!harness.isShown(refusal));
    QVERIFY(engine->recording(waiting)->title.is<TitleState::Pending>());
    QVERIFY(harness.windows.dismissed.isEmpty());

    // With the list closed, Return confirms again (and the empty title is refused).
    QTRY_VERIFY(!harness.isShown(QStringLiteral("pickerList")));
    harness.pressKey(Qt::Key_Return);
    QTRY_VERIFY(harness.isShown(refusal));
}

void TestTitlePromptForm::mouseChoiceOfADayKeepsTheCaretInTheField()
{
    const auto engine = ScreenHarness::simulatedEngine(MockScenario::titlePending);
    const QUuid waiting = engine->pendingTitle()->id;
    ScreenHarness harness(*engine);
    QVERIFY(load(harness));
    fitToContent(harness);
    QTRY_VERIFY(harness.item(field)->hasActiveFocus());
    harness.typeText(QStringLiteral("Vaidade"));

    QVERIFY(harness.click(picker));
    QTRY_VERIFY(harness.isShown(QStringLiteral("pickerList")));
    // The list is placed and laid out in the frame after it opens: click where it is drawn.
    (void)harness.grab();
    QList<QQuickItem *> entries;
    for (QObject *entry : harness.findAll(QStringLiteral("pickerEntry"))) {
        if (auto *item = qobject_cast<QQuickItem *>(entry); item && item->isVisible())
            entries << item;
    }
    QVERIFY(entries.size() > 2);
    QQuickItem *yesterday = entries.at(1);
    QCOMPARE(yesterday->property("text").toString(), "Ontem");
    QTest::mouseClick(&harness.view(), Qt::LeftButton, Qt::NoModifier,
                      yesterday->mapToScene(QPointF(yesterday->width() / 2, yesterday->height() / 2)).toPoint());
    QTRY_VERIFY(!harness.isShown(QStringLiteral("pickerList")));
    QCOMPARE(shownModel(harness)->day(), engine->today().adding(-1));

    // The caret is back in the title field: what is typed next goes on with the title, and
    // no focus ring is left on the picker.
    QTRY_VERIFY(harness.item(field)->hasActiveFocus());
    QVERIFY(!harness.item(picker)->property("visualFocus").toBool());
    harness.typeText(QStringLiteral(" das vaidades"));
    QCOMPARE(shownModel(harness)->title(), "Vaidade das vaidades");
    screenshot(harness, QStringLiteral("titleprompt-day-by-mouse"));

    harness.pressKey(Qt::Key_Return);
    QCOMPARE(engine->recording(waiting)->providedTitle(), "VAIDADE DAS VAIDADES");
    QCOMPARE(engine->recording(waiting)->day, engine->today().adding(-1));
}

void TestTitlePromptForm::correctionMode()
{
    const auto engine = ScreenHarness::simulatedEngine(MockScenario::needsAttentionRejected);
    const Recording refused = engine->recordings().first();
    QVERIFY(!engine->pendingTitle());
    ScreenHarness harness(*engine);
    harness.router().setTarget(refused.id);
    QVERIFY(load(harness));

    QCOMPARE(harness.text(QStringLiteral("tlo.titlePrompt.heading")), "Corrigir o título");
    QVERIFY(harness.text(QStringLiteral("tlo.titlePrompt.description"))
                .endsWith(". O servidor não aceitou o título anterior; ajuste e envie de novo."));
    QCOMPARE(harness.text(confirmButton), "Enviar de novo");
    QCOMPARE(harness.text(field), refused.providedTitle().value());
    QTRY_VERIFY(harness.item(field)->hasActiveFocus());
    screenshot(harness, QStringLiteral("titleprompt-correction"));

    // Emptied and sent: refused, the old title stays in the engine.
    harness.pressKey(Qt::Key_A, Qt::ControlModifier);
    harness.pressKey(Qt::Key_Backspace);
    QCOMPARE(harness.text(field), QString());
    harness.pressKey(Qt::Key_Return);
    QTRY_VERIFY(harness.isShown(refusal));
    QCOMPARE(harness.text(refusal), "Digite o título da tavrine.");
    QCOMPARE(engine->recording(refused.id)->providedTitle(), refused.providedTitle());
    screenshot(harness, QStringLiteral("titleprompt-correction-refused"));

    harness.typeText(QStringLiteral("Culto da noite"));
    harness.pressKey(Qt::Key_Return);
    QCOMPARE(engine->recording(refused.id)->providedTitle(), "CULTO DA NOITE");
    QVERIFY(engine->recording(refused.id)->submission.is<SubmissionState::Sending>());
    QVERIFY(!harness.router().target());
    QCOMPARE(harness.windows.dismissed, QStringList{titlePromptWindow});
}

void TestTitlePromptForm::keysPressTheFocusedButton_data()
{
    QTest::addColumn<QString>("focus"); // the focused control
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("outcome"); // "sent", "ignored" or "nothing"

    for (const auto &[keyName, key] : {std::pair{"Return", Qt::Key_Return}, std::pair{"Enter", Qt::Key_Enter},
                                       std::pair{"Space", Qt::Key_Space}}) {
        const bool presses = key != Qt::Key_Space;
        QTest::addRow("%s in the field", keyName) << field << key << (presses ? u"sent"_s : u"nothing"_s);
        QTest::addRow("%s on Não é tavrine", keyName) << ignoreButton << key << u"ignored"_s;
        QTest::addRow("%s on the confirm button", keyName) << confirmButton << key << u"sent"_s;
    }
    // The closed day picker is no button: Return is the form's default action.
    QTest::newRow("Return on the day picker") << picker << Qt::Key_Return << u"sent"_s;
}

void TestTitlePromptForm::keysPressTheFocusedButton()
{
    QFETCH(QString, focus);
    QFETCH(Qt::Key, key);
    QFETCH(QString, outcome);

    const auto engine = ScreenHarness::simulatedEngine(MockScenario::titlePending);
    const QUuid waiting = engine->pendingTitle()->id;
    ScreenHarness harness(*engine);
    QVERIFY(load(harness));
    QTRY_VERIFY(harness.item(field)->hasActiveFocus());
    harness.typeText(u"Vaidade"_s);
    // As a user gets there: Tab from the field.
    for (int tabs = 0; tabs < 4 && !harness.item(focus)->hasActiveFocus(); ++tabs)
        harness.pressKey(Qt::Key_Tab);
    QVERIFY(harness.item(focus)->hasActiveFocus());

    harness.pressKey(key);
    const Recording after = *engine->recording(waiting);
    QCOMPARE(after.providedTitle().value_or(QString()), outcome == "sent"_L1 ? u"VAIDADE"_s : QString());
    QCOMPARE(after.title.is<TitleState::Ignored>(), outcome == "ignored"_L1);
    QCOMPARE(harness.windows.dismissed.size(), outcome == "nothing"_L1 ? 0 : 1);
}

} // namespace tavrine::test

TAVRINE_SCREEN_TEST_MAIN(tavrine::test::TestTitlePromptForm)
#include "tst_form.moc"
