/*
 * Tests that the today screen's action button, loaded through ScreenHarness, has
 * RecordingActionHandler carry out the offered TodayAction once for each press. The data-driven
 * test takes every MockScenario whose latest recording gets an action. It copies that state into a
 * TestEngine, which only records commands, and after each of two presses checks that just the
 * expected effect happened: a title-prompt window with a router target, a retry or downloadModel
 * command, or a switch of section. Other tests drive the handler directly to check the order of
 * clearing and performing, and a live EngineRig engine checks that two presses start one download.
 */
#include "TodayTesting.h"

#include "Engine/MockEngine.h"
#include "Model/RecordingStates.h"
#include "Screens/RecordingActionHandler.h"

#include "support/EngineRig.h"
#include "support/RecordingFixtures.h"
#include "support/TempHome.h"
#include "support/TestEngine.h"
#include "support/screen/ScreenTestMain.h"

#include <QSignalSpy>

namespace tavrine::test {

using namespace Qt::StringLiterals;

namespace {

// Counts the recorded calls whose command equals `command`, whatever their arguments; after two
// presses of Retry the expected count is 2. The cast narrows count_if's difference type to int so
// it compares with the press counter.
int countCalls(const TestEngine &engine, const QString &command)
{
    return static_cast<int>(
        std::count_if(engine.calls.cbegin(), engine.calls.cend(), [&](const auto &c) { return c.command == command; }));
}

// A recording waiting for its title, found at 09:00 on `on`.
Recording waitingForTitle(const LocalDay &on)
{
    // Title pending, transcription done, submission waiting: the combination that the tests below
    // expect to be offered as a title to answer.
    return recording(TitleState::Pending{}, TranscriptionState::Done{}, SubmissionState::Waiting{}, on);
}

} // namespace

// The action button of the today screen goes through the recording action handler: stored as
// pending, cleared, then performed once per press.
class TestActions : public QObject {
    Q_OBJECT

private slots:
    // One TempHome, made before any test function runs and kept in m_home for the whole case.
    void initTestCase() { m_home = std::make_unique<TempHome>(); }
    void everyOfferedActionIsPerformedOncePerPress_data();
    void everyOfferedActionIsPerformedOncePerPress();
    void answerTitleOpensThePromptOnTheOldestWaiting();
    void fixTitleOpensThePromptOnItsOwnRecording();
    void pendingIsClearedBeforeTheActionIsPerformed();
    void withoutAHistoryToOpenNothingHappens();
    void announceSpeaksEveryText();
    void liveEngineRunsOneDownloadForTwoPresses();

private:
    std::unique_ptr<TempHome> m_home;
};

// A row is added only for scenarios where TodayPresentation gives an action for the first
// recording, so the test function can dereference `action` without a check.
void TestActions::everyOfferedActionIsPerformedOncePerPress_data()
{
    QTest::addColumn<QString>("scenario");
    const LocalDay today = LocalDay::fromDate(QDateTime::currentDateTime());
    for (const MockScenario &scenario : MockScenario::all()) {
        const auto engine = ScreenHarness::simulatedEngine(scenario, today);
        // An empty history gives nullopt, which TodayPresentation still accepts; otherwise the
        // first entry is taken as the latest.
        const std::optional<Recording> latest = engine->recordings().isEmpty()
                                                    ? std::nullopt
                                                    : std::optional(engine->recordings().first());
        if (TodayPresentation::make(latest, engine->isOnline(), today).action)
            QTest::newRow(qPrintable(scenario.name())) << scenario.name();
    }
}

void TestActions::everyOfferedActionIsPerformedOncePerPress()
{
    // The name always comes from MockScenario::all() in the data function, so fromName is
    // dereferenced without a check below.
    QFETCH(QString, scenario);
    // The scenario's state in an engine that only records the commands it is given.
    const LocalDay today = LocalDay::fromDate(QDateTime::currentDateTime());
    const auto simulated = ScreenHarness::simulatedEngine(*MockScenario::fromName(scenario), today);
    TestEngine engine(today);
    engine.setRecordings(simulated->recordings());
    engine.setModel(simulated->model());
    engine.setIsOnline(simulated->isOnline());
    // Recomputed from the TestEngine's copied state, the same recordings, online flag and day, so
    // it is the action that made the row exist.
    const TodayAction action = *TodayPresentation::make(engine.recordings().first(), engine.isOnline(), today).action;

    ScreenHarness harness(engine);
    // A target set before loading, so the actions that must leave the router alone can be checked
    // to keep it at `elsewhere`.
    const QUuid elsewhere = QUuid::createUuid();
    harness.router().setTarget(elsewhere);
    QVERIFY(harness.load(screens, todayView, {}, todaySize));
    QCOMPARE(harness.text(u"tlo.today.action"_s), action.buttonTitle());

    // Two presses: each check counts against `press`, so a second press that was swallowed, or an
    // action left pending, fails on the second round.
    for (int press = 1; press <= 2; ++press) {
        QVERIFY(harness.click(u"tlo.today.action"_s));
        // The handler's pending value is read back as a QVariant; an invalid one means nothing is
        // left pending after the press.
        QVERIFY(!harness.find(u"tlo.today.actions"_s)->property("pending").isValid());
        if (action.is<TodayAction::AnswerTitle>()) {
            // AnswerTitle clears the target rather than naming a recording; the next test shows
            // that a cleared target resolves to the oldest waiting one.
            QCOMPARE(harness.router().target(), std::nullopt);
            // QStringList(press, ...) repeats the name `press` times, so after the second press
            // two openings are expected.
            QCOMPARE(harness.windows.opened, QStringList(press, u"title-prompt"_s));
        } else if (const auto *fix = action.as<TodayAction::FixTitle>()) {
            QCOMPARE(harness.router().target(), std::optional(fix->recording));
            QCOMPARE(harness.windows.opened, QStringList(press, u"title-prompt"_s));
        } else if (const auto *retry = action.as<TodayAction::Retry>()) {
            QCOMPARE(countCalls(engine, u"retry"_s), press);
            QCOMPARE(engine.calls.last().arguments, QStringList{retry->recording.toString(QUuid::WithoutBraces)});
        } else if (action.is<TodayAction::DownloadModel>()) {
            QCOMPARE(countCalls(engine, u"downloadModel"_s), press);
        } else if (action.is<TodayAction::OpenHistory>()) {
            QCOMPARE(harness.context().section(), MainSection::history);
            // Put back so the second press starts from the today section again.
            harness.context().setSection(MainSection::today);
        }
        // Nothing besides the one effect.
        if (!action.is<TodayAction::AnswerTitle>() && !action.is<TodayAction::FixTitle>()) {
            QVERIFY(harness.windows.opened.isEmpty());
            QCOMPARE(harness.router().target(), std::optional(elsewhere));
        }
        if (!action.is<TodayAction::OpenHistory>())
            QCOMPARE(harness.context().section(), MainSection::today);
        // Only Retry and DownloadModel reach the engine, once per press; every other action must
        // leave the call list empty.
        QCOMPARE(engine.calls.size(),
                 action.is<TodayAction::Retry>() || action.is<TodayAction::DownloadModel>() ? press : 0);
    }
}

void TestActions::answerTitleOpensThePromptOnTheOldestWaiting()
{
    TestEngine engine(day(u"2025-03-09"));
    const Recording newest = waitingForTitle(day(u"2025-03-09"));
    const Recording middle = waitingForTitle(day(u"2025-03-08"));
    const Recording oldest = waitingForTitle(day(u"2025-03-07"));
    engine.setRecordings({newest, middle, oldest});
    ScreenHarness harness(engine);
    // The newest is targeted first, so the press must replace an existing target, not keep it.
    harness.router().setTarget(newest.id);
    QVERIFY(harness.load(screens, todayView, {}, todaySize));
    QCOMPARE(harness.text(u"tlo.today.action"_s), u"Informar título"_s);

    QVERIFY(harness.click(u"tlo.today.action"_s));
    QCOMPARE(harness.windows.opened, QStringList{u"title-prompt"_s});
    QCOMPARE(harness.router().target(), std::nullopt);
    // With a cleared target the router falls back to a recording of the engine's choosing, here
    // the one from the 7th.
    const std::optional<Recording> shown = TitlePromptRouter::recording(engine, harness.router().target());
    QVERIFY(shown);
    QCOMPARE(shown->id, oldest.id);
}

void TestActions::fixTitleOpensThePromptOnItsOwnRecording()
{
    // In this scenario the first recording is the refused one whose suggested action is fixTitle.
    const auto engine = ScreenHarness::simulatedEngine(MockScenario::needsAttentionRejected);
    QVERIFY(!engine->recordings().isEmpty());
    const Recording refused = engine->recordings().first();
    QCOMPARE(refused.suggestedAction(engine->today()), SuggestedAction::fixTitle);
    // Others wait for their title, older than the refused one.
    QList<Recording> recordings = engine->recordings();
    const Recording waiting = waitingForTitle(engine->today().adding(-3));
    recordings.append(waiting);
    engine->setRecordings(recordings);
    // The engine's own pending title is now the other recording, so the target below can only be
    // the refused one if FixTitle names its own recording.
    QCOMPARE(engine->pendingTitle()->id, waiting.id);

    ScreenHarness harness(*engine);
    QVERIFY(harness.load(screens, todayView, {}, todaySize));
    QCOMPARE(harness.text(u"tlo.today.action"_s), u"Corrigir título"_s);
    QVERIFY(harness.click(u"tlo.today.action"_s));
    QCOMPARE(harness.windows.opened, QStringList{u"title-prompt"_s});
    QCOMPARE(harness.router().target(), std::optional(refused.id));
    QCOMPARE(TitlePromptRouter::recording(*engine, harness.router().target())->id, refused.id);

    // Pressed again while the prompt is open: opened (brought forward) again, same target.
    QVERIFY(harness.click(u"tlo.today.action"_s));
    QCOMPARE(harness.windows.opened, (QStringList{u"title-prompt"_s, u"title-prompt"_s}));
    QCOMPARE(harness.router().target(), std::optional(refused.id));
}

void TestActions::pendingIsClearedBeforeTheActionIsPerformed()
{
    TestEngine engine(day(u"2025-03-09"));
    ScreenHarness harness(engine);
    // The handler is used directly on the harness context, with no view loaded.
    RecordingActionHandler handler;
    handler.setContext(&harness.context());

    QList<QVariant> pendingSeen;
    // Records the handler's pending value at each change: once when the action is stored and once
    // when it is cleared, so two entries, valid then invalid.
    connect(&handler, &RecordingActionHandler::pendingChanged, &handler,
            [&] { pendingSeen.append(handler.pendingVariant()); });
    bool clearedWhenPerformed = false;
    // The OpenHistory effect is the openHistoryRequested signal; at that moment pending must
    // already be empty.
    connect(&handler, &RecordingActionHandler::openHistoryRequested, &handler,
            [&] { clearedWhenPerformed = !handler.pending().has_value(); });

    handler.press(QVariant::fromValue(TodayAction(TodayAction::OpenHistory{})));
    QVERIFY(clearedWhenPerformed);
    QCOMPARE(pendingSeen.size(), 2);
    QVERIFY(pendingSeen.at(0).isValid());
    QVERIFY(!pendingSeen.at(1).isValid());

    // Anything but a TodayAction is ignored.
    pendingSeen.clear();
    // An empty variant and a plain string are neither performed nor stored as pending, so
    // pendingChanged never fires.
    handler.press(QVariant());
    handler.press(QVariant(u"openHistory"_s));
    QVERIFY(pendingSeen.isEmpty());
    QVERIFY(engine.calls.isEmpty());
    QVERIFY(harness.windows.opened.isEmpty());
}

void TestActions::withoutAHistoryToOpenNothingHappens()
{
    // The history screen's handler: nobody listens for the request.
    TestEngine engine(day(u"2025-03-09"));
    ScreenHarness harness(engine);
    RecordingActionHandler handler;
    handler.setContext(&harness.context());
    // With nothing connected to openHistoryRequested the section stays today: the handler does not
    // switch it itself.
    handler.press(TodayAction::OpenHistory{});
    QCOMPARE(harness.context().section(), MainSection::today);
    QVERIFY(engine.calls.isEmpty());
    QVERIFY(harness.windows.opened.isEmpty());
}

void TestActions::announceSpeaksEveryText()
{
    TestEngine engine(day(u"2025-03-09"));
    ScreenHarness harness(engine);
    harness.context().announce(u"Copiado"_s);
    harness.context().announce(u"Copiado"_s);
    // The same text twice gives two entries: repeated announcements are not merged.
    QCOMPARE(harness.announcer.announcements, (QStringList{u"Copiado"_s, u"Copiado"_s}));
}

void TestActions::liveEngineRunsOneDownloadForTwoPresses()
{
    EngineRig rig;
    // No model installed and its gate closed, so a download blocks in the fake model until the
    // gate opens.
    rig.model->installed = false;
    rig.model->gate.close();
    // The latest recording failed for want of the model: the screen offers the download.
    rig.storeHistory({recording(TitleState::Provided{u"VAIDADE"_s},
                                TranscriptionState::Failed{TranscriptionFailure::modelUnavailable},
                                SubmissionState::Waiting{}, rig.today())});
    // Opened after the history is stored, so the live engine starts from it and reports the model
    // as not downloaded.
    LiveEngine &engine = rig.open();
    QCOMPARE(engine.model(), ModelState(ModelState::NotDownloaded{}));

    ScreenHarness harness(engine);
    QVERIFY(harness.load(screens, todayView, {}, todaySize));
    QCOMPARE(harness.text(u"tlo.today.action"_s), u"Baixar o reconhecimento de voz"_s);

    // Both presses happen while the first download is still held at the gate.
    QVERIFY(harness.click(u"tlo.today.action"_s));
    QVERIFY(harness.click(u"tlo.today.action"_s));
    // Not awaited: the screen is back at once while the download waits.
    QTRY_COMPARE(rig.model->gate.waiting(), 1);
    rig.model->gate.open();
    QTRY_COMPARE(engine.model(), ModelState(ModelState::Ready{}));
    // The counter after the model becomes ready confirms a single download in total.
    QCOMPARE(rig.model->downloads.load(), 1);
}

} // namespace tavrine::test

TAVRINE_SCREEN_TEST_MAIN(tavrine::test::TestActions)
#include "tst_actions.moc"
