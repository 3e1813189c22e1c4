/*
 * Builds the sidebar's rows for QML from one fixed list of sections and maps a section number back
 * to its title; both functions walk that same list.
 */
#include "Screens/SidebarSections.h"

#include "Presentation/MainSection.h"

#include <QVariantMap>

#include <array>

namespace tavrine {

namespace {

// The sidebar's order: entries() emits rows in this order, and title() recognises only these
// values.
constexpr std::array sections{MainSection::today, MainSection::history, MainSection::settings};

} // namespace

QVariantList SidebarSections::entries()
{
    QVariantList list;
    for (const MainSection section : sections) {
        list.append(QVariantMap{
            {QStringLiteral("section"), static_cast<int>(section)},
            {QStringLiteral("title"), tavrine::title(section)},
            {QStringLiteral("symbol"), QString(symbol(section))},
            {QStringLiteral("identifier"), QStringLiteral("tlo.nav.") + rawValue(section)},
        });
    }
    return list;
}

QString SidebarSections::title(int section)
{
    for (const MainSection known : sections) {
        if (section == static_cast<int>(known))
            return tavrine::title(known);
    }
    return {};
}

} // namespace tavrine
