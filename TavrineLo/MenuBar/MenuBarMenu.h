#pragma once

#include "Model/EngineStatus.h"

#include <QKeySequence>
#include <QList>
#include <QString>

namespace tavrine {

// What a menu item does when chosen.
enum class MenuBarCommand {
    none,            // the inert status row and the separators
    openTitlePrompt, // opens the window "title-prompt"
    openMain,        // opens the window "main"
    quit,            // quits through the application's normal quit path
};

// One row of the menu-bar item's menu.
struct MenuBarRow {
    enum class Kind {
        text, // a line that cannot be chosen
        separator,
        item,
    };

    Kind kind = Kind::separator;
    QString text;
    QKeySequence shortcut;
    MenuBarCommand command = MenuBarCommand::none;

    bool operator==(const MenuBarRow &) const = default;
};

// What the menu is built from.
struct MenuBarState {
    EngineStatus status = EngineStatus::idle;
    // A recording waits for its title.
    bool titlePending = false;
    // The installation lacks its tools (or is forced to count as incomplete): the first row
    // says so instead of the engine's status.
    bool incompleteInstallation = false;

    bool operator==(const MenuBarState &) const = default;
};

// The menu's rows, top to bottom: the status line, a separator, "Informar título…" while a
// title is pending, "Abrir Tavrine Lo" (Ctrl+O), a separator, "Sair do Tavrine Lo" (Ctrl+Q).
[[nodiscard]] QList<MenuBarRow> menuBarRows(const MenuBarState &state);

} // namespace tavrine
