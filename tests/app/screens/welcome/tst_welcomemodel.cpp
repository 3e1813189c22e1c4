/*
 * Exercises the welcome flow's model in isolation, then bound to a test engine through a screen
 * harness. Each test builds a TestEngine with chosen settings and model state, hands the harness
 * context to a fresh WelcomeModel, issues commands (chooseFolder, downloadModel, setLaunchAtLogin,
 * finish, start), and checks the step reached, the signals emitted and the calls and settings
 * recorded by the engine. It also covers the pure helpers for step numbering, the model step's
 * content per state and byte formatting. One temporary home serves the whole case, so a test that
 * creates a folder in it removes the folder again.
 */
#include "Presentation/ModelGuidance.h"
#include "Welcome/ModelStepContent.h"
#include "Welcome/WelcomeModel.h"
#include "Welcome/WelcomeStep.h"

#include "support/TempHome.h"
#include "support/TestEngine.h"
#include "support/screen/ScreenHarness.h"
#include "support/screen/ScreenTestMain.h"

#include <QDir>
#include <QSignalSpy>
#include <QStandardPaths>

namespace tavrine::test {

using namespace Qt::StringLiterals;

namespace {

// A local folder used as the user's answer; any local file URL would do, since the tests only
// compare it with what the engine stores.
const QUrl someFolder = QUrl::fromLocalFile(u"/home/ana/Gravações"_s);

// Maps a row's model name to a state, so data tables can carry plain strings. Any name not matched
// falls through to a checksum-mismatch failure, which is how "failed(checksumMismatch)" is
// produced; a misspelt name silently becomes that failure too.
ModelState modelNamed(const QString &name)
{
    if (name == u"notDownloaded")
        return ModelState::NotDownloaded{};
    if (name == u"downloading")
        return ModelState::Downloading{0.4, 40, 100};
    if (name == u"verifying")
        return ModelState::Verifying{};
    if (name == u"ready")
        return ModelState::Ready{};
    if (name == u"failed(network)")
        return ModelState::Failed{ModelFailure::network};
    if (name == u"failed(insufficientDisk)")
        return ModelState::Failed{ModelFailure::insufficientDisk};
    return ModelState::Failed{ModelFailure::checksumMismatch};
}

// Counts only the recorded "updateSettings" commands, so download calls or other traffic in
// engine.calls don't affect settings assertions.
int updateSettingsCalls(const TestEngine &engine)
{
    return int(std::count_if(engine.calls.cbegin(), engine.calls.cend(),
                             [](const TestEngine::Call &call) { return call.command == u"updateSettings"; }));
}

} // namespace

// The welcome flow's model against an engine whose state the test sets: where the flow
// starts, how its commands move it, and what reaches the engine's settings.
class TestWelcomeModel : public QObject {
    Q_OBJECT

private slots:
    // Created once for the whole case, not per test;
    // suggestedFolderIsTheVideosFolderCreatedOnlyWhenChosen relies on the movies location lying
    // inside it.
    void initTestCase() { m_home = std::make_unique<TempHome>(); }

    void stepNumbersAndRawValues();
    void firstStep_data();
    void firstStep();
    void chooseFolderMovesOnFromTheEngineState_data();
    void chooseFolderMovesOnFromTheEngineState();
    void noFolderIsNoChoice_data();
    void noFolderIsNoChoice();
    void downloadMovesOnOnlyWhenReady_data();
    void downloadMovesOnOnlyWhenReady();
    void engineChangesBetweenCommandsDoNotMoveTheStep();
    void launchAtLoginStartsTrueAndReachesTheEngineOnlyByFinish_data();
    void launchAtLoginStartsTrueAndReachesTheEngineOnlyByFinish();
    void startAsksForPermissionUnlessScripted_data();
    void startAsksForPermissionUnlessScripted();
    void suggestedFolderIsTheVideosFolderCreatedOnlyWhenChosen();
    void modelStepContent_data();
    void modelStepContent();
    void bytes_data();
    void bytes();

private:
    std::unique_ptr<TempHome> m_home;
    // A fixed day handed to every TestEngine so results don't depend on the clock; dereferenced
    // directly because fromComponents returns an optional.
    const LocalDay m_today = *LocalDay::fromComponents(2026, 3, 14);
};

void TestWelcomeModel::stepNumbersAndRawValues()
{
    // Counter numbers are 1, 3 and 4 while the raw values are 0, 2 and 3, so the two numberings
    // differ and both are pinned here.
    QCOMPARE(number(WelcomeStep::folder), 1);
    QCOMPARE(number(WelcomeStep::model), 3);
    QCOMPARE(number(WelcomeStep::finish), 4);
    QCOMPARE(allWelcomeSteps(), (QList<WelcomeStep>{WelcomeStep::folder, WelcomeStep::model, WelcomeStep::finish}));
    QCOMPARE(welcomeStep(0), WelcomeStep::folder);
    QCOMPARE(welcomeStep(2), WelcomeStep::model);
    QCOMPARE(welcomeStep(3), WelcomeStep::finish);
    // Raw 1 and 4 fall between or past the defined steps and must give no step, as must negative
    // and large values.
    for (const int raw : {-1, 1, 4, 100})
        QCOMPARE(welcomeStep(raw), std::nullopt);
}

void TestWelcomeModel::firstStep_data()
{
    QTest::addColumn<bool>("hasFolder");
    QTest::addColumn<QString>("model");
    QTest::addColumn<WelcomeStep>("expected");

    const QStringList models{u"notDownloaded"_s,
                             u"downloading"_s,
                             u"verifying"_s,
                             u"ready"_s,
                             u"failed(network)"_s,
                             u"failed(insufficientDisk)"_s,
                             u"failed(checksumMismatch)"_s};
    // Two rows per model state, fourteen in all: without a folder every state starts on the folder
    // step; with one, only "ready" skips to finish and every other state, failures included,
    // starts on the model step.
    for (const QString &model : models) {
        // Without a folder the folder step comes first, whatever the model.
        QTest::addRow("no folder, %s", qPrintable(model)) << false << model << WelcomeStep::folder;
        QTest::addRow("folder, %s", qPrintable(model))
            << true << model << (model == u"ready" ? WelcomeStep::finish : WelcomeStep::model);
    }
}

void TestWelcomeModel::firstStep()
{
    QFETCH(bool, hasFolder);
    QFETCH(QString, model);
    QFETCH(WelcomeStep, expected);

    EngineSettings settings;
    if (hasFolder)
        settings.recordingsFolder = someFolder;
    // First the static decision from settings and model alone, then the same decision reached
    // through a context, so both entry points agree.
    QCOMPARE(WelcomeModel::firstStep(settings, modelNamed(model)), expected);

    // A model handed the context takes the same step from the engine's state.
    TestEngine engine(m_today);
    engine.setSettings(settings);
    engine.setModel(modelNamed(model));
    ScreenHarness harness(engine);
    WelcomeModel flow;
    flow.setContext(&harness.context());
    QCOMPARE(flow.step(), expected);
    // The QML-facing "step" property carries the enum's raw value, e.g. 2 for the model step.
    QCOMPARE(flow.property("step").toInt(), int(expected));
    QCOMPARE(flow.property("showsStepCounter").toBool(), expected != WelcomeStep::finish);
    if (expected != WelcomeStep::finish)
        QCOMPARE(flow.property("stepCounterText").toString(), u"Passo %1 de 3"_s.arg(number(expected)));
}

void TestWelcomeModel::chooseFolderMovesOnFromTheEngineState_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("engineRefuses");
    QTest::addColumn<WelcomeStep>("expected");

    // A folder choice moves on to the model step unless the model is already ready; a refusal by
    // the engine keeps the flow on the folder step.
    QTest::newRow("model to download") << u"notDownloaded"_s << false << WelcomeStep::model;
    QTest::newRow("model failed") << u"failed(network)"_s << false << WelcomeStep::model;
    // The model step is skipped.
    QTest::newRow("model ready") << u"ready"_s << false << WelcomeStep::finish;
    // The step follows what the engine kept, not what was asked.
    QTest::newRow("folder refused") << u"ready"_s << true << WelcomeStep::folder;
}

// Each answer here is not a local folder, so the flow must drop it before anything reaches the
// engine.
void TestWelcomeModel::noFolderIsNoChoice_data()
{
    QTest::addColumn<QUrl>("answer");
    QTest::newRow("empty") << QUrl();
    QTest::newRow("remote") << QUrl(u"https://example.org/videos"_s);
    QTest::newRow("relative") << QUrl(u"Videos"_s);
}

void TestWelcomeModel::noFolderIsNoChoice()
{
    QFETCH(QUrl, answer);
    TestEngine engine(m_today);
    // The model is ready so that, if the answer were accepted, the flow would jump to finish;
    // staying on folder proves it was rejected.
    engine.setModel(ModelState::Ready{});
    ScreenHarness harness(engine);
    WelcomeModel flow;
    flow.setContext(&harness.context());

    flow.chooseFolder(answer);
    QVERIFY(engine.calls.isEmpty());
    QCOMPARE(flow.step(), WelcomeStep::folder);
}

void TestWelcomeModel::chooseFolderMovesOnFromTheEngineState()
{
    QFETCH(QString, model);
    QFETCH(bool, engineRefuses);
    QFETCH(WelcomeStep, expected);

    TestEngine engine(m_today);
    // Starts with no folder and launch at login off, so the written settings can be compared field
    // by field afterwards.
    engine.setSettings(EngineSettings{.recordingsFolder = std::nullopt, .launchAtLogin = false, .serverURL = {}});
    engine.setModel(modelNamed(model));
    // With refuseSettings the engine does not keep the folder, and the flow must judge the next
    // step from the engine's resulting settings.
    engine.refuseSettings = engineRefuses;
    ScreenHarness harness(engine);
    WelcomeModel flow;
    flow.setContext(&harness.context());
    QCOMPARE(flow.step(), WelcomeStep::folder);
    // The spy is attached after setContext so the initial step assignment is not counted.
    QSignalSpy stepChanges(&flow, &WelcomeModel::stepChanged);

    flow.chooseFolder(someFolder);

    // One write is attempted whether or not the engine refuses it.
    QCOMPARE(updateSettingsCalls(engine), 1);
    QCOMPARE(flow.step(), expected);
    // No stepChanged signal is emitted when the step stays on folder, and exactly one when it
    // moves.
    QCOMPARE(stepChanges.count(), expected == WelcomeStep::folder ? 0 : 1);
    if (!engineRefuses) {
        // Only the folder changed.
        QCOMPARE(engine.settings(),
                 (EngineSettings{.recordingsFolder = someFolder, .launchAtLogin = false, .serverURL = {}}));
    }
}

void TestWelcomeModel::downloadMovesOnOnlyWhenReady_data()
{
    QTest::addColumn<QString>("modelWhenDownloadReturns");
    QTest::addColumn<WelcomeStep>("expected");

    QTest::newRow("ready") << u"ready"_s << WelcomeStep::finish;
    QTest::newRow("failed(network)") << u"failed(network)"_s << WelcomeStep::model;
    QTest::newRow("failed(checksumMismatch)") << u"failed(checksumMismatch)"_s << WelcomeStep::model;
    QTest::newRow("not downloaded") << u"notDownloaded"_s << WelcomeStep::model;
}

void TestWelcomeModel::downloadMovesOnOnlyWhenReady()
{
    QFETCH(QString, modelWhenDownloadReturns);
    QFETCH(WelcomeStep, expected);

    TestEngine engine(m_today);
    // Stored launch at login is true while the flow's choice is set to false below, so any write
    // of the choice during download would show in the engine's settings.
    engine.setSettings(EngineSettings{.recordingsFolder = someFolder, .launchAtLogin = true, .serverURL = {}});
    ScreenHarness harness(engine);
    WelcomeModel flow;
    flow.setContext(&harness.context());
    QCOMPARE(flow.step(), WelcomeStep::model);
    flow.setLaunchAtLogin(false);
    // Spies are created after setLaunchAtLogin(false) so they count only what the download causes.
    QSignalSpy launchChanges(&flow, &WelcomeModel::launchAtLoginChanged);
    QSignalSpy stepChanges(&flow, &WelcomeModel::stepChanged);

    // The test engine's download finishes at once, leaving the model as the test set it.
    engine.setModel(modelNamed(modelWhenDownloadReturns));
    flow.downloadModel();
    // The download is the only engine call: no settings write accompanies it.
    QCOMPARE(engine.calls.size(), 1);
    QCOMPARE(engine.calls.first().command, u"downloadModel"_s);

    if (expected == WelcomeStep::finish) {
        // The move to finish runs in a continuation after the download returns, so the step is
        // polled rather than read at once.
        QTRY_COMPARE(flow.step(), WelcomeStep::finish);
    } else {
        // The continuation has run once the event loop has turned.
        QTest::qWait(0);
        // qWait(0) plus processEvents lets the pending continuation run; reading the step earlier
        // could pass before the flow had a chance to move.
        QCoreApplication::processEvents();
        QCOMPARE(flow.step(), WelcomeStep::model);
        QCOMPARE(stepChanges.count(), 0);
    }
    // A download, failed or not, leaves the choice and the settings alone.
    QCOMPARE(flow.launchAtLogin(), false);
    QCOMPARE(launchChanges.count(), 0);
    QCOMPARE(updateSettingsCalls(engine), 0);
    // The engine still holds the stored true, not the flow's false.
    QCOMPARE(engine.settings().launchAtLogin, true);
}

void TestWelcomeModel::engineChangesBetweenCommandsDoNotMoveTheStep()
{
    // Default settings have no folder, so the flow opens on the folder step.
    TestEngine engine(m_today);
    ScreenHarness harness(engine);
    WelcomeModel flow;
    flow.setContext(&harness.context());
    QCOMPARE(flow.step(), WelcomeStep::folder);

    engine.setSettings(EngineSettings{.recordingsFolder = someFolder, .launchAtLogin = true, .serverURL = {}});
    engine.setModel(ModelState::Ready{});
    // The step is fixed by commands; later engine changes, even ones that would have made finish
    // the first step, leave it where it is.
    QCOMPARE(flow.step(), WelcomeStep::folder);
    // The model step still follows the engine's model for what it shows.
    QCOMPARE(flow.modelContent(), ModelStepContent::forState(ModelState::Ready{}));
}

void TestWelcomeModel::launchAtLoginStartsTrueAndReachesTheEngineOnlyByFinish_data()
{
    QTest::addColumn<bool>("storedLaunchAtLogin");
    // The values given to setLaunchAtLogin in order, after the flow has started with its own
    // default.
    QTest::addColumn<QList<bool>>("switchMoves");
    QTest::addColumn<bool>("expected");

    // Each row shows the flow starting at true regardless of what is stored; e.g. stored false
    // with no moves still writes true on finish.
    QTest::newRow("stored off, left on") << false << QList<bool>{} << true;
    QTest::newRow("stored on, turned off") << true << QList<bool>{false} << false;
    QTest::newRow("off and on again") << false << QList<bool>{false, true} << true;
}

void TestWelcomeModel::launchAtLoginStartsTrueAndReachesTheEngineOnlyByFinish()
{
    QFETCH(bool, storedLaunchAtLogin);
    QFETCH(QList<bool>, switchMoves);
    QFETCH(bool, expected);

    TestEngine engine(m_today);
    const EngineSettings stored{.recordingsFolder = someFolder,
                                .launchAtLogin = storedLaunchAtLogin,
                                .serverURL = QUrl(u"https://example.org/hook"_s)};
    engine.setSettings(stored);
    engine.setModel(ModelState::Ready{});
    ScreenHarness harness(engine);
    WelcomeModel flow;
    flow.setContext(&harness.context());
    QCOMPARE(flow.launchAtLogin(), true);

    for (const bool value : switchMoves)
        flow.setLaunchAtLogin(value);
    // Moving the switch touches only the model.
    QCOMPARE(updateSettingsCalls(engine), 0);
    QCOMPARE(engine.settings(), stored);

    // finish writes the settings once, with the stored settings altered only in launchAtLogin.
    flow.finish();
    QCOMPARE(updateSettingsCalls(engine), 1);
    EngineSettings written = stored;
    written.launchAtLogin = expected;
    QCOMPARE(engine.settings(), written);
    QCOMPARE(flow.step(), WelcomeStep::finish);
    // finish asks for no notification authorization; only start does.
    QCOMPARE(harness.notifier.authorizationRequests, 0);
}

void TestWelcomeModel::startAsksForPermissionUnlessScripted_data()
{
    // Passed to the harness; a scripted run skips the permission request.
    QTest::addColumn<bool>("isUITestRun");
    QTest::newRow("ordinary run") << false;
    QTest::newRow("scripted run") << true;
}

void TestWelcomeModel::startAsksForPermissionUnlessScripted()
{
    QFETCH(bool, isUITestRun);

    TestEngine engine(m_today);
    engine.setSettings(EngineSettings{.recordingsFolder = someFolder, .launchAtLogin = true, .serverURL = {}});
    engine.setModel(ModelState::Ready{});
    ScreenHarness harness(engine, isUITestRun);
    WelcomeModel flow;
    flow.setContext(&harness.context());
    // The choice is turned off so the write by start is visible against the stored true.
    flow.setLaunchAtLogin(false);

    flow.start();
    QCOMPARE(engine.settings().launchAtLogin, false);
    // A scripted run asks 0 times; an ordinary run asks once per start, hence 2 after two presses.
    QCOMPARE(harness.notifier.authorizationRequests, isUITestRun ? 0 : 1);
    // No guard against a second press: each runs the whole action again.
    flow.start();
    QCOMPARE(updateSettingsCalls(engine), 2);
    QCOMPARE(harness.notifier.authorizationRequests, isUITestRun ? 0 : 2);
}

void TestWelcomeModel::suggestedFolderIsTheVideosFolderCreatedOnlyWhenChosen()
{
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    // Ensures the movies location resolves inside the temporary home, so creating and removing it
    // touches nothing else.
    QVERIFY(videos.startsWith(m_home->path()));
    QCOMPARE(WelcomeModel::suggestedFolder(), QUrl::fromLocalFile(videos));
    // The temporary home comes with the folder; this test wants it missing.
    QVERIFY(QDir(videos).removeRecursively());
    // suggestedFolder reports the location whether or not it exists, and computing it does not
    // create it.
    QCOMPARE(WelcomeModel::suggestedFolder(), QUrl::fromLocalFile(videos));
    QVERIFY(!QDir(videos).exists());

    TestEngine engine(m_today);
    ScreenHarness harness(engine);
    WelcomeModel flow;
    flow.setContext(&harness.context());
    // Attaching the context alone still creates nothing.
    QVERIFY(!QDir(videos).exists());

    flow.useSuggestedFolder();
    QVERIFY(QDir(videos).exists());
    QCOMPARE(engine.settings().recordingsFolder, QUrl::fromLocalFile(videos));
    // The test engine's default model is not ready, so the choice leads to the model step.
    QCOMPARE(flow.step(), WelcomeStep::model);
    // Removed because the temporary home is shared by the rest of the case.
    QVERIFY(QDir(videos).removeRecursively());
}

void TestWelcomeModel::modelStepContent_data()
{
    QTest::addColumn<ModelState>("state");
    QTest::addColumn<ModelStepContent>("expected");

    // Fields not listed keep ModelStepContent's defaults, so each row also asserts that everything
    // else is off or empty.
    QTest::newRow("not downloaded") << ModelState(ModelState::NotDownloaded{})
                                    << ModelStepContent{.startButtonTitle = u"Baixar agora"_s};
    // A first report with zero total still formats as 0% of 0 bytes rather than failing.
    QTest::newRow("first report") << ModelState(ModelState::Downloading{0, 0, 0})
                                  << ModelStepContent{.showsProgress = true,
                                                      .progress = 0.0,
                                                      .progressLabel = u"Baixando o reconhecimento de voz"_s,
                                                      .byteText = u"0% · 0 bytes de 0 bytes"_s};
    QTest::newRow("half way") << ModelState(ModelState::Downloading{0.5, 287020597, 574041195})
                              << ModelStepContent{.showsProgress = true,
                                                  .progress = 0.5,
                                                  .progressLabel = u"Baixando o reconhecimento de voz"_s,
                                                  .byteText = u"50% · 287 MB de 574 MB"_s};
    // Progress keeps the raw 1.2 while the text caps at 100%, so clamping for display is left to
    // the view.
    QTest::newRow("above one") << ModelState(ModelState::Downloading{1.2, 574041195, 574041195})
                               << ModelStepContent{.showsProgress = true,
                                                   .progress = 1.2,
                                                   .progressLabel = u"Baixando o reconhecimento de voz"_s,
                                                   .byteText = u"100% · 574 MB de 574 MB"_s};
    QTest::newRow("verifying") << ModelState(ModelState::Verifying{})
                               << ModelStepContent{.showsProgress = true,
                                                   .progress = std::nullopt,
                                                   .progressLabel = u"Conferindo o arquivo"_s,
                                                   .showsVerifyingText = true};
    QTest::newRow("ready") << ModelState(ModelState::Ready{})
                           << ModelStepContent{.messageTone = TLOStatusTone::success,
                                               .messageText = u"Reconhecimento de voz pronto."_s};
    for (const ModelFailure failure :
         {ModelFailure::insufficientDisk, ModelFailure::checksumMismatch, ModelFailure::network}) {
        // Failures share one tone and retry title and differ only in the guidance message.
        QTest::addRow("failed(%s)", qPrintable(rawValue(failure)))
            << ModelState(ModelState::Failed{failure})
            << ModelStepContent{.messageTone = TLOStatusTone::attention,
                                .messageText = ModelGuidance::message(failure),
                                .startButtonTitle = u"Tentar de novo"_s};
    }
}

void TestWelcomeModel::modelStepContent()
{
    QFETCH(ModelState, state);
    QFETCH(ModelStepContent, expected);
    QCOMPARE(ModelStepContent::forState(state), expected);
}

void TestWelcomeModel::bytes_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("expected");

    QTest::newRow("zero") << qint64(0) << u"0 bytes"_s;
    QTest::newRow("one") << qint64(1) << u"1 byte"_s;
    QTest::newRow("below a kilobyte") << qint64(999) << u"999 bytes"_s;
    // Decimal units: a thousand bytes make a kilobyte.
    QTest::newRow("a kilobyte") << qint64(1000) << u"1 kB"_s;
    QTest::newRow("tenth of the model") << qint64(57404119) << u"57,4 MB"_s;
    QTest::newRow("the model") << qint64(574041195) << u"574 MB"_s;
    QTest::newRow("gigabytes") << qint64(2'160'000'000) << u"2,2 GB"_s;
}

void TestWelcomeModel::bytes()
{
    QFETCH(qint64, count);
    QFETCH(QString, expected);
    QCOMPARE(ModelStepContent::bytes(count), expected);
}

} // namespace tavrine::test

// The generated moc file included after this line is required because the Q_OBJECT test class is
// declared in this .cpp.
TAVRINE_SCREEN_TEST_MAIN(tavrine::test::TestWelcomeModel)
#include "tst_welcomemodel.moc"
