#include "App/Launcher.h"

#include "App/EngineProvider.h"
#include "App/SingleInstance.h"
#include "App/TavrineLoApp.h"
#include "App/TerminationSignals.h"
#include "Theme/DarkPalette.h"
#include "Engine/TavrineEngine.h"

#include "TavrineBuildInfo.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QProcessEnvironment>

#include <cstdio>
#include <cstdlib>

namespace tavrine::Launcher {

namespace {

QStringList s_arguments;

// Runs the application until it quits. The windows and the single-instance socket are gone
// when it returns; `ranLiveEngine` says whether the engine was the live one.
int run(QApplication &application, bool &ranLiveEngine)
{
    // Before the engine: a second launch must not build one.
    SingleInstance instance;
    switch (instance.claim()) {
    case SingleInstance::Outcome::handedOver:
        return 0;
    case SingleInstance::Outcome::noAnswer:
        return 1;
    case SingleInstance::Outcome::first:
    case SingleInstance::Outcome::alone:
        break;
    }

    const TerminationSignals signalsToQuit;
    std::unique_ptr<TavrineEngine> engine = EngineProvider::makeEngine(s_arguments);
    if (!engine)
        return 1;
    ranLiveEngine = EngineProvider::isLive(*engine);
    TavrineLoApp app(s_arguments, std::move(engine));
    QObject::connect(&instance, &SingleInstance::reopenRequested, &app, &TavrineLoApp::reopen);
    app.start();
    return application.exec();
}

} // namespace

void installQtTranslations()
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QLatin1String catalogue : {QLatin1String("qtbase"), QLatin1String("qtdeclarative")}) {
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), catalogue, QStringLiteral("_"), folder))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
}

const QStringList &arguments()
{
    return s_arguments;
}

int main(int argc, char *argv[])
{
    s_arguments.clear();
    for (int i = 0; i < argc; ++i)
        s_arguments.append(QString::fromLocal8Bit(argv[i]));

    // Answered before any application object exists, so it needs no display.
    if (s_arguments.contains(EngineProvider::engineKindArgument)) {
        const QLatin1String kind = EngineProvider::name(
            EngineProvider::kind(s_arguments, QProcessEnvironment::systemEnvironment()));
        std::fwrite(kind.data(), 1, size_t(kind.size()), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        return 0;
    }

    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tavrine Lo"));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(build::version));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(build::applicationId));
    // Always dark, also for the few controls the platform's style still draws (menus, dialogs).
    applyDarkPalette();
    installQtTranslations();

    bool ranLiveEngine = false;
    const int status = run(application, ranLiveEngine);
    if (ranLiveEngine) {
        // The live engine was stopped, and its state saved, as the application quit; it is
        // left undestroyed because a recognition it cancelled can run on for seconds. Ending
        // here keeps the libraries' own teardown away from those threads.
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

} // namespace tavrine::Launcher
