#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace tavrine {

// The presentation's text rules, for the components: one source for what a percentage reads
// and what assistive technologies say for a step.
class TLOText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // percentText of a number; undefined or null (no fraction known) gives "".
    Q_INVOKABLE QString percentText(const QVariant &value) const;
    // The spoken label of a step given as {title, state, progress, busy}.
    Q_INVOKABLE QString stepAccessibilityLabel(const QVariantMap &step) const;
    // The icon name of a TLOStatusTone.
    Q_INVOKABLE QString toneSymbol(int tone) const;
};

} // namespace tavrine
