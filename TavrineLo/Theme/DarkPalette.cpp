/*
 * Builds one dark QPalette from the theme tokens and installs it in two places. One is the
 * application-wide palette. The other is a Qt Quick window's palette object, filled property by
 * property from the same QPalette. darkPalette() builds a new palette on each call, and both apply
 * functions call it.
 */
#include "DarkPalette.h"

#include "ThemeToken.h"

#include <QGuiApplication>
#include <QQuickWindow>

namespace tavrine {

QPalette darkPalette()
{
    QPalette palette;
    // Setting the All group gives Active, Inactive and Disabled the same colour, so the Disabled
    // overrides below must come after these calls.
    const auto set = [&palette](QPalette::ColorRole role, ThemeToken token) {
        palette.setColor(QPalette::All, role, color(token));
    };
    set(QPalette::Window, ThemeToken::bg);
    set(QPalette::WindowText, ThemeToken::text);
    set(QPalette::Base, ThemeToken::bg);
    set(QPalette::AlternateBase, ThemeToken::surface);
    set(QPalette::ToolTipBase, ThemeToken::surface);
    set(QPalette::ToolTipText, ThemeToken::text);
    set(QPalette::PlaceholderText, ThemeToken::textMuted);
    set(QPalette::Text, ThemeToken::text);
    set(QPalette::Button, ThemeToken::surface);
    set(QPalette::ButtonText, ThemeToken::text);
    set(QPalette::BrightText, ThemeToken::text);
    set(QPalette::Light, ThemeToken::surface);
    set(QPalette::Midlight, ThemeToken::controlBorder);
    set(QPalette::Mid, ThemeToken::border);
    set(QPalette::Dark, ThemeToken::border);
    set(QPalette::Shadow, ThemeToken::bg);
    set(QPalette::Highlight, ThemeToken::accent);
    set(QPalette::HighlightedText, ThemeToken::onAccent);
    set(QPalette::Link, ThemeToken::accent);
    set(QPalette::LinkVisited, ThemeToken::accentDeep);
    // Disabled text roles use the muted grey at 45% opacity, so greyed-out labels sit fainter than
    // placeholder text, which uses the same grey fully opaque.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText}) {
        QColor dimmed = color(ThemeToken::textMuted);
        dimmed.setAlphaF(0.45f);
        palette.setColor(QPalette::Disabled, role, dimmed);
    }
    // A disabled selection drops the accent for the border colour.
    palette.setColor(QPalette::Disabled, QPalette::Highlight, color(ThemeToken::border));
    palette.setColor(QPalette::Disabled, QPalette::HighlightedText, color(ThemeToken::textMuted));
    return palette;
}

void applyDarkPalette()
{
    QGuiApplication::setPalette(darkPalette());
}

void applyDarkPalette(QQuickWindow &window)
{
    // Qt Quick's stock controls (the dialogs' own implementation) read the window's palette, which
    // does not follow the application's. Its colour groups are reached through their properties,
    // named after the roles in lower camel case.
    QObject *quickPalette = window.property("palette").value<QObject *>();
    if (!quickPalette)
        return;
    const QPalette palette = darkPalette();
    // Lists every role that darkPalette() sets, each paired with its property name on a colour
    // group object.
    static constexpr std::pair<QPalette::ColorRole, const char *> roles[] = {
        {QPalette::AlternateBase, "alternateBase"},
        {QPalette::Base, "base"},
        {QPalette::BrightText, "brightText"},
        {QPalette::Button, "button"},
        {QPalette::ButtonText, "buttonText"},
        {QPalette::Dark, "dark"},
        {QPalette::Highlight, "highlight"},
        {QPalette::HighlightedText, "highlightedText"},
        {QPalette::Light, "light"},
        {QPalette::Link, "link"},
        {QPalette::LinkVisited, "linkVisited"},
        {QPalette::Mid, "mid"},
        {QPalette::Midlight, "midlight"},
        {QPalette::Shadow, "shadow"},
        {QPalette::Text, "text"},
        {QPalette::ToolTipBase, "toolTipBase"},
        {QPalette::ToolTipText, "toolTipText"},
        {QPalette::Window, "window"},
        {QPalette::WindowText, "windowText"},
        {QPalette::PlaceholderText, "placeholderText"},
    };
    // Each of the three groups is copied on its own, so the Disabled group keeps its dimmed text
    // and border-coloured highlight instead of the Active colours.
    static constexpr std::pair<QPalette::ColorGroup, const char *> groups[] = {
        {QPalette::Active, "active"}, {QPalette::Inactive, "inactive"}, {QPalette::Disabled, "disabled"}};
    for (const auto &[group, groupName] : groups) {
        QObject *colours = quickPalette->property(groupName).value<QObject *>();
        // A group that the window's palette does not expose is skipped, and the other groups are
        // still written.
        if (!colours)
            continue;
        for (const auto &[role, roleName] : roles)
            colours->setProperty(roleName, palette.color(group, role));
    }
}

} // namespace tavrine
