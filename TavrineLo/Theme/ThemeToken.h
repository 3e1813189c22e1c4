#pragma once

#include <QColor>
#include <QLatin1String>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>

namespace tavrine {

// The application's whole palette. Every colour a view sets is one of these (through the
// QML singleton TLOColor), the transparent colour, or one of these with reduced opacity.
enum class ThemeToken {
    bg,
    surface,
    border,
    controlBorder,
    text,
    textMuted,
    accent,
    accentDeep,
    danger,
    onAccent,
};

inline constexpr std::array<ThemeToken, 10> allThemeTokens{
    ThemeToken::bg,        ThemeToken::surface, ThemeToken::border,     ThemeToken::controlBorder, ThemeToken::text,
    ThemeToken::textMuted, ThemeToken::accent,  ThemeToken::accentDeep, ThemeToken::danger,        ThemeToken::onAccent,
};

// One packed 0xRRGGBB colour; bits above the low 24 are ignored.
struct RGB {
    std::uint32_t hex = 0;

    [[nodiscard]] constexpr double red() const { return ((hex >> 16) & 0xFF) / 255.0; }
    [[nodiscard]] constexpr double green() const { return ((hex >> 8) & 0xFF) / 255.0; }
    [[nodiscard]] constexpr double blue() const { return (hex & 0xFF) / 255.0; }
    // Opaque, in sRGB.
    [[nodiscard]] QColor color() const;
};

// The token's name ("bg", "accentDeep", …): the case name, exactly.
[[nodiscard]] QLatin1String rawValue(ThemeToken token);
// The token whose name is exactly `name` (case-sensitive), or none.
[[nodiscard]] std::optional<ThemeToken> themeToken(QStringView name);

[[nodiscard]] std::uint32_t hex(ThemeToken token);
[[nodiscard]] inline RGB rgb(ThemeToken token)
{
    return RGB{hex(token)};
}
// Built once on first use and shared for the life of the process.
[[nodiscard]] const QColor &color(ThemeToken token);

} // namespace tavrine
