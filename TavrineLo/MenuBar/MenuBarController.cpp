#include "MenuBar/MenuBarController.h"

#include "Theme/ThemeToken.h"

#include <QCoreApplication>
#include <QCursor>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace tavrine {

namespace {

const QString mainWindow = QStringLiteral("main");

QIcon trayIcon()
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color(ThemeToken::accent));
    painter.drawEllipse(QRectF(8, 8, 48, 48));
    return QIcon(pixmap);
}

} // namespace

MenuBarController::MenuBarController(OpenWindow openWindow, bool trayAvailable, QObject *parent)
    : QObject(parent), m_openWindow(std::move(openWindow))
{
    QAction *open = m_menu.addAction(QStringLiteral("Abrir Tavrine Lo"), this, [this] { m_openWindow(mainWindow); });
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m_menu.addSeparator();
    QAction *quit = m_menu.addAction(QStringLiteral("Sair do Tavrine Lo"), qApp, &QCoreApplication::quit);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    if (!trayAvailable)
        return;
    m_tray = std::make_unique<QSystemTrayIcon>(trayIcon());
    m_tray->setToolTip(QStringLiteral("Tavrine Lo"));
    m_tray->setContextMenu(&m_menu);
    // A click shows the menu too, where the desktop reports clicks instead of opening the
    // context menu itself.
    connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            m_menu.popup(QCursor::pos());
    });
    m_tray->show();
}

MenuBarController::~MenuBarController() = default;

void MenuBarController::reopenMainWindow()
{
    m_openWindow(mainWindow);
}

} // namespace tavrine
