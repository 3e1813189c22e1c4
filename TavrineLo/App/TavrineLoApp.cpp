#include "App/TavrineLoApp.h"

#include "App/AppDelegate.h"
#include "App/AppWindows.h"
#include "App/DesktopFileChooser.h"
#include "App/EngineProvider.h"
#include "Context/Announcer.h"
#include "Context/AppContext.h"
#include "Context/Clipboard.h"
#include "Context/TitleNotifying.h"
#include "Engine/TavrineEngine.h"
#include "MenuBar/MenuBarController.h"
#include "Presentation/TitlePromptRouter.h"
#include "Theme/FontRegistry.h"
#include "TitlePrompt/TitleNotifier.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QIcon>
#include <QProcessEnvironment>
#include <QQmlEngine>
#include <QSystemTrayIcon>

namespace tavrine {

namespace {

const QUrl rootViewSource(QStringLiteral("qrc:/qt/qml/Tavrine/Screens/RootView.qml"));
const QUrl incompleteInstallSource(QStringLiteral("qrc:/qt/qml/Tavrine/Screens/IncompleteInstallView.qml"));
const QUrl themeGallerySource(QStringLiteral("qrc:/qt/qml/Tavrine/Components/ThemeGalleryView.qml"));
const QUrl titlePromptSource(QStringLiteral("qrc:/qt/qml/Tavrine/TitlePrompt/TitlePromptWindow.qml"));

// The root view's smallest size, which is also the main window's.
constexpr QSize rootMinimumSize(900, 620);
constexpr QSize themeGalleryMinimumSize(640, 560);

const QString applicationIconPath = QStringLiteral(":/tavrine/lo.tavrine.TavrineLo.svg");

// A scripted interface run posts no notification.
class SilentTitleNotifier final : public TitleNotifying {
public:
    void notify(const Recording &) override {}
    void clear(const QUuid &) override {}
    void requestAuthorization() override {}
};

} // namespace

TavrineLoApp::TavrineLoApp(QStringList arguments, std::unique_ptr<TavrineEngine> engine,
                           std::optional<bool> trayAvailable, QObject *parent)
    : QObject(parent), m_arguments(std::move(arguments)),
      m_delegate(std::make_unique<AppDelegate>([this] { EngineProvider::stop(*m_engine); })),
      m_engine(std::move(engine)), m_titleRouter(std::make_unique<TitlePromptRouter>()),
      m_announcer(std::make_unique<AccessibleAnnouncer>()), m_clipboard(std::make_unique<SystemClipboard>()),
      m_fileChooser(std::make_unique<DesktopFileChooser>()), m_notifier(makeTitleNotifier())
{
    Q_ASSERT(m_engine);
    // Before any window exists. The failed names are recorded in the system journal by the
    // registry itself.
    FontRegistry::registerBundledFonts();
    // Every window shows the application's icon, the one its desktop entry names.
    QGuiApplication::setWindowIcon(QIcon(applicationIconPath));

    m_qmlEngine = std::make_unique<QQmlEngine>();
    // The QML modules are linked in statically; Qt 6.4 does not look in the resources for them.
    m_qmlEngine->addImportPath(QStringLiteral("qrc:/qt/qml"));

    m_windows = std::make_unique<AppWindows>();
    m_context = std::make_unique<AppContext>(AppContext::Services{
        .engine = m_engine.get(),
        .router = m_titleRouter.get(),
        .announcer = m_announcer.get(),
        .clipboard = m_clipboard.get(),
        .fileChooser = m_fileChooser.get(),
        .windows = m_windows.get(),
        .notifier = m_notifier.get(),
        .quit = [] { QCoreApplication::quit(); },
        .isUITestRun = EngineProvider::isUITestRun(m_arguments),
    });

    m_windows->add(std::make_unique<AppWindow>(
        AppWindows::mainWindow, QStringLiteral("Tavrine Lo"), AppWindow::Sizing::resizable,
        [this] { return mainWindowContent(); }, m_qmlEngine.get()));
    m_windows->add(std::make_unique<AppWindow>(
        AppWindows::titlePromptWindow, QStringLiteral("Título da tavrine"), AppWindow::Sizing::followsContent,
        [this] {
            return AppWindow::Content{
                titlePromptSource, {{QStringLiteral("context"), QVariant::fromValue<QObject *>(m_context.get())}}, {}};
        },
        m_qmlEngine.get()));
    // The prompt floats above the application's other windows (honoured on X11 and XWayland).
    m_windows->window(AppWindows::titlePromptWindow)->setFlag(Qt::WindowStaysOnTopHint);
    // Settings is a section of the main window: the command selects it without opening or
    // raising the window.
    connect(m_windows.get(), &AppWindows::settingsRequested, this,
            [this] { m_context->setSection(MainSection::settings); });

    m_menuBar = std::make_unique<MenuBarController>(
        *m_context, [this] { return isIncompleteInstallation(); },
        trayAvailable.value_or(QSystemTrayIcon::isSystemTrayAvailable()));
    connect(m_delegate.get(), &AppDelegate::reopenMainWindow, m_menuBar.get(), &MenuBarController::reopenMainWindow);
}

TavrineLoApp::~TavrineLoApp()
{
    if (m_engine && EngineProvider::isLive(*m_engine))
        (void)m_engine.release();
}

void TavrineLoApp::start()
{
    m_menuBar->start();
}

void TavrineLoApp::reopen()
{
    const bool hasVisibleWindows = m_windows->hasVisibleWindows();
    m_delegate->applicationShouldHandleReopen(hasVisibleWindows);
    if (hasVisibleWindows)
        m_windows->raiseVisible();
}

std::unique_ptr<TitleNotifying> TavrineLoApp::makeTitleNotifier()
{
    if (EngineProvider::isUITestRun(m_arguments))
        return std::make_unique<SilentTitleNotifier>();
    auto notifier = std::make_unique<TitleNotifier>(QDBusConnection::sessionBus(), [this] { return m_engine->today(); });
    // Activating a title notification brings the prompt up. The windows are built after the
    // notifier and go before it.
    connect(notifier.get(), &TitleNotifier::promptRequested, this, [this] {
        if (m_windows)
            m_windows->open(AppWindows::titlePromptWindow);
    });
    return notifier;
}

AppWindow::Content TavrineLoApp::mainWindowContent() const
{
    const QVariantMap withContext{{QStringLiteral("context"), QVariant::fromValue<QObject *>(m_context.get())}};
    // Decided afresh at each opening: the tools may have gone since the last one.
    if (isIncompleteInstallation())
        return {incompleteInstallSource, withContext, {}};
    if (EngineProvider::showsThemeGallery(m_arguments))
        return {themeGallerySource, {}, themeGalleryMinimumSize};
    return {rootViewSource, withContext, rootMinimumSize};
}

bool TavrineLoApp::isIncompleteInstallation() const
{
    return EngineProvider::kind(m_arguments, QProcessEnvironment::systemEnvironment()) ==
           EngineProvider::Kind::incomplete;
}

} // namespace tavrine
