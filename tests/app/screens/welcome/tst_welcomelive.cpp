#include "Media/ModelStore.h"
#include "Presentation/ModelGuidance.h"
#include "Welcome/WelcomeModel.h"

#include "support/EngineRig.h"
#include "support/LocalServer.h"
#include "support/TempHome.h"
#include "support/TestCertificate.h"
#include "support/ServedModel.h"
#include "support/screen/ScreenHarness.h"
#include "support/screen/ScreenTestMain.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tavrine::test {

using namespace Qt::StringLiterals;

namespace {

const QString modelPath = u"/models/ggml-welcome.bin"_s;

// A live engine on a temporary home whose model store fetches a tiny model from a local HTTPS
// server: the store is built for that model's size and digest and trusts the test certificate.
struct LiveWelcome {
    TempHome home;
    QTemporaryDir served;
    LocalServer server{LocalServer::Transport::Tls};
    EngineRig rig;
    std::shared_ptr<ModelStore> store;
    std::unique_ptr<LiveEngine> engine;

    // False, with the reason in `error`, when any part could not be set up.
    bool setUp(QString &error)
    {
        if (!TestCertificate::shared().isValid() || !server.isListening() || !served.isValid()) {
            error = u"no test certificate or server: "_s + server.errorString();
            return false;
        }
        const QString file = served.filePath(u"ggml-welcome.bin"_s);
        store = servedTinyModelStore(file, server.url(modelPath), rig.paths.models(), error);
        if (!store)
            return false;
        serveModel(file);
        EngineDependencies dependencies = rig.dependencies();
        dependencies.model = store;
        auto opened = LiveEngine::open(dependencies);
        if (!opened.ok()) {
            error = u"the data folder is locked"_s;
            return false;
        }
        engine = std::move(opened).value();
        return true;
    }

    void serveModel(const QString &file) { server.setReply(modelPath, LocalServer::Reply::file(file)); }
    [[nodiscard]] QString servedFile() const { return served.filePath(u"ggml-welcome.bin"_s); }
};

} // namespace

// The welcome flow over the live engine: the videos folder chosen, the speech model
// downloaded over HTTPS, verified and installed, and the flow on its finish step; a failed
// download keeps the flow on the model step until a retry succeeds.
class TestWelcomeLive : public QObject {
    Q_OBJECT

private slots:
    void folderToFinishDownloadsAndInstallsTheModel();
    void failedDownloadStaysOnTheModelStepUntilRetried();
};

void TestWelcomeLive::folderToFinishDownloadsAndInstallsTheModel()
{
    LiveWelcome live;
    QString error;
    QVERIFY2(live.setUp(error), qPrintable(error));
    LiveEngine &engine = *live.engine;
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    QVERIFY(videos.startsWith(live.home.path()));
    QVERIFY(QDir(videos).removeRecursively());
    QVERIFY(!engine.settings().recordingsFolder);
    QCOMPARE(engine.model(), ModelState(ModelState::NotDownloaded{}));

    ScreenHarness harness(engine);
    QVERIFY(harness.load(u"Tavrine.Welcome"_s, u"WelcomeView"_s, {}, QSize(900, 620)));
    QCOMPARE(harness.text(u"tlo.welcome.stepCounter"_s), u"Passo 1 de 3"_s);

    QVERIFY(harness.click(u"tlo.welcome.useMovies"_s));
    QVERIFY(QFileInfo(videos).isDir());
    QCOMPARE(engine.settings().recordingsFolder, QUrl::fromLocalFile(videos));
    QCOMPARE(harness.text(u"tlo.welcome.stepCounter"_s), u"Passo 3 de 3"_s);

    QVERIFY(harness.click(u"tlo.model.download"_s));
    QVERIFY(!harness.isShown(u"tlo.model.download"_s));
    QTRY_VERIFY_WITH_TIMEOUT(harness.isShown(u"tlo.welcome.finishStep"_s), 60000);
    QCOMPARE(engine.model(), ModelState(ModelState::Ready{}));
    QVERIFY(live.store->isInstalled());
    QCOMPARE(live.server.requestCount(), 1);
    QVERIFY(!harness.isShown(u"tlo.welcome.stepCounter"_s));

    QVERIFY(harness.click(u"tlo.welcome.launchAtLogin"_s));
    QVERIFY(harness.click(u"tlo.welcome.start"_s));
    QCOMPARE(engine.settings().launchAtLogin, false);
}

void TestWelcomeLive::failedDownloadStaysOnTheModelStepUntilRetried()
{
    LiveWelcome live;
    QString error;
    QVERIFY2(live.setUp(error), qPrintable(error));
    LiveEngine &engine = *live.engine;
    const bool storedLaunchAtLogin = engine.settings().launchAtLogin;
    live.server.setReply(modelPath, LocalServer::Reply::withStatus(503));

    ScreenHarness harness(engine);
    QVERIFY(harness.load(u"Tavrine.Welcome"_s, u"WelcomeView"_s, {}, QSize(900, 620)));
    harness.pressKey(Qt::Key_Return);
    QVERIFY(harness.isShown(u"tlo.welcome.modelStep"_s));

    // The server refuses: the step stays, with the guidance above "Tentar de novo".
    harness.pressKey(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(engine.model().is<ModelState::Failed>(), 60000);
    QTRY_VERIFY(harness.isShown(u"tlo.model.message"_s));
    QCOMPARE(harness.text(u"tlo.model.message"_s), ModelGuidance::message(ModelFailure::network));
    QCOMPARE(harness.text(u"tlo.model.download"_s), u"Tentar de novo"_s);
    QCOMPARE(harness.text(u"tlo.welcome.stepCounter"_s), u"Passo 3 de 3"_s);
    QVERIFY(!live.store->isInstalled());
    QCOMPARE(engine.settings().launchAtLogin, storedLaunchAtLogin);
    harness.saveScreenshot(u"welcome-model-failed-live"_s);

    // Served again, the retry installs the model and the flow moves on.
    live.serveModel(live.servedFile());
    QVERIFY(harness.click(u"tlo.model.download"_s));
    QTRY_VERIFY_WITH_TIMEOUT(harness.isShown(u"tlo.welcome.finishStep"_s), 60000);
    QVERIFY(live.store->isInstalled());
}

} // namespace tavrine::test

TAVRINE_SCREEN_TEST_MAIN(tavrine::test::TestWelcomeLive)
#include "tst_welcomelive.moc"
