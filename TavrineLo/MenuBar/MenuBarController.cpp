#include "MenuBar/MenuBarController.h"

#include "Components/TLOIconShapes.h"
#include "Context/AppContext.h"
#include "Context/WindowOpener.h"
#include "Engine/TavrineEngine.h"
#include "Presentation/MenuBarPresentation.h"
#include "Presentation/RootRoute.h"
#include "Theme/ThemeToken.h"
#include "TitlePrompt/TitlePromptCoordinator.h"

#include <QAction>
#include <QCursor>
#include <QSystemTrayIcon>

namespace tavrine {

namespace {

// The status colours: the accent while all is well or work goes on, danger when the user is
// needed.
QColor statusColor(EngineStatus status)
{
    return color(status == EngineStatus::attention ? ThemeToken::danger : ThemeToken::accent);
}

} // namespace

MenuBarController::MenuBarController(AppContext &context, InstallationCheck isIncompleteInstallation,
                                     bool trayAvailable, QObject *parent)
    : QObject(parent), m_context(context), m_isIncompleteInstallation(std::move(isIncompleteInstallation)),
      m_coordinator(std::make_unique<TitlePromptCoordinator>(context))
{
    TavrineEngine &engine = m_context.engine();
    // The status and the waiting recording follow the recordings and the model.
    for (auto signal : {&TavrineEngine::recordingsChanged, &TavrineEngine::modelChanged}) {
        connect(&engine, signal, this, [this] {
            updateStatus();
            updateMenu(false);
        });
    }
    // The installation's state is read each time the menu opens.
    connect(&m_menu, &QMenu::aboutToShow, this, [this] { updateMenu(true); });

    if (trayAvailable) {
        m_tray = std::make_unique<QSystemTrayIcon>();
        m_tray->setContextMenu(&m_menu);
        // A click shows the menu too, where the desktop reports clicks instead of opening the
        // context menu itself.
        connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger)
                m_menu.popup(QCursor::pos());
        });
    }
    updateStatus();
    updateMenu(true);
    if (m_tray)
        m_tray->show();
}

MenuBarController::~MenuBarController() = default;

void MenuBarController::start()
{
    if (m_started)
        return;
    m_started = true;
    if (!m_tray || rootRoute(m_context.engine()) == RootRoute::welcome)
        m_context.openWindow(WindowId::main);
    // After the main window: a title prompt opened at start is the window that has the focus.
    m_coordinator->start();
}

void MenuBarController::reopenMainWindow()
{
    m_context.openWindow(WindowId::main);
}

QList<MenuBarRow> MenuBarController::menuRows() const
{
    return rows(m_isIncompleteInstallation());
}

QList<MenuBarRow> MenuBarController::rows(bool incompleteInstallation) const
{
    const TavrineEngine &engine = m_context.engine();
    return menuBarRows({
        .status = engine.status(),
        .titlePending = engine.pendingTitle().has_value(),
        .incompleteInstallation = incompleteInstallation,
    });
}

void MenuBarController::perform(MenuBarCommand command)
{
    switch (command) {
    case MenuBarCommand::none:
        return;
    case MenuBarCommand::openTitlePrompt:
        m_context.openWindow(WindowId::titlePrompt);
        return;
    case MenuBarCommand::openMain:
        m_context.openWindow(WindowId::main);
        return;
    case MenuBarCommand::quit:
        m_context.quit();
        return;
    }
}

QString MenuBarController::label() const
{
    return MenuBarPresentation::label(m_context.engine().status());
}

QString MenuBarController::symbolName() const
{
    return MenuBarPresentation::symbol(m_context.engine().status());
}

void MenuBarController::updateStatus()
{
    const EngineStatus status = m_context.engine().status();
    const QString symbol = MenuBarPresentation::symbol(status);
    if (symbol == m_shownSymbol)
        return;
    m_shownSymbol = symbol;
    m_icon = TLOIconShapes::trayIcon(symbol, statusColor(status));
    if (m_tray) {
        m_tray->setIcon(m_icon);
        m_tray->setToolTip(MenuBarPresentation::label(status));
    }
}

void MenuBarController::updateMenu(bool readInstallation)
{
    if (readInstallation)
        m_incompleteInstallation = m_isIncompleteInstallation();
    const QList<MenuBarRow> rows = this->rows(m_incompleteInstallation);
    if (rows == m_builtRows)
        return;
    m_builtRows = rows;
    // The old actions go later: one of them may be the one being triggered right now.
    for (QAction *old : m_menu.actions()) {
        m_menu.removeAction(old);
        old->deleteLater();
    }
    for (const MenuBarRow &row : rows) {
        auto *action = new QAction(row.text, this);
        switch (row.kind) {
        case MenuBarRow::Kind::separator:
            action->setSeparator(true);
            break;
        case MenuBarRow::Kind::text:
            action->setEnabled(false);
            break;
        case MenuBarRow::Kind::item:
            action->setShortcut(row.shortcut);
            connect(action, &QAction::triggered, this, [this, command = row.command] { perform(command); });
            break;
        }
        m_menu.addAction(action);
    }
}

} // namespace tavrine
