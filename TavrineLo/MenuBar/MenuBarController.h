#pragma once

#include <QMenu>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QSystemTrayIcon;

namespace tavrine {

// The menu-bar item: a tray icon with its menu when the desktop has a tray, and what the
// item does whether or not it is drawn (opening the main window when the application is
// reopened). The menu exists in both cases, so it can be read and used without a tray.
class MenuBarController : public QObject {
    Q_OBJECT

public:
    // Opens the window with that identifier and brings it to the front.
    using OpenWindow = std::function<void(const QString &identifier)>;

    MenuBarController(OpenWindow openWindow, bool trayAvailable, QObject *parent = nullptr);
    ~MenuBarController() override;

    // Whether the tray icon is shown.
    [[nodiscard]] bool hasTray() const { return m_tray != nullptr; }
    [[nodiscard]] QMenu &menu() { return m_menu; }

    // The application was reopened with no window visible: opens the main window.
    void reopenMainWindow();

private:
    OpenWindow m_openWindow;
    QMenu m_menu;
    std::unique_ptr<QSystemTrayIcon> m_tray;
};

} // namespace tavrine
