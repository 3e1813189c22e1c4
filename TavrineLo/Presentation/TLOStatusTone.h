#pragma once

#include <QLatin1String>

namespace tavrine {

// How a message or a status badge is coloured, derived from engine state.
enum class TLOStatusTone {
    neutral,   // idle or informational
    working,   // something is in progress
    success,   // done
    attention, // something needs the user or has failed
};

// The name of the icon drawn beside a message or inside a badge of this tone.
[[nodiscard]] constexpr QLatin1String symbol(TLOStatusTone tone)
{
    switch (tone) {
    case TLOStatusTone::neutral:
        return QLatin1String("circle");
    case TLOStatusTone::working:
        return QLatin1String("arrow.triangle.2.circlepath");
    case TLOStatusTone::success:
        return QLatin1String("checkmark.circle.fill");
    case TLOStatusTone::attention:
        return QLatin1String("exclamationmark.triangle.fill");
    }
    return QLatin1String("circle");
}

} // namespace tavrine
