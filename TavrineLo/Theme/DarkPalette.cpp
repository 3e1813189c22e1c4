#include "DarkPalette.h"

#include "ThemeToken.h"

#include <QGuiApplication>

namespace tavrine {

QPalette darkPalette()
{
    QPalette palette;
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
    set(QPalette::Light, ThemeToken::controlBorder);
    set(QPalette::Midlight, ThemeToken::controlBorder);
    set(QPalette::Mid, ThemeToken::border);
    set(QPalette::Dark, ThemeToken::border);
    set(QPalette::Shadow, ThemeToken::bg);
    set(QPalette::Highlight, ThemeToken::accent);
    set(QPalette::HighlightedText, ThemeToken::onAccent);
    set(QPalette::Link, ThemeToken::accent);
    set(QPalette::LinkVisited, ThemeToken::accentDeep);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText}) {
        QColor dimmed = color(ThemeToken::textMuted);
        dimmed.setAlphaF(0.45f);
        palette.setColor(QPalette::Disabled, role, dimmed);
    }
    palette.setColor(QPalette::Disabled, QPalette::Highlight, color(ThemeToken::border));
    palette.setColor(QPalette::Disabled, QPalette::HighlightedText, color(ThemeToken::textMuted));
    return palette;
}

void applyDarkPalette()
{
    QGuiApplication::setPalette(darkPalette());
}

} // namespace tavrine
