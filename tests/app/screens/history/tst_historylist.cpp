/*
 * Tests the history screen end to end: HistoryView is loaded in the screen harness over a
 * TestEngine filled from the named scenarios below, and each test reads the drawn items by
 * objectName. Rows are compared against a HistoryRowPresentation built from the same recording and
 * day, so the tests check that view and presentation agree instead of pinning each text twice.
 * Other tests press the row action and watch the engine's call log and opened windows. They also
 * keep QPointers to rows across changes to prove the items are reused, drive HistoryRowModel
 * directly under QAbstractItemModelTester, and save screenshots at three widths.
 */
#include "HistoryTestSupport.h"

#include "Presentation/HistoryRowPresentation.h"
#include "Screens/HistoryViewModel.h"

#include "support/RecordingFixtures.h"
#include "support/TestEngine.h"
#include "support/screen/ScreenTestMain.h"

#include <QAbstractItemModelTester>
#include <QPointer>

namespace tavrine::test {

using namespace history;

namespace {

// Every engine and scenario in this file uses this day unless a test moves it.
const LocalDay today = day(u"2025-03-09");

// Puts the file under a fixed folder so that the shown file name is exactly name.
Recording withFile(Recording r, const QString &name)
{
    r.fileURL = QUrl::fromLocalFile(QStringLiteral("/srv/gravacoes/") + name);
    return r;
}

// A rejection with status 422 and the invalid_title code, and no third value.
ServerRejection titleRejection()
{
    return ServerRejection{422, QStringLiteral("invalid_title"), std::nullopt};
}

// The recordings of the row table, by name.
Recording scenario(const QString &name)
{
    using T = TitleState;
    using Tr = TranscriptionState;
    using S = SubmissionState;
    if (name == u"awaiting title")
        return recording(T::Pending{}, Tr::Done{}, S::Waiting{}, today);
    // Title and file name are equal, the case in which the row drops its file-name line.
    if (name == u"title equals file name")
        return withFile(
            recording(T::Provided{QStringLiteral("CULTO.MP4")}, Tr::Done{}, S::Sent{SubmissionResult::new_}, today),
            QStringLiteral("CULTO.MP4"));
    if (name == u"transcribing")
        return recording(T::Pending{}, Tr::Transcribing{0.4}, S::Waiting{}, today);
    if (name == u"too short")
        return recording(T::Pending{}, Tr::Failed{TranscriptionFailure::tooShort}, S::Waiting{}, today);
    if (name == u"unreadable")
        return recording(T::Pending{}, Tr::Failed{TranscriptionFailure::unreadable}, S::Waiting{}, today);
    if (name == u"model unavailable")
        return recording(T::Pending{}, Tr::Failed{TranscriptionFailure::modelUnavailable}, S::Waiting{}, today);
    if (name == u"title rejected")
        return recording(T::Provided{QStringLiteral("CULTO DE DOMINGO")}, Tr::Done{},
                         S::NeedsAttention{AttentionReason::Rejected{titleRejection()}}, today);
    // The same rejection on an earlier day, which decides whether the fix-title action is still
    // offered.
    if (name == u"title rejected, day no longer allowed")
        return recording(T::Provided{QStringLiteral("CULTO DE DOMINGO")}, Tr::Done{},
                         S::NeedsAttention{AttentionReason::Rejected{titleRejection()}}, day(u"2025-02-01"));
    if (name == u"too large")
        return recording(T::Provided{QStringLiteral("CULTO")}, Tr::Done{},
                         S::NeedsAttention{AttentionReason::TooLarge{}}, today);
    if (name == u"ignored, markup in the title")
        return recording(T::Ignored{}, Tr::Done{}, S::Waiting{}, today);
    // Both the title and the file name hold tags or an entity, and both must show exactly as
    // written.
    if (name == u"sent, markup in the title")
        return withFile(recording(T::Provided{QStringLiteral("<b>CULTO</b> &amp;")}, Tr::Done{},
                                  S::Sent{SubmissionResult::existing}, today),
                        QStringLiteral("<i>culto</i>.mp4"));
    // Any name not listed here stops the whole run at once.
    qFatal("unknown scenario");
}

// Returns the shown row whose title text equals title, or null when none does. Every shown row
// must have a rowTitle part, since it is read without a null check.
QQuickItem *rowWithTitle(const ScreenHarness &harness, const QString &title)
{
    for (QQuickItem *row : shownItems(harness, QStringLiteral("tlo.history.row"))) {
        if (part(row, QStringLiteral("tlo.history.rowTitle"))->property("text").toString() == title)
            return row;
    }
    return nullptr;
}

} // namespace

// The history list: the empty message, rows and separators, each row drawn from its
// presentation with what assistive technologies meet, actions through the handler, and rows
// that keep their identity while the history and the day change.
class TestHistoryList : public QObject {
    Q_OBJECT

private slots:
    void emptyHistoryShowsTheMessageAndNoList();
    void rowsAndSeparators_data();
    void rowsAndSeparators();
    void rowFollowsItsPresentation_data();
    void rowFollowsItsPresentation();
    void actionIsPerformedOncePerPress_data();
    void actionIsPerformedOncePerPress();
    void rowsKeepTheirIdentity();
    void rowModelIsAValidModel();
    void longHistoryScreenshot();
};

void TestHistoryList::emptyHistoryShowsTheMessageAndNoList()
{
    TestEngine engine(today);
    ScreenHarness harness(engine);
    // Loaded over an engine with no recordings.
    QVERIFY(harness.load(QStringLiteral("Tavrine.Screens"), QStringLiteral("HistoryView")));

    QCOMPARE(harness.text(QStringLiteral("tlo.history.title")), QStringLiteral("Histórico"));
    QVERIFY(harness.isShown(QStringLiteral("tlo.history.empty")));
    QCOMPARE(harness.text(QStringLiteral("tlo.history.empty")),
             QStringLiteral("Nenhuma gravação ainda. Elas aparecem aqui assim que forem encontradas."));
    // When empty, the list item is absent from the tree, not just hidden.
    QVERIFY(!harness.find(QStringLiteral("tlo.history.list")));
    QVERIFY(harness.findAll(QStringLiteral("tlo.history.row")).isEmpty());

    // The first recording brings the list and takes the message away; the last one leaving
    // takes the list away again.
    engine.insertRecording(scenario(QStringLiteral("awaiting title")));
    // QTRY waits for the view to catch up with the engine's change.
    QTRY_VERIFY(harness.isShown(QStringLiteral("tlo.history.list")));
    QVERIFY(!harness.isShown(QStringLiteral("tlo.history.empty")));
    engine.setRecordings({});
    // Removing the last recording takes the list item out of the tree again.
    QTRY_VERIFY(!harness.find(QStringLiteral("tlo.history.list")));
    QVERIFY(harness.isShown(QStringLiteral("tlo.history.empty")));
}

void TestHistoryList::rowsAndSeparators_data()
{
    QTest::addColumn<int>("count");
    // One row has no separator and two rows have one; seven checks that the pattern holds for a
    // longer list.
    QTest::newRow("one") << 1;
    QTest::newRow("two") << 2;
    QTest::newRow("seven") << 7;
}

void TestHistoryList::rowsAndSeparators()
{
    QFETCH(int, count);
    TestEngine engine(today);
    QList<Recording> recordings;
    for (int i = 0; i < count; ++i) {
        // Distinct file names let each row's position be checked against the engine's order.
        recordings.append(withFile(scenario(QStringLiteral("awaiting title")), QStringLiteral("gravação %1.mp4").arg(i)));
    }
    engine.setRecordings(recordings);
    ScreenHarness harness(engine);
    // A tall window, so that up to seven rows can be laid out at once.
    QVERIFY(harness.load(QStringLiteral("Tavrine.Screens"), QStringLiteral("HistoryView"), {}, QSize(900, 2400)));

    // shownItems sorts by scene y, so index i is the i-th item from the top.
    const QList<QQuickItem *> rows = shownItems(harness, QStringLiteral("tlo.history.row"));
    const QList<QQuickItem *> separators = shownItems(harness, QStringLiteral("tlo.history.separator"));
    QCOMPARE(rows.size(), count);
    QCOMPARE(separators.size(), count - 1);
    QVERIFY(!harness.isShown(QStringLiteral("tlo.history.empty")));

    // In the engine's order, with one line between each two rows and none above the first.
    for (int i = 0; i < count; ++i) {
        QCOMPARE(part(rows.at(i), QStringLiteral("tlo.history.fileName"))->property("text").toString(),
                 recordings.at(i).fileName());
    }
    for (int i = 0; i < separators.size(); ++i) {
        const qreal line = separators.at(i)->mapToScene(QPointF()).y();
        // Separator i must sit at or below the bottom of row i and above the top of row i + 1.
        QVERIFY(line >= rows.at(i)->mapToScene(QPointF(0, rows.at(i)->height())).y());
        QVERIFY(line < rows.at(i + 1)->mapToScene(QPointF()).y());
    }

    // The list is one container named for assistive technologies.
    QQuickItem *list = harness.item(QStringLiteral("tlo.history.list"));
    QAccessibleInterface *container = QAccessible::queryAccessibleInterface(list);
    QVERIFY(container);
    QCOMPARE(container->text(QAccessible::Name), QStringLiteral("Gravações"));
}

void TestHistoryList::rowFollowsItsPresentation_data()
{
    // The columns are whether the file-name line shows, whether the transcript button shows,
    // whether a detail line shows, and the action title, which is empty when there is no action.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fileNameLine");
    QTest::addColumn<bool>("transcriptButton");
    QTest::addColumn<bool>("hasDetail");
    QTest::addColumn<QString>("actionTitle");

    QTest::newRow("awaiting title") << "awaiting title" << true << true << false << "";
    // A title equal to the file name hides the file-name line.
    QTest::newRow("title equals file name") << "title equals file name" << false << true << false << "";
    // While transcribing there is no transcript to open.
    QTest::newRow("transcribing") << "transcribing" << true << false << false << "";
    // Too short has a detail but no action, unlike unreadable and model unavailable, which both
    // offer one.
    QTest::newRow("too short") << "too short" << true << false << true << "";
    QTest::newRow("unreadable") << "unreadable" << true << false << true << "Tentar de novo";
    QTest::newRow("model unavailable") << "model unavailable" << true << false << true
                                       << "Baixar o reconhecimento de voz";
    QTest::newRow("title rejected") << "title rejected" << true << true << true << "Corrigir título";
    // The same rejection loses its "Corrigir título" action once the day is no longer allowed, yet
    // keeps its detail.
    QTest::newRow("title rejected, day no longer allowed")
        << "title rejected, day no longer allowed" << true << true << true << "";
    QTest::newRow("too large") << "too large" << true << true << true << "";
    QTest::newRow("ignored") << "ignored, markup in the title" << true << true << false << "";
    QTest::newRow("markup stays text") << "sent, markup in the title" << true << true << false << "";
}

void TestHistoryList::rowFollowsItsPresentation()
{
    QFETCH(QString, name);
    QFETCH(bool, fileNameLine);
    QFETCH(bool, transcriptButton);
    QFETCH(bool, hasDetail);
    QFETCH(QString, actionTitle);

    TestEngine engine(today);
    const Recording recording = scenario(name);
    engine.setRecordings({recording});
    // The expected texts come from the presentation for the same recording and day, not from
    // literals.
    const HistoryRowPresentation presentation(recording, today);
    ScreenHarness harness(engine);
    QVERIFY(harness.load(QStringLiteral("Tavrine.Screens"), QStringLiteral("HistoryView"), {}, QSize(900, 700)));

    const QList<QQuickItem *> rows = shownItems(harness, QStringLiteral("tlo.history.row"));
    QCOMPARE(rows.size(), 1);
    QQuickItem *row = rows.first();
    QQuickItem *title = part(row, QStringLiteral("tlo.history.rowTitle"));
    QCOMPARE(part(row, QStringLiteral("tlo.history.day"))->property("text").toString(), presentation.dayText);
    QCOMPARE(title->property("text").toString(), presentation.title);
    QCOMPARE(part(row, QStringLiteral("tlo.history.badge"))->property("text").toString(), presentation.statusText);
    QCOMPARE(part(row, QStringLiteral("tlo.history.badge"))->property("tone").toInt(),
             static_cast<int>(presentation.tone));
    // Every text part must be plain text, including hidden ones, so titles and file names with
    // markup show as written.
    for (const char *textPart :
         {"tlo.history.day", "tlo.history.rowTitle", "tlo.history.fileName", "tlo.history.detail"}) {
        QCOMPARE(part(row, QString::fromLatin1(textPart))->property("textFormat").toInt(),
                 static_cast<int>(Qt::PlainText));
    }

    QCOMPARE(isShownIn(row, QStringLiteral("tlo.history.fileName")), fileNameLine);
    if (fileNameLine) {
        QCOMPARE(part(row, QStringLiteral("tlo.history.fileName"))->property("text").toString(), presentation.subtitle);
    } else {
        // The badge follows the title directly.
        QQuickItem *badge = part(row, QStringLiteral("tlo.history.badge"));
        // Without the file-name line, the badge must start 0 to 8 units below the title's bottom
        // edge.
        const qreal gap = badge->mapToScene(QPointF()).y() - title->mapToScene(QPointF(0, title->height())).y();
        QVERIFY2(gap >= 0 && gap <= 8, qPrintable(QString::number(gap)));
    }
    QCOMPARE(isShownIn(row, QStringLiteral("tlo.history.detail")), hasDetail);
    if (hasDetail) {
        QQuickItem *detail = part(row, QStringLiteral("tlo.history.detail"));
        QCOMPARE(detail->property("text").toString(), *presentation.detail);
        // Wrapped in full, never cut.
        QVERIFY(!detail->property("truncated").toBool());
        // The item must be at least as tall as its laid-out text, so no line is clipped.
        QVERIFY(detail->height() >= detail->property("contentHeight").toReal());
    }

    QCOMPARE(isShownIn(row, QStringLiteral("tlo.history.action")), !actionTitle.isEmpty());
    QCOMPARE(isShownIn(row, QStringLiteral("tlo.history.open")), transcriptButton);
    // The placeholder stands in for the transcript button when there is none, and it is hidden
    // whenever the button shows.
    QQuickItem *placeholder = part(row, QStringLiteral("tlo.history.openPlaceholder"));
    QCOMPARE(placeholder->isVisible(), !transcriptButton);
    if (!transcriptButton) {
        // When it shows, it must be exactly 156 by 1.
        QCOMPARE(placeholder->width(), 156.0);
        QCOMPARE(placeholder->height(), 1.0);
    }

    // The action sits under the texts, in the main column.
    if (!actionTitle.isEmpty()) {
        QQuickItem *action = part(row, QStringLiteral("tlo.history.action"));
        QCOMPARE(action->property("text").toString(), actionTitle);
        QVERIFY(action->mapToScene(QPointF()).y() >= title->mapToScene(QPointF(0, title->height())).y());
        // The action's left edge plus 3 must match the title's left edge after rounding, so the
        // action sits in the title's column.
        QCOMPARE(qRound(action->mapToScene(QPointF(3, 0)).x()), qRound(title->mapToScene(QPointF()).x()));
    }

    // One element speaks for the row; then the action and the transcript button, when there.
    QStringList expected{QStringLiteral("Histórico"), QStringLiteral("Gravações"), presentation.accessibilityLabel()};
    if (!actionTitle.isEmpty())
        expected << actionTitle + QStringLiteral(": ") + presentation.title;
    if (transcriptButton)
        expected << QStringLiteral("Ver transcrição de ") + presentation.title;
    // spokenNames skips invisible and unnamed elements, and the list must match exactly, in order.
    QCOMPARE(spokenNames(harness.view()), expected);
}

void TestHistoryList::actionIsPerformedOncePerPress_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("opensPrompt");

    // Retry and download reach the engine as named commands. Fixing the title calls nothing on the
    // engine and opens the prompt window instead.
    QTest::newRow("retry") << "unreadable"
                           << "retry" << false;
    QTest::newRow("download the model") << "model unavailable"
                                        << "downloadModel" << false;
    QTest::newRow("fix the title") << "title rejected"
                                   << "" << true;
}

void TestHistoryList::actionIsPerformedOncePerPress()
{
    QFETCH(QString, name);
    QFETCH(QString, command);
    QFETCH(bool, opensPrompt);

    TestEngine engine(today);
    const Recording recording = scenario(name);
    engine.setRecordings({recording});
    ScreenHarness harness(engine);
    QVERIFY(harness.load(QStringLiteral("Tavrine.Screens"), QStringLiteral("HistoryView"), {}, QSize(900, 700)));
    QObject *actions = harness.find(QStringLiteral("tlo.history.actions"));
    QVERIFY(actions);
    // The actions object is only a QObject here, so the spy connects to pendingChanged by its
    // signal name.
    QSignalSpy pending(actions, SIGNAL(pendingChanged()));

    // Two presses check that each press performs the action once and that the first press does not
    // block the second.
    for (int press = 1; press <= 2; ++press) {
        QVERIFY(harness.click(QStringLiteral("tlo.history.action")));
        // Set and cleared again by each press.
        QCOMPARE(pending.count(), 2 * press);
        // After each press the pending property reads back as an invalid QVariant.
        QVERIFY(!actions->property("pending").isValid());
        if (!command.isEmpty()) {
            // The call log grows by exactly one entry per press.
            QCOMPARE(engine.calls.size(), press);
            const TestEngine::Call call = engine.calls.last();
            QCOMPARE(call.command, command);
            // Retry carries, as its only argument, the recording id without braces.
            if (command == u"retry")
                QCOMPARE(call.arguments, QStringList{recording.id.toString(QUuid::WithoutBraces)});
        } else {
            QVERIFY(engine.calls.isEmpty());
        }
        if (opensPrompt) {
            // Each press opens the title prompt once more, and the router targets this recording.
            QCOMPARE(harness.windows.opened, QStringList(press, QStringLiteral("title-prompt")));
            QCOMPARE(harness.router().target(), std::optional<QUuid>(recording.id));
        } else {
            QVERIFY(harness.windows.opened.isEmpty());
        }
    }
}

void TestHistoryList::rowsKeepTheirIdentity()
{
    TestEngine engine(today);
    // Two recordings on the same day, newest first. The newer one is still transcribing, so its
    // row has no transcript button.
    Recording older = recording(TitleState::Provided{QStringLiteral("CULTO DE SÁBADO")}, TranscriptionState::Done{},
                                SubmissionState::Sent{SubmissionResult::new_}, today);
    Recording newer = recording(TitleState::Provided{QStringLiteral("CULTO DE DOMINGO")},
                                TranscriptionState::Transcribing{0.2}, SubmissionState::Waiting{}, today);
    engine.setRecordings({newer, older});
    ScreenHarness harness(engine);
    QVERIFY(harness.load(QStringLiteral("Tavrine.Screens"), QStringLiteral("HistoryView"), {}, QSize(900, 900)));

    // A QPointer goes null if its item is destroyed, so the later checks prove the same row items
    // are reused.
    const QPointer<QQuickItem> olderRow = rowWithTitle(harness, QStringLiteral("CULTO DE SÁBADO"));
    const QPointer<QQuickItem> newerRow = rowWithTitle(harness, QStringLiteral("CULTO DE DOMINGO"));
    QVERIFY(olderRow && newerRow);
    QVERIFY(!isShownIn(newerRow, QStringLiteral("tlo.history.open")));

    // A transcription that finishes adds the button to its own row; a new recording comes in
    // at the top; neither rebuilds the other rows.
    engine.changeRecording(newer.id, [](Recording &r) { r.transcription = TranscriptionState::Done{}; });
    QTRY_VERIFY(isShownIn(newerRow, QStringLiteral("tlo.history.open")));
    engine.insertRecording(scenario(QStringLiteral("transcribing")));
    // The inserted row's title matches neither of the other two, so the lookups below still find
    // the original rows.
    QTRY_COMPARE(shownItems(harness, QStringLiteral("tlo.history.row")).size(), 3);
    QCOMPARE(rowWithTitle(harness, QStringLiteral("CULTO DE SÁBADO")), olderRow.data());
    QCOMPARE(rowWithTitle(harness, QStringLiteral("CULTO DE DOMINGO")), newerRow.data());
    // With a new recording at the top, the older row is now third.
    QCOMPARE(shownItems(harness, QStringLiteral("tlo.history.row")).at(2), olderRow.data());
    QTRY_COMPARE(shownItems(harness, QStringLiteral("tlo.history.separator")).size(), 2);

    // A new day relabels every row, in the same items.
    QCOMPARE(part(olderRow, QStringLiteral("tlo.history.day"))->property("text").toString(), QStringLiteral("Hoje"));
    // Moving the engine's day forward by one makes every row recorded on the old day read "Ontem".
    engine.setToday(today.adding(1));
    for (QQuickItem *row : shownItems(harness, QStringLiteral("tlo.history.row")))
        QCOMPARE(part(row, QStringLiteral("tlo.history.day"))->property("text").toString(), QStringLiteral("Ontem"));
    QCOMPARE(rowWithTitle(harness, QStringLiteral("CULTO DE SÁBADO")), olderRow.data());
    QVERIFY(olderRow && newerRow);
}

void TestHistoryList::rowModelIsAValidModel()
{
    TestEngine engine(today);
    engine.setRecordings({scenario(QStringLiteral("unreadable")), scenario(QStringLiteral("awaiting title"))});
    // The row model is built directly over the engine, without any view.
    HistoryRowModel rows(engine);
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);

    const Recording &first = engine.recordings().first();
    const QModelIndex top = rows.index(0, 0);
    // Row 0 is the unreadable recording, whose action is "Tentar de novo".
    QCOMPARE(rows.data(top, HistoryRowModel::ActionTitleRole).toString(), QStringLiteral("Tentar de novo"));
    QCOMPARE(rows.data(top, HistoryRowModel::ActionAccessibleNameRole).toString(),
             QStringLiteral("Tentar de novo: ") + HistoryRowPresentation(first, today).title);
    const QVariant action = rows.data(top, HistoryRowModel::ActionRole);
    QCOMPARE(action.metaType(), QMetaType::fromType<TodayAction>());
    // ActionRole holds a TodayAction, compared here with Retry for the first recording's id.
    QVERIFY(*static_cast<const TodayAction *>(action.constData()) == TodayAction(TodayAction::Retry{first.id}));
    // The awaiting-title row has no action, so the role gives an invalid QVariant.
    QVERIFY(!rows.data(rows.index(1, 0), HistoryRowModel::ActionRole).isValid());

    // A new day: every row, every presentation role, no reset.
    engine.setToday(today.adding(1));
    // The day change arrives as one dataChanged spanning rows 0 to 1, the whole list.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
    QCOMPARE(changed.first().at(1).toModelIndex().row(), 1);
    QCOMPARE(rows.data(top, HistoryRowModel::DayTextRole).toString(), QStringLiteral("Ontem"));
    // presentation(row) must match a presentation computed for the new day.
    QCOMPARE(rows.presentation(0), HistoryRowPresentation(engine.recordings().first(), today.adding(1)));

    // A recording changed in place is read afresh.
    engine.changeRecording(first.id, [](Recording &r) { r.transcription = TranscriptionState::Done{}; });
    QCOMPARE(rows.presentation(0), HistoryRowPresentation(engine.recordings().first(), today.adding(1)));
    // Finishing the transcription turns CanOpenTranscriptRole on for that row.
    QVERIFY(rows.data(top, HistoryRowModel::CanOpenTranscriptRole).toBool());
    QCOMPARE(resets.count(), 0);
}

void TestHistoryList::longHistoryScreenshot()
{
    TestEngine engine(today);
    QList<Recording> recordings;
    const QStringList names{"awaiting title",
                            "transcribing",
                            "title rejected",
                            "unreadable",
                            "too short",
                            "sent, markup in the title",
                            "model unavailable",
                            "ignored, markup in the title",
                            "too large",
                            "title equals file name",
                            "title rejected, day no longer allowed"};
    // The 22 rows cycle through the 11 scenarios, and the day steps back by one every second row.
    // recordedAt starts three hours before noon and advances 600 s per row, so row 0 is at 09:00
    // and row 21 at 12:30.
    for (int i = 0; i < 22; ++i) {
        Recording r = scenario(names.at(i % names.size()));
        const LocalDay on = today.adding(-i / 2);
        r.day = on;
        r.recordedAt = on.noon().addSecs(-3 * 3600 + 600 * i);
        // Row 5 gets an overlong file name and row 2 an overlong title, so wrapping shows in the
        // screenshots.
        if (i == 5)
            r = withFile(r, QStringLiteral("um nome de arquivo muito comprido, de uma gravação feita no culto da "
                                           "noite de domingo, com a pregação inteira.mp4"));
        if (i == 2)
            r.title = TitleState::Provided{QStringLiteral("UM TÍTULO BEM COMPRIDO PARA UMA PREGAÇÃO QUE OCUPA MAIS "
                                                          "DE UMA LINHA NA COLUNA DO MEIO DA LISTA")};
        recordings.append(r);
    }
    engine.setRecordings(recordings);
    ScreenHarness harness(engine);
    QVERIFY(harness.load(QStringLiteral("Tavrine.Screens"), QStringLiteral("HistoryView"), {}, QSize(900, 1400)));
    // All 22 rows must be shown.
    QCOMPARE(shownItems(harness, QStringLiteral("tlo.history.row")).size(), 22);
    screenshot(harness, QStringLiteral("history-long"));

    // Narrow: the column takes the width, the title keeps two lines, the detail wraps.
    harness.view().resize(640, 900);
    // At 640 wide, the content column takes the full window width.
    QTRY_COMPARE(harness.item(QStringLiteral("tlo.history.content"))->width(), 640.0);
    screenshot(harness, QStringLiteral("history-long-narrow"));

    // Wide: a 760 column centred in the scroll area.
    harness.view().resize(1300, 900);
    QQuickItem *content = harness.item(QStringLiteral("tlo.history.content"));
    QTRY_COMPARE(content->width(), 760.0);
    // At 1300 wide the column stops at 760 and is centred: x = (1300 − 760) / 2 = 270.
    QCOMPARE(content->x(), (1300.0 - 760.0) / 2);
    screenshot(harness, QStringLiteral("history-long-wide"));

    QQuickItem *scroll = harness.item(QStringLiteral("tlo.history.scroll"));
    // The content is taller than the scroll area, so the long history scrolls in a 900-high
    // window.
    QVERIFY(scroll->property("contentHeight").toReal() > scroll->height());
}

} // namespace tavrine::test

TAVRINE_SCREEN_TEST_MAIN(tavrine::test::TestHistoryList)
#include "tst_historylist.moc"
