/*
 * Gives each main-window section its sidebar title and icon name. Both switches cover all three
 * sections; the lines after them exist only because the functions must return.
 */
#include "Presentation/MainSection.h"

namespace tavrine {

QString title(MainSection section)
{
    switch (section) {
    case MainSection::today:
        return QStringLiteral("Hoje");
    case MainSection::history:
        return QStringLiteral("Histórico");
    case MainSection::settings:
        return QStringLiteral("Ajustes");
    }
    // Q_UNREACHABLE marks a value outside the enum as impossible; the return keeps compilers
    // without that hint from warning.
    Q_UNREACHABLE();
    return {};
}

QLatin1String symbol(MainSection section)
{
    switch (section) {
    case MainSection::today:
        return QLatin1String("sun.max");
    case MainSection::history:
        return QLatin1String("clock.arrow.circlepath");
    case MainSection::settings:
        return QLatin1String("gearshape");
    }
    Q_UNREACHABLE();
    return {};
}

} // namespace tavrine
