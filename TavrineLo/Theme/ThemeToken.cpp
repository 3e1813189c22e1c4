/*
 * Holds the palette table and the lookups over it. Each ThemeToken's enum value is its index into
 * kTokens, which gives the token's name and packed colour. color() caches QColors built from those
 * packed values so each is made only once.
 */
#include "ThemeToken.h"

namespace tavrine {

namespace {

struct TokenEntry {
    QLatin1String name;
    std::uint32_t hex;
};

// In the order of ThemeToken.
constexpr std::array<TokenEntry, allThemeTokens.size()> kTokens{{
    {QLatin1String("bg"), 0x0F0F0F},
    {QLatin1String("surface"), 0x181818},
    {QLatin1String("border"), 0x303030},
    {QLatin1String("controlBorder"), 0x6B6B6B},
    {QLatin1String("text"), 0xFFFFFF},
    {QLatin1String("textMuted"), 0xD3D3D3},
    {QLatin1String("accent"), 0xFFCC00},
    {QLatin1String("accentDeep"), 0xB78D22},
    {QLatin1String("danger"), 0xC51B31},
    {QLatin1String("onAccent"), 0x000000},
}};

// This relies on kTokens being listed in the enum's order. Reordering either one makes every
// lookup return another token's name and colour.
constexpr std::size_t index(ThemeToken token)
{
    return static_cast<std::size_t>(token);
}

} // namespace

QColor RGB::color() const
{
    // Unpacks 0xRRGGBB with shifts and masks, so 0xFFCC00 gives red 255, green 204, blue 0. Bits
    // above the low 24 are dropped by the masks.
    return QColor::fromRgb(static_cast<int>((hex >> 16) & 0xFF), static_cast<int>((hex >> 8) & 0xFF),
                           static_cast<int>(hex & 0xFF));
}

QLatin1String rawValue(ThemeToken token)
{
    return kTokens[index(token)].name;
}

std::optional<ThemeToken> themeToken(QStringView name)
{
    for (const ThemeToken token : allThemeTokens) {
        // A linear scan over all tokens with an exact, case-sensitive comparison, so "Bg" or " bg"
        // finds nothing.
        if (name.compare(rawValue(token), Qt::CaseSensitive) == 0)
            return token;
    }
    return std::nullopt;
}

std::uint32_t hex(ThemeToken token)
{
    return kTokens[index(token)].hex;
}

const QColor &color(ThemeToken token)
{
    // A function-local static: the language makes its first-call initialisation happen once, and
    // the returned references stay valid until the process ends.
    static const auto colors = [] {
        std::array<QColor, allThemeTokens.size()> built;
        for (const ThemeToken t : allThemeTokens)
            built[index(t)] = rgb(t).color();
        return built;
    }();
    return colors[index(token)];
}

} // namespace tavrine
