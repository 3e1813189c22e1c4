#pragma once

#include <QPalette>

class QQuickWindow;

namespace tavrine {

// The application's colours as a QPalette, for whatever stock control is still drawn by the
// platform's style (a combo box's list, a scroll bar, a file dialog): dark grounds, white
// text, the accent for selections and links; disabled text in the muted grey.
[[nodiscard]] QPalette darkPalette();

// Makes darkPalette() the application's palette. Call once, after the application object
// exists and before the first window is shown.
void applyDarkPalette();

// The same colours for a Qt Quick window's own palette, which its stock controls read.
void applyDarkPalette(QQuickWindow &window);

} // namespace tavrine
