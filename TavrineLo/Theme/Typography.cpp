#include "Typography.h"

#include "FontRegistry.h"

namespace tavrine {

namespace {

// When a face could not be registered, ask for the family by its published name and weight,
// so that an installed copy is used if there is one and Qt's fallback otherwise.
QFont fontFor(QLatin1String baseName, QLatin1String fallbackFamily, QFont::Weight weight, int pixelSize)
{
    QString family = FontRegistry::family(baseName);
    if (family.isEmpty())
        family = fallbackFamily;
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

} // namespace

QLatin1String postScriptName(PoppinsWeight weight)
{
    switch (weight) {
    case PoppinsWeight::regular:
        return QLatin1String("Poppins-Regular");
    case PoppinsWeight::medium:
        return QLatin1String("Poppins-Medium");
    case PoppinsWeight::semibold:
        return QLatin1String("Poppins-SemiBold");
    }
    return QLatin1String("Poppins-Regular");
}

QFont bodyFont(int pixelSize, PoppinsWeight weight)
{
    static constexpr QFont::Weight weights[] = {QFont::Normal, QFont::Medium, QFont::DemiBold};
    return fontFor(postScriptName(weight), QLatin1String("Poppins"), weights[static_cast<int>(weight)], pixelSize);
}

QFont titleFont(int pixelSize)
{
    return fontFor(QLatin1String("Prata-Regular"), QLatin1String("Prata"), QFont::Normal, pixelSize);
}

QFont titleStyleFont(int pixelSize)
{
    QFont font = titleFont(pixelSize);
    font.setCapitalization(QFont::AllUppercase);
    font.setLetterSpacing(QFont::AbsoluteSpacing, pixelSize * 0.14);
    return font;
}

} // namespace tavrine
