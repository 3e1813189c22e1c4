/*
 * Backs the QML palette singleton. Each colour getter returns the QColor that color() builds once
 * per token and shares. tokens() turns every token into a map for the gallery.
 */
#include "TLOColor.h"

#include "ThemeToken.h"

#include <QVariantMap>

namespace tavrine {

QColor TLOColor::bg() const
{
    return color(ThemeToken::bg);
}
QColor TLOColor::surface() const
{
    return color(ThemeToken::surface);
}
QColor TLOColor::border() const
{
    return color(ThemeToken::border);
}
QColor TLOColor::controlBorder() const
{
    return color(ThemeToken::controlBorder);
}
QColor TLOColor::text() const
{
    return color(ThemeToken::text);
}
QColor TLOColor::textMuted() const
{
    return color(ThemeToken::textMuted);
}
QColor TLOColor::accent() const
{
    return color(ThemeToken::accent);
}
QColor TLOColor::accentDeep() const
{
    return color(ThemeToken::accentDeep);
}
QColor TLOColor::danger() const
{
    return color(ThemeToken::danger);
}
QColor TLOColor::onAccent() const
{
    return color(ThemeToken::onAccent);
}

QVariantList TLOColor::tokens() const
{
    QVariantList list;
    for (const ThemeToken token : allThemeTokens) {
        // Maps follow allThemeTokens order. hex is the packed 0xRRGGBB value, for example 0xFFCC00
        // for accent, cast to uint so the map holds a plain unsigned number.
        list.append(QVariantMap{
            {QStringLiteral("name"), QString(rawValue(token))},
            {QStringLiteral("hex"), static_cast<uint>(hex(token))},
            {QStringLiteral("color"), color(token)},
        });
    }
    return list;
}

} // namespace tavrine
