/*
 * Sets the size in pixels rather than points, so the text matches pixel-sized QML text.
 */
#include "TLOSystemFont.h"

#include <QFontDatabase>

namespace tavrine {

QFont TLOSystemFont::fixed(int pixelSize) const
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    font.setStyleHint(QFont::Monospace);
    return font;
}

} // namespace tavrine
