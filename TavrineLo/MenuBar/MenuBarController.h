#pragma once

#include "MenuBar/MenuBarMenu.h"

#include <QIcon>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QSystemTrayIcon;

namespace tavrine {

class AppContext;
class TitlePromptCoordinator;

// The menu-bar item. When the desktop has a tray it draws a tray icon (the symbol of the
// engine's status, in the status colour, with the status text as its tooltip) and its menu.
// Everything else the item does works with or without a tray: it runs the title-prompt
// coordination, opens the main window at launch when the setup is due (always, when there is
// no tray: the application could not be reached otherwise), opens it again when the
// application is reopened, and carries the menu and its commands.
//
// The menu is built from menuRows(), afresh whenever the engine's status or waiting recording
// changes and each time the menu is about to show (the installation's state is read then).
// Main thread only.
class MenuBarController : public QObject {
    Q_OBJECT

public:
    // Whether the installation is incomplete, decided afresh at each call (the shell answers
    // from the launch arguments, the environment and the tools beside the executable).
    using InstallationCheck = std::function<bool()>;

    // `isIncompleteInstallation`: asked as the menu opens. `trayAvailable`: whether to draw a
    // tray icon.
    MenuBarController(AppContext &context, InstallationCheck isIncompleteInstallation, bool trayAvailable,
                      QObject *parent = nullptr);
    ~MenuBarController() override;

    // What the item does from launch on: starts the title-prompt coordination, then opens the
    // main window when the welcome flow is due or there is no tray. Acts on its first call only.
    void start();

    // The application was reopened with no window visible: opens the main window.
    void reopenMainWindow();

    // The menu's rows for the engine's state now, the installation's state read afresh.
    [[nodiscard]] QList<MenuBarRow> menuRows() const;
    // Performs what a menu item does.
    void perform(MenuBarCommand command);

    [[nodiscard]] QMenu &menu() { return m_menu; }
    // Whether a tray icon is drawn; the icon itself, or nullptr.
    [[nodiscard]] bool hasTray() const { return m_tray != nullptr; }
    [[nodiscard]] QSystemTrayIcon *tray() const { return m_tray.get(); }

    // What the item shows for the engine's status now: the text, the icon's symbol name, and
    // the icon (the symbol in the status colour) as the tray draws it.
    [[nodiscard]] QString label() const;
    [[nodiscard]] QString symbolName() const;
    [[nodiscard]] QIcon icon() const { return m_icon; }

private:
    // Rebuilds the menu when its rows changed. The installation's state is looked up again
    // only with `readInstallation` (as the menu opens): the engine can change many times a
    // second while it works.
    void updateMenu(bool readInstallation);
    [[nodiscard]] QList<MenuBarRow> rows(bool incompleteInstallation) const;
    // Redraws the icon and the tooltip when the status changed.
    void updateStatus();

    AppContext &m_context;
    InstallationCheck m_isIncompleteInstallation;
    std::unique_ptr<TitlePromptCoordinator> m_coordinator;
    QMenu m_menu;
    QList<MenuBarRow> m_builtRows;
    bool m_incompleteInstallation = false;
    QString m_shownSymbol;
    QIcon m_icon;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    bool m_started = false;
};

} // namespace tavrine
