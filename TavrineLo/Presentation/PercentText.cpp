/*
 * Turns an optional fraction into the whole-percent text the interface shows.
 */
#include "PercentText.h"

#include <cmath>

namespace tavrine {

std::optional<QString> percentText(std::optional<double> value)
{
    if (!value || std::isnan(*value))
        return std::nullopt;
    // Example: 0.125 becomes 12.5, which std::round takes to 13, giving "13%"; 1.4 clamps to
    // "100%".
    const double clamped = *value <= 0.0 ? 0.0 : (*value > 1.0 ? 1.0 : *value);
    const auto percent = static_cast<int>(std::round(clamped * 100.0));
    return QString::number(percent) + QLatin1Char('%');
}

} // namespace tavrine
