/*
 * Checks that EngineDependencies::live picks the production implementation of each outside
 * facility without creating any folder or file. It also checks that its factories build a new
 * transcriber or transport on every call. A LiveEngine opened over that bundle then creates its
 * folders and lock file. Each test runs under a TempHome, and AppPaths::standard() resolves under
 * that home's data folder, so nothing reaches the real one.
 */
#include "support/EngineRig.h"
#include "support/StateDescriptions.h"

#include "Engine/APIClient.h"
#include "Media/AudioExtractor.h"
#include "Media/ModelStore.h"
#include "Media/WhisperModel.h"
#include "Media/WhisperTranscriber.h"
#include "support/TempHome.h"

#include <QFileInfo>

using namespace tavrine;
using namespace tavrine::test;
using namespace Qt::StringLiterals;

// The production wiring of the engine's outside facilities.
class TestDependencies : public QObject {
    Q_OBJECT

private slots:
    void liveWiresTheProductionObjectsAndTouchesNothing();
    void transportsAreFreshAndKeepTheVersionGivenToLive();
    void liveEngineOverTheLiveBundle();
};

void TestDependencies::liveWiresTheProductionObjectsAndTouchesNothing()
{
    TempHome home;
    const EngineDependencies deps = EngineDependencies::live(u"/opt/tools/ffmpeg"_s, u"/opt/tools/ffprobe"_s, u"2.0.1"_s);

    QCOMPARE(deps.paths, AppPaths::standard());
    QCOMPARE(deps.paths.root(), home.dataHome() + u"/Tavrine Lo/"_s);
    // Only objects were built: no folder, no file.
    QVERIFY(!QFileInfo::exists(deps.paths.root()));

    // Each dynamic_cast to a concrete type shows which implementation live() chose; a wrong type
    // gives null and fails the check.
    QVERIFY(dynamic_cast<SystemClock *>(deps.clock.get()));
    const auto *store = dynamic_cast<ModelStore *>(deps.model.get());
    QVERIFY(store);
    QCOMPARE(store->model(), WhisperModel::turbo());
    QCOMPARE(store->model().size, 574041195);
    QCOMPARE(store->directory(), deps.paths.models());
    // The temporary data home holds no model file, so the store reports the model as not
    // installed.
    QVERIFY(!deps.model->isInstalled());

    const auto *extractor = dynamic_cast<AudioExtractor *>(deps.extractor.get());
    QVERIFY(extractor);
    QCOMPARE(extractor->ffmpeg(), u"/opt/tools/ffmpeg"_s);
    QCOMPARE(extractor->ffprobe(), u"/opt/tools/ffprobe"_s);
    QCOMPARE(extractor->minimumSeconds(), 60.0);

    // makeTranscriber takes the model path on each call instead of fixing it in live().
    const auto transcriber = std::dynamic_pointer_cast<WhisperTranscriber>(deps.makeTranscriber(u"/m/x.bin"_s));
    QVERIFY(transcriber);
    QCOMPARE(transcriber->modelPath(), u"/m/x.bin"_s);
    QCOMPARE(transcriber->threads(), WhisperTranscriber::performanceCores());
    QVERIFY(transcriber->useGPU());
    QCOMPARE(transcriber->options(), DecodingOptions::production);
    // A second call with the same path returns a different object: transcribers are built per
    // call, not cached.
    QVERIFY(deps.makeTranscriber(u"/m/x.bin"_s) != transcriber);

    QVERIFY(dynamic_cast<PathNetworkMonitor *>(deps.network.get()));
    QVERIFY(dynamic_cast<MainAppLoginItem *>(deps.loginItem.get()));
    QVERIFY(dynamic_cast<SystemActivityAssertion *>(deps.activity.get()));
    QVERIFY(dynamic_cast<JournalSink *>(deps.systemLog.get()));
    QCOMPARE(deps.watcherInterval, std::chrono::milliseconds(5000));
    QCOMPARE(deps.watcherIdleInterval, std::chrono::milliseconds(60000));
    QCOMPARE(deps.appVersion, u"2.0.1"_s);

    // The model folder stays that of the standard data folder, whatever a caller puts in paths.
    EngineDependencies moved = deps;
    moved.paths = AppPaths(home.path() + u"/elsewhere"_s);
    // The ModelStore keeps the directory it was given inside live(); reassigning paths on a copy
    // does not rebuild it.
    QCOMPARE(dynamic_cast<ModelStore *>(moved.model.get())->directory(), AppPaths::standard().models());
    // Copying and reassigning paths still created nothing on disk.
    QVERIFY(!QFileInfo::exists(deps.paths.root()));
}

void TestDependencies::transportsAreFreshAndKeepTheVersionGivenToLive()
{
    TempHome home;
    EngineDependencies deps = EngineDependencies::live(u"/opt/tools/ffmpeg"_s, u"/opt/tools/ffprobe"_s, u"2.0.1"_s);
    // Transports keep the version given to live(), so this later assignment must not reach them,
    // as the loop below asserts.
    deps.appVersion = u"9.9.9"_s;

    const QUrl server(u"https://servidor.example/webhook"_s);
    const std::unique_ptr<SubmissionTransport> first = deps.makeTransport(server);
    const std::unique_ptr<SubmissionTransport> second = deps.makeTransport(server);
    const std::unique_ptr<SubmissionTransport> other = deps.makeTransport(QUrl(u"https://outro.example/x"_s));
    const auto *a = dynamic_cast<const APIClient *>(first.get());
    const auto *b = dynamic_cast<const APIClient *>(second.get());
    const auto *c = dynamic_cast<const APIClient *>(other.get());
    QVERIFY(a && b && c);
    // Each makeTransport call builds a new client, even for the same URL.
    QVERIFY(a != b);
    QCOMPARE(a->serverURL(), server);
    QCOMPARE(b->serverURL(), server);
    QCOMPARE(c->serverURL(), QUrl(u"https://outro.example/x"_s));
    for (const APIClient *client : {a, b, c}) {
        QCOMPARE(client->appVersion(), u"2.0.1"_s); // not the replaced field
        QCOMPARE(client->timeout(), std::chrono::milliseconds(60000));
        // All three clients share one non-null session object, while each has its own URL.
        QCOMPARE(client->session(), a->session());
        QVERIFY(client->session());
    }
}

void TestDependencies::liveEngineOverTheLiveBundle()
{
    TempHome home;
    EngineDependencies deps = EngineDependencies::live(u"/opt/tools/ffmpeg"_s, u"/opt/tools/ffprobe"_s, u"2.0.1"_s);
    deps.systemLog = nullptr; // keep the journal out of tests
    // Unlike the transports, the engine reads appVersion from the bundle it is opened with, so
    // diagnostics shows this replaced value.
    deps.appVersion = u"9.9.9"_s;

    auto opened = LiveEngine::open(deps);
    QVERIFY(opened);
    const std::unique_ptr<LiveEngine> engine = std::move(opened).value();
    // The missing tools and model surface only when used.
    QCOMPARE(engine->model(), ModelState(ModelState::NotDownloaded{}));
    QVERIFY(engine->diagnostics().startsWith(u"Tavrine Lo 9.9.9\n"_s));
    // Opening the engine, not live(), is what creates the lock file and the four data folders.
    QVERIFY(QFileInfo(LiveEngine::lockFile(deps.paths)).isFile());
    for (const QString &folder :
         {deps.paths.models(), deps.paths.transcripts(), deps.paths.logs(), deps.paths.temporary()})
        QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
}

QTEST_GUILESS_MAIN(TestDependencies)
#include "tst_dependencies.moc"
