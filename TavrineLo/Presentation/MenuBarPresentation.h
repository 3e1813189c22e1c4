#pragma once

#include "Model/EngineStatus.h"

#include <QLatin1String>
#include <QString>

namespace tavrine::MenuBarPresentation {

// The text of the menu-bar item for the engine's status ("Tavrine Lo: tudo em dia", …).
[[nodiscard]] QString label(EngineStatus status);

// The name of the menu-bar item's icon for the engine's status.
[[nodiscard]] QLatin1String symbol(EngineStatus status);

} // namespace tavrine::MenuBarPresentation
