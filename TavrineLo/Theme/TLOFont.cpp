/*
 * Maps the QML-facing TLOFont calls onto the typography helpers, turning the Weight enum into the
 * matching Poppins face.
 */
#include "TLOFont.h"

#include "Typography.h"

namespace tavrine {

QFont TLOFont::body(int pixelSize, Weight weight) const
{
    switch (weight) {
    case Medium:
        return bodyFont(pixelSize, PoppinsWeight::medium);
    case SemiBold:
        return bodyFont(pixelSize, PoppinsWeight::semibold);
    // Regular, and any integer outside the enum that QML passes, falls through to the regular
    // face.
    case Regular:
        break;
    }
    return bodyFont(pixelSize, PoppinsWeight::regular);
}

QFont TLOFont::title(int pixelSize) const
{
    return titleFont(pixelSize);
}

QFont TLOFont::titleStyle(int pixelSize) const
{
    return titleStyleFont(pixelSize);
}

} // namespace tavrine
