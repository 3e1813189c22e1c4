#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tavrine {

// The sidebar's rows as QML reads them: one entry per main-window section, in the sidebar's
// order, each {section, title, symbol, identifier} ("tlo.nav." and the section's raw value).
class SidebarSections : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList entries READ entries CONSTANT)

public:
    using QObject::QObject;
    [[nodiscard]] static QVariantList entries();
};

} // namespace tavrine
