#pragma once

#include <QString>

#include <optional>

namespace tavrine {

// A fraction done as the whole percentage the interface shows ("0%", "13%", "100%"): clamped
// to 0…1, rounded half away from zero. No value (or NaN, which has no meaning as progress)
// gives no text.
[[nodiscard]] std::optional<QString> percentText(std::optional<double> value);

} // namespace tavrine
