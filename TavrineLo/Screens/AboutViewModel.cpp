/*
 * Converts About's licence list into QML-ready maps once, at construction. Each time a sheet asks
 * for a component's licence, it searches that list again by name.
 */
#include "Screens/AboutViewModel.h"

#include "Screens/About.h"

#include <QVariantMap>

namespace tavrine {

AboutViewModel::AboutViewModel(QObject *parent) : QObject(parent)
{
    for (const About::License &item : About::licenses()) {
        // hasLicense comes from whether the entry has a resource, so a row whose entry has none
        // offers no button.
        m_licenses.append(QVariantMap{
            {QStringLiteral("name"), item.name},
            {QStringLiteral("rowText"), item.name + QStringLiteral(" — ") + item.license},
            {QStringLiteral("hasLicense"), item.resource.has_value()},
            {QStringLiteral("buttonLabel"), QStringLiteral("Ver licença de ") + item.name},
        });
    }
}

QString AboutViewModel::versionText() const
{
    return QStringLiteral("Versão ") + About::applicationVersion();
}

QString AboutViewModel::licenseText(const QString &name) const
{
    for (const About::License &item : About::licenses()) {
        // Names must match exactly, and the first match wins: with duplicate names, the earlier
        // entry's text is shown.
        if (item.name == name)
            return About::text(item);
    }
    return {};
}

} // namespace tavrine
