#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace tavrine {

// The presentation's text rules, for the components: what a percentage reads and which icon
// stands for a tone.
class TLOText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // percentText of a number; undefined or null (no fraction known) gives "".
    Q_INVOKABLE QString percentText(const QVariant &value) const;
    // The icon name of a TLOStatusTone.
    Q_INVOKABLE QString toneSymbol(int tone) const;
};

} // namespace tavrine
