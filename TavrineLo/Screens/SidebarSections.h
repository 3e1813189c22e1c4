#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tavrine {

// The sidebar's rows as QML reads them: one entry per main-window section, in the sidebar's
// order, each {section, title, symbol, identifier} ("tlo.nav." and the section's raw value);
// and the section's title, which is also the heading of its screen.
class SidebarSections : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList entries READ entries CONSTANT)

public:
    using QObject::QObject;
    [[nodiscard]] static QVariantList entries();
    // The title of `section`, a MainSection value; empty for any other number.
    [[nodiscard]] Q_INVOKABLE static QString title(int section);
};

} // namespace tavrine
