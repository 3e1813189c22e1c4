#pragma once

#include "App/AppWindows.h"
#include "App/TavrineLoApp.h"
#include "Media/AudioExtractor.h"
#include "Media/ModelStore.h"
#include "MenuBar/MenuBarController.h"
#include "Presentation/TLOStep.h"
#include "Store/RecordingStore.h"

#include "support/EngineBuilder.h"
#include "support/FakeNotificationServer.h"
#include "support/FakeTranscriber.h"
#include "support/LocalServer.h"
#include "support/MediaFixtures.h"
#include "support/PrivateBus.h"
#include "support/RecorderWriting.h"
#include "support/RecordingLookup.h"
#include "support/TempHome.h"
#include "support/TestCertificate.h"
#include "support/ServedModel.h"
#include "support/StateDescriptions.h"
#include "support/screen/WindowDriver.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The rig of the road tests: the application's structure (TavrineLoApp) in this process, in a
// temporary home, around a live engine whose outside parts are local: the real ffmpeg and
// watcher, the real model store fetching a tiny model from a local HTTPS server, the real
// HTTPS client posting to a second local HTTPS server, a controlled transcriber, a stand-in
// network monitor, and a stand-in notification server on a private session bus.
namespace tavrine::test::road {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

inline const QString webhookPath = u"/webhook/tavrine-lo-app"_s;
inline const QString modelPath = u"/models/ggml-road.bin"_s;

// The today screen's six steps as letters: d(one), c(urrent), p(ending), f(ailed).
inline QString stepStates(const WindowDriver &window)
{
    QString out;
    QQuickItem *steps = window.shownItem(QStringLiteral("tlo.today.steps"));
    if (!steps)
        return out;
    for (const QVariant &step : steps->property("steps").toList())
        out += QStringLiteral("dcpf").at(int(step.value<TLOStep>().state));
    return out;
}

// Everything one story needs except the application and its engine, which come and go on it.
// The data folder is in the builder's own temporary folder.
struct Road : EngineBuilder {
    TempHome home;
    QTemporaryDir served;
    QTemporaryDir busFolder;
    ScopedTrust trust;
    LocalServer modelServer{LocalServer::Transport::Tls};
    LocalServer delivery{LocalServer::Transport::Tls};
    PrivateBus bus;
    std::unique_ptr<FakeNotificationServer> notifications;
    std::shared_ptr<ModelStore> store;
    std::shared_ptr<AudioExtractor> extractor = std::make_shared<AudioExtractor>(QStringLiteral(TAVRINE_FFMPEG),
                                                                                 QStringLiteral(TAVRINE_FFPROBE), 60.0);
    std::shared_ptr<FakeTranscriber> transcriber = std::make_shared<FakeTranscriber>();
    std::unique_ptr<QNetworkAccessManager> manager = std::make_unique<QNetworkAccessManager>();

    // The engine is owned here, not by the application: the application leaves a live engine
    // undestroyed (the process would end instead).
    std::unique_ptr<LiveEngine> engine;
    std::unique_ptr<TavrineLoApp> app;

    inline static const QString serverConnection = u"road-notification-server"_s;

    ~Road() { closeApp(); }

    // Serves the model and the delivery endpoint, starts the private session bus with the
    // stand-in notification server on it (before anything asks for the session bus), and builds
    // the model store. False, with the reason in `error`, when a part cannot be set up.
    bool setUp(QString &error)
    {
        if (!TestCertificate::shared().isValid() || !modelServer.isListening() || !delivery.isListening()) {
            error = u"no test certificate or server: "_s + modelServer.errorString() + delivery.errorString();
            return false;
        }
        if (!bus.start(busFolder.path(), u"session"_s)) {
            error = u"dbus-daemon cannot run here"_s;
            return false;
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address());
        notifications = std::make_unique<FakeNotificationServer>(bus.connect(serverConnection));
        if (!notifications->start()) {
            error = u"the notification server's name is taken"_s;
            return false;
        }

        const QString file = served.filePath(u"ggml-road.bin"_s);
        store = servedTinyModelStore(file, modelServer.url(modelPath), paths.models(), error);
        if (!store)
            return false;
        modelServer.setReply(modelPath, LocalServer::Reply::file(file));
        delivery.setReply(webhookPath, LocalServer::Reply::json(200, R"({"result":"new"})"));
        return true;
    }

    // Opens and starts the live engine on the folders (aimed at the delivery server, as a
    // deployment is) and builds the application's structure around it, as the program does at
    // launch. False when the data folder is locked.
    bool launch()
    {
        if (!openInto(engine, {httpsTransports(manager.get()), store, extractor, transcriberIn(transcriber)}))
            return false;
        engine->updateSettings([this](EngineSettings &s) { s.serverURL = delivery.url(webhookPath); });
        engine->start();
        app = std::make_unique<TavrineLoApp>(QStringList{u"TavrineLo"_s}, std::unique_ptr<TavrineEngine>(engine.get()),
                                             false);
        app->start();
        return true;
    }

    // Destroys the application's structure, then its engine (which waits for its threads).
    void closeApp()
    {
        app.reset();
        engine.reset();
    }

    [[nodiscard]] AppWindow *mainWindow() const { return app->windows().window(AppWindows::mainWindow); }
    [[nodiscard]] AppWindow *promptWindow() const { return app->windows().window(AppWindows::titlePromptWindow); }
    [[nodiscard]] WindowDriver main() const { return WindowDriver(mainWindow()); }
    [[nodiscard]] WindowDriver prompt() const { return WindowDriver(promptWindow()); }

    [[nodiscard]] QString videos() const { return QStandardPaths::writableLocation(QStandardPaths::MoviesLocation); }

    [[nodiscard]] std::optional<Recording> recordingOf(const QString &fileName) const
    {
        return recordingNamed(engine.get(), fileName);
    }

    // The delivery server's requests as JSON objects.
    [[nodiscard]] QList<QJsonObject> deliveries() const
    {
        QList<QJsonObject> out;
        for (const LocalServer::Request &request : delivery.requests())
            out << QJsonDocument::fromJson(request.body).object();
        return out;
    }
};

} // namespace tavrine::test::road

// The first story's setting-up, shared by every story: the welcome flow through its steps with
// the home's videos folder and the model downloaded, and "Começar". Fails the test when a step
// does not come.
#define ROAD_PASS_WELCOME(road)                                                                                        \
    do {                                                                                                               \
        QTRY_VERIFY_WITH_TIMEOUT((road).mainWindow()->isExposed(), 10000);                                             \
        QTRY_VERIFY_WITH_TIMEOUT((road).main().isShown(u"tlo.welcome.folderStep"_s), 10000);                           \
        QVERIFY((road).main().click(u"tlo.welcome.useMovies"_s));                                                      \
        QTRY_VERIFY_WITH_TIMEOUT((road).main().isShown(u"tlo.model.download"_s), 10000);                               \
        QVERIFY((road).main().click(u"tlo.model.download"_s));                                                         \
        QTRY_VERIFY_WITH_TIMEOUT((road).main().isShown(u"tlo.welcome.finishStep"_s), 60000);                           \
        QVERIFY((road).main().click(u"tlo.welcome.start"_s));                                                          \
        QTRY_VERIFY_WITH_TIMEOUT((road).main().isShown(u"tlo.today"_s), 10000);                                        \
    } while (false)

// A recording written into the watched folder as `fileName`, detected, and given `title` in the
// title prompt that opens by itself (typed, then Return); the prompt closes.
#define ROAD_RECORD_AND_TITLE(road, video, fileName, title)                                                            \
    do {                                                                                                               \
        QVERIFY(tavrine::test::writeLikeARecorder((video), (road).videos() + u'/' + (fileName), 300ms));               \
        QTRY_VERIFY_WITH_TIMEOUT((road).recordingOf(fileName).has_value(), 20000);                                     \
        QTRY_VERIFY_WITH_TIMEOUT((road).promptWindow()->isVisible(), 10000);                                           \
        QVERIFY(QTest::qWaitForWindowExposed((road).promptWindow()));                                                  \
        QTRY_VERIFY((road).prompt().isShown(u"tlo.titlePrompt.field"_s));                                              \
        QTRY_VERIFY((road).prompt().shownItem(u"tlo.titlePrompt.field"_s)->hasActiveFocus());                          \
        (road).prompt().typeText(title);                                                                               \
        (road).prompt().pressKey(Qt::Key_Return);                                                                      \
        QTRY_VERIFY(!(road).promptWindow()->isVisible());                                                              \
    } while (false)
