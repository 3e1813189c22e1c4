/*
 * Maps where guidance appears to the words that point toward the today screen's drop zone.
 */
#include "Presentation/GuidancePlace.h"

namespace tavrine {

QString dropHint(GuidancePlace place)
{
    switch (place) {
    case GuidancePlace::today:
        return QStringLiteral("aqui embaixo");
    case GuidancePlace::history:
        return QStringLiteral("na tela Hoje");
    }
    Q_UNREACHABLE();
    return {};
}

} // namespace tavrine
