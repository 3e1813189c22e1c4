#include "App/TavrineLoApp.h"

#include "App/AppDelegate.h"
#include "App/AppWindows.h"
#include "App/EngineProvider.h"
#include "Engine/TavrineEngine.h"
#include "MenuBar/MenuBarController.h"
#include "Presentation/RootRoute.h"
#include "Theme/FontRegistry.h"
#include "TitlePrompt/TitlePromptRouter.h"

#include <QProcessEnvironment>
#include <QQmlEngine>
#include <QSystemTrayIcon>

namespace tavrine {

namespace {

const QUrl placeholderSource(QStringLiteral("qrc:/tavrine/app/Placeholder.qml"));
const QUrl themeGallerySource(QStringLiteral("qrc:/qt/qml/Tavrine/Components/ThemeGalleryView.qml"));

// The root view's smallest size, which is also the main window's.
constexpr QSize rootMinimumSize(900, 620);
constexpr QSize themeGalleryMinimumSize(640, 560);
// The title prompt's form is this wide.
constexpr QSize titlePromptSize(440, 240);

QString routeName(RootRoute route)
{
    return route == RootRoute::main ? QStringLiteral("main") : QStringLiteral("welcome");
}

} // namespace

TavrineLoApp::TavrineLoApp(QStringList arguments, std::unique_ptr<TavrineEngine> engine, QObject *parent)
    : QObject(parent),
      m_arguments(std::move(arguments)),
      m_delegate(std::make_unique<AppDelegate>()),
      m_engine(std::move(engine)),
      m_titleRouter(std::make_unique<TitlePromptRouter>())
{
    Q_ASSERT(m_engine);
    // Before any window exists. The failed names are recorded in the system journal by the
    // registry itself.
    FontRegistry::registerBundledFonts();

    m_qmlEngine = std::make_unique<QQmlEngine>();
    // The QML modules are linked in statically; Qt 6.4 does not look in the resources for them.
    m_qmlEngine->addImportPath(QStringLiteral("qrc:/qt/qml"));

    m_windows = std::make_unique<AppWindows>();
    m_windows->add(std::make_unique<AppWindow>(
        AppWindows::mainWindow, QStringLiteral("Tavrine Lo"), AppWindow::Sizing::resizable,
        [this] { return mainWindowContent(); }, m_qmlEngine.get()));
    m_windows->add(std::make_unique<AppWindow>(
        AppWindows::titlePromptWindow, QStringLiteral("Título da tavrine"), AppWindow::Sizing::followsContent,
        [] {
            return AppWindow::Content{placeholderSource,
                                      {{QStringLiteral("objectName"), QStringLiteral("placeholder.titlePrompt")},
                                       {QStringLiteral("implicitWidth"), titlePromptSize.width()},
                                       {QStringLiteral("implicitHeight"), titlePromptSize.height()}},
                                      {}};
        },
        m_qmlEngine.get()));
    // Settings is a section of the main window: the command selects it without opening or
    // raising the window.
    connect(m_windows.get(), &AppWindows::settingsRequested, this, [this] { setSection(MainSection::settings); });

    m_menuBar = std::make_unique<MenuBarController>([this](const QString &identifier) { m_windows->open(identifier); },
                                                    QSystemTrayIcon::isSystemTrayAvailable());
    connect(m_delegate.get(), &AppDelegate::reopenMainWindow, m_menuBar.get(), &MenuBarController::reopenMainWindow);
}

TavrineLoApp::~TavrineLoApp()
{
    if (m_engine && EngineProvider::isLive(*m_engine))
        (void)m_engine.release();
}

void TavrineLoApp::start()
{
    if (!m_menuBar->hasTray())
        m_windows->open(AppWindows::mainWindow);
}

void TavrineLoApp::reopen()
{
    const bool hasVisibleWindows = m_windows->hasVisibleWindows();
    m_delegate->applicationShouldHandleReopen(hasVisibleWindows);
    if (hasVisibleWindows)
        m_windows->raiseVisible();
}

void TavrineLoApp::setSection(MainSection section)
{
    if (section == m_section)
        return;
    m_section = section;
    emit sectionChanged();
}

AppWindow::Content TavrineLoApp::mainWindowContent() const
{
    // Decided afresh at each opening: the tools may have gone since the last one.
    if (EngineProvider::kind(m_arguments, QProcessEnvironment::systemEnvironment()) == EngineProvider::Kind::incomplete) {
        return {placeholderSource,
                {{QStringLiteral("objectName"), QStringLiteral("placeholder.incompleteInstallation")}},
                {}};
    }
    if (EngineProvider::showsThemeGallery(m_arguments))
        return {themeGallerySource, {}, themeGalleryMinimumSize};
    return {placeholderSource,
            {{QStringLiteral("objectName"), QStringLiteral("placeholder.root")},
             {QStringLiteral("route"), routeName(rootRoute(*m_engine))}},
            rootMinimumSize};
}

} // namespace tavrine
