#pragma once

#include "App/AppWindow.h"
#include "Presentation/MainSection.h"

#include <QObject>
#include <QStringList>

#include <memory>

class QQmlEngine;

namespace tavrine {

class AppDelegate;
class AppWindows;
class MenuBarController;
class TavrineEngine;
class TitlePromptRouter;

// The application structure: built once, after the application object and before any window,
// around the one engine (built, and when live started, by EngineProvider::makeEngine()). It
// holds the engine, the selected main-window section and the one title-prompt router,
// registers the fonts, and declares the windows "main" and "title-prompt" and the menu-bar
// item. Main thread only.
class TavrineLoApp : public QObject {
    Q_OBJECT

public:
    // `arguments`: the process's launch arguments, program path first; `engine`: what
    // makeEngine() built for them.
    TavrineLoApp(QStringList arguments, std::unique_ptr<TavrineEngine> engine, QObject *parent = nullptr);
    // A live engine is left running: it was stopped when the application quit, and its
    // destruction would wait for a cancelled recognition (seconds). The process ends instead.
    ~TavrineLoApp() override;

    // Shows the application: the menu-bar item when the desktop has a tray, otherwise the
    // main window (the application could not be reached without either).
    void start();

    // A later launch asked for the application: with no window visible, the main window opens;
    // otherwise the visible windows come to the front.
    void reopen();

    [[nodiscard]] TavrineEngine &engine() const { return *m_engine; }
    [[nodiscard]] TitlePromptRouter &titleRouter() const { return *m_titleRouter; }
    [[nodiscard]] AppDelegate &delegate() const { return *m_delegate; }
    [[nodiscard]] AppWindows &windows() const { return *m_windows; }
    [[nodiscard]] MenuBarController &menuBar() const { return *m_menuBar; }

    // The main window's selected section; kept while the window is closed.
    [[nodiscard]] MainSection section() const { return m_section; }
    void setSection(MainSection section);

signals:
    void sectionChanged();

private:
    [[nodiscard]] AppWindow::Content mainWindowContent() const;

    // Destroyed in reverse order: the windows go before the QML engine and the engine they show.
    QStringList m_arguments;
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<TavrineEngine> m_engine;
    MainSection m_section = MainSection::today;
    std::unique_ptr<TitlePromptRouter> m_titleRouter;
    std::unique_ptr<QQmlEngine> m_qmlEngine;
    std::unique_ptr<AppWindows> m_windows;
    std::unique_ptr<MenuBarController> m_menuBar;
};

} // namespace tavrine
