/*
 * Builds the tray menu's rows from a plain state value, so MenuBarController can compare two
 * results with == and rebuild the menu only when they differ.
 */
#include "MenuBar/MenuBarMenu.h"

#include "Presentation/MenuBarPresentation.h"

namespace tavrine {

QList<MenuBarRow> menuBarRows(const MenuBarState &state)
{
    using Kind = MenuBarRow::Kind;
    QList<MenuBarRow> rows;
    // The first row is never choosable; an incomplete installation replaces the engine status in
    // it entirely.
    rows.append({Kind::text,
                 state.incompleteInstallation ? QStringLiteral("Instalação incompleta")
                                              : MenuBarPresentation::label(state.status),
                 {},
                 MenuBarCommand::none});
    // A default MenuBarRow is a separator with no text, shortcut or command.
    rows.append(MenuBarRow{});
    if (state.titlePending)
        rows.append({Kind::item, QStringLiteral("Informar título…"), {}, MenuBarCommand::openTitlePrompt});
    rows.append(
        {Kind::item, QStringLiteral("Abrir Tavrine Lo"), QKeySequence(Qt::CTRL | Qt::Key_O), MenuBarCommand::openMain});
    rows.append(MenuBarRow{});
    rows.append(
        {Kind::item, QStringLiteral("Sair do Tavrine Lo"), QKeySequence(Qt::CTRL | Qt::Key_Q), MenuBarCommand::quit});
    return rows;
}

} // namespace tavrine
