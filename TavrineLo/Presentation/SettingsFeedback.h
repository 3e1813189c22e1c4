#pragma once

#include <QString>

#include <optional>

namespace tavrine::SettingsFeedback {

// The text shown when the user switched launch at login on (`requested`) and the engine's
// setting read right after the change (`actual`) is still off: the system refused. Switching
// the option off never produces a text.
[[nodiscard]] std::optional<QString> launchAtLogin(bool requested, bool actual);

} // namespace tavrine::SettingsFeedback
