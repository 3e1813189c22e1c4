#include "Screens/SidebarSections.h"

#include "Presentation/MainSection.h"

#include <QVariantMap>

namespace tavrine {

QVariantList SidebarSections::entries()
{
    QVariantList list;
    for (const MainSection section : {MainSection::today, MainSection::history, MainSection::settings}) {
        list.append(QVariantMap{
            {QStringLiteral("section"), static_cast<int>(section)},
            {QStringLiteral("title"), title(section)},
            {QStringLiteral("symbol"), QString(symbol(section))},
            {QStringLiteral("identifier"), QStringLiteral("tlo.nav.") + rawValue(section)},
        });
    }
    return list;
}

} // namespace tavrine
