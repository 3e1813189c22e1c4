/*
 * Adapts QML values for the presentation helpers. A variant becomes an optional fraction, and an
 * integer becomes a TLOStatusTone.
 */
#include "TLOText.h"

#include "Presentation/PercentText.h"
#include "Presentation/TLOStatusTone.h"

#include <optional>

namespace tavrine {

namespace {

std::optional<double> fraction(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    // A string such as "abc" fails to convert and counts as no fraction, the same as null.
    return ok ? std::optional(number) : std::nullopt;
}

template <typename Enum>
Enum enumFrom(int value, Enum first, Enum last, Enum fallback)
{
    // Out-of-range integers become `fallback`; toneSymbol(99) therefore gives the neutral tone's
    // icon.
    return value >= static_cast<int>(first) && value <= static_cast<int>(last) ? static_cast<Enum>(value) : fallback;
}

} // namespace

QString TLOText::percentText(const QVariant &value) const
{
    // A missing fraction, or one percentText() cannot render, gives an empty string.
    return tavrine::percentText(fraction(value)).value_or(QString());
}

QString TLOText::toneSymbol(int tone) const
{
    return symbol(enumFrom(tone, TLOStatusTone::neutral, TLOStatusTone::attention, TLOStatusTone::neutral));
}

} // namespace tavrine
