#pragma once

#include "Presentation/TLOStep.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

namespace tavrine {

// TLOStep as a QML value type (tloStep): what the step list draws, as view models hand it.
struct TLOStepForeign {
    Q_GADGET
    QML_FOREIGN(tavrine::TLOStep)
    QML_VALUE_TYPE(tloStep)
};

// Builds steps in QML, for fixed sample data (the theme gallery) and tests:
// TLOSteps.make(title, TLOStepState.Current, 0.45, false); a progress of undefined or null
// means no known fraction.
class TLOSteps : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE [[nodiscard]] tavrine::TLOStep make(const QString &title, int state, const QVariant &progress,
                                                    bool busy) const;
};

} // namespace tavrine
