#pragma once

#include "App/AppWindow.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

class QQmlEngine;

namespace tavrine {

class AccessibleAnnouncer;
class AppContext;
class AppDelegate;
class AppWindows;
class DesktopFileChooser;
class MenuBarController;
class SystemClipboard;
class TavrineEngine;
class TitleNotifying;
class TitlePromptRouter;

// The application structure: built once, after the application object and before any window,
// around the one engine (built, and when live started, by EngineProvider::makeEngine()). It
// holds the engine, the one title-prompt router, the application context that every view is
// handed (with the selected main-window section and the outside effects), registers the
// fonts, and declares the windows "main" and "title-prompt" and the menu-bar item. Main thread
// only.
class TavrineLoApp : public QObject {
    Q_OBJECT

public:
    // `arguments`: the process's launch arguments, program path first; `engine`: what
    // makeEngine() built for them; `trayAvailable`: whether the menu-bar item is drawn as a
    // tray icon (by default, whether the desktop has a tray).
    TavrineLoApp(QStringList arguments, std::unique_ptr<TavrineEngine> engine,
                 std::optional<bool> trayAvailable = std::nullopt, QObject *parent = nullptr);
    // A live engine is left running: it was stopped when the application quit, and its
    // destruction would wait for a cancelled recognition (seconds). The process ends instead.
    ~TavrineLoApp() override;

    // Starts what the menu-bar item does from launch: the title-prompt coordination, and the
    // main window when the welcome flow is due or there is no tray (the application could not
    // be reached otherwise).
    void start();

    // A later launch asked for the application: with no window visible, the main window opens;
    // otherwise the visible windows come to the front.
    void reopen();

    [[nodiscard]] TavrineEngine &engine() const { return *m_engine; }
    [[nodiscard]] TitlePromptRouter &titleRouter() const { return *m_titleRouter; }
    [[nodiscard]] AppContext &context() const { return *m_context; }
    [[nodiscard]] AppDelegate &delegate() const { return *m_delegate; }
    [[nodiscard]] AppWindows &windows() const { return *m_windows; }
    [[nodiscard]] MenuBarController &menuBar() const { return *m_menuBar; }

private:
    // Silent in a scripted interface run; otherwise the desktop's notifications, whose
    // activation opens the title prompt.
    [[nodiscard]] std::unique_ptr<TitleNotifying> makeTitleNotifier();
    [[nodiscard]] AppWindow::Content mainWindowContent() const;
    // The engine kind for the launch arguments, the environment and the tools beside the
    // executable, as they are now, is incomplete.
    [[nodiscard]] bool isIncompleteInstallation() const;

    // Destroyed in reverse order: the windows go before the QML engine, and both before the
    // context and the engine the views show.
    QStringList m_arguments;
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<TavrineEngine> m_engine;
    std::unique_ptr<TitlePromptRouter> m_titleRouter;
    std::unique_ptr<AccessibleAnnouncer> m_announcer;
    std::unique_ptr<SystemClipboard> m_clipboard;
    std::unique_ptr<DesktopFileChooser> m_fileChooser;
    std::unique_ptr<TitleNotifying> m_notifier;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<QQmlEngine> m_qmlEngine;
    std::unique_ptr<AppWindows> m_windows;
    std::unique_ptr<MenuBarController> m_menuBar;
};

} // namespace tavrine
