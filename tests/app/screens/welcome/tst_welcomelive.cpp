#include "Media/ModelStore.h"
#include "Welcome/WelcomeModel.h"

#include "core/engine/EngineTesting.h"
#include "support/LocalServer.h"
#include "support/TempHome.h"
#include "support/TestCertificate.h"
#include "support/TinyModelWriter.h"
#include "support/screen/ScreenHarness.h"
#include "support/screen/ScreenTestMain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tavrine::test {

using namespace Qt::StringLiterals;

// The welcome flow over the live engine in a temporary home: the videos folder chosen, then
// the speech model downloaded over HTTPS from a local server, verified and installed, and the
// flow on its finish step.
class TestWelcomeLive : public QObject {
    Q_OBJECT

private slots:
    void folderToFinishDownloadsAndInstallsTheModel();
};

void TestWelcomeLive::folderToFinishDownloadsAndInstallsTheModel()
{
    TempHome home;
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    QVERIFY(videos.startsWith(home.path()));
    QVERIFY(QDir(videos).removeRecursively());
    QVERIFY(TestCertificate::shared().isValid());

    // A tiny model, served with ranges over TLS.
    QTemporaryDir served;
    QVERIFY(served.isValid());
    const QString modelFile = served.filePath(u"ggml-welcome.bin"_s);
    QString error;
    QVERIFY2(TinyModelWriter::write(modelFile, ModelShape::tiny(), ModelDamage::None, 1, &error), qPrintable(error));
    QFile file(modelFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    LocalServer server(LocalServer::Transport::Tls);
    QVERIFY2(server.isListening(), qPrintable(server.errorString()));
    server.setReply(u"/models/ggml-welcome.bin"_s, LocalServer::Reply::file(modelFile));

    const WhisperModel model{
        u"ggml-welcome.bin"_s,
        server.url(u"/models/ggml-welcome.bin"_s),
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()),
        bytes.size(),
    };
    ModelStore::Configuration configuration;
    configuration.tls = TestCertificate::shared().trustingConfiguration();
    EngineRig rig;
    const auto store = std::make_shared<ModelStore>(model, rig.paths.models(), configuration,
                                                    [](const QString &) { return ModelStore::requiredFreeBytes; });
    EngineDependencies dependencies = rig.dependencies();
    dependencies.model = store;
    auto opened = LiveEngine::open(dependencies);
    QVERIFY(opened.ok());
    std::unique_ptr<LiveEngine> engine = std::move(opened).value();
    QVERIFY(!engine->settings().recordingsFolder);
    QCOMPARE(engine->model(), ModelState(ModelState::NotDownloaded{}));

    {
        ScreenHarness harness(*engine);
        QVERIFY(harness.load(u"Tavrine.Welcome"_s, u"WelcomeView"_s, {}, QSize(900, 620)));
        QCOMPARE(harness.text(u"tlo.welcome.stepCounter"_s), u"Passo 1 de 3"_s);

        QVERIFY(harness.click(u"tlo.welcome.useMovies"_s));
        QVERIFY(QFileInfo(videos).isDir());
        QCOMPARE(engine->settings().recordingsFolder, QUrl::fromLocalFile(videos));
        QCOMPARE(harness.text(u"tlo.welcome.stepCounter"_s), u"Passo 3 de 3"_s);

        QVERIFY(harness.click(u"tlo.model.download"_s));
        QVERIFY(!harness.isShown(u"tlo.model.download"_s));
        QTRY_VERIFY_WITH_TIMEOUT(harness.isShown(u"tlo.welcome.finishStep"_s), 60000);
        QCOMPARE(engine->model(), ModelState(ModelState::Ready{}));
        QVERIFY(store->isInstalled());
        QCOMPARE(server.requestCount(), 1);
        QVERIFY(!harness.isShown(u"tlo.welcome.stepCounter"_s));

        QVERIFY(harness.click(u"tlo.welcome.launchAtLogin"_s));
        QVERIFY(harness.click(u"tlo.welcome.start"_s));
        QCOMPARE(engine->settings().launchAtLogin, false);
    }
}

} // namespace tavrine::test

TAVRINE_SCREEN_TEST_MAIN(tavrine::test::TestWelcomeLive)
#include "tst_welcomelive.moc"
