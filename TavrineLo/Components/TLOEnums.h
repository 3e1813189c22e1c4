#pragma once

#include "Presentation/TLOStatusTone.h"
#include "Presentation/TLOStep.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The design system's enumerations as QML names them (QML enumerators start with a capital:
// TLOStatusTone.Working, TLOStepState.Current, TLOButtonKind.Primary). The values are those of
// the C++ enumerations, so a view model hands a tone or a state to QML as its int.
namespace tavrine::qmlenums {

namespace StatusTone {
Q_NAMESPACE
QML_NAMED_ELEMENT(TLOStatusTone)
enum Value {
    Neutral = static_cast<int>(TLOStatusTone::neutral),
    Working = static_cast<int>(TLOStatusTone::working),
    Success = static_cast<int>(TLOStatusTone::success),
    Attention = static_cast<int>(TLOStatusTone::attention),
};
Q_ENUM_NS(Value)
} // namespace StatusTone

namespace StepState {
Q_NAMESPACE
QML_NAMED_ELEMENT(TLOStepState)
enum Value {
    Done = static_cast<int>(TLOStepState::done),
    Current = static_cast<int>(TLOStepState::current),
    Pending = static_cast<int>(TLOStepState::pending),
    Failed = static_cast<int>(TLOStepState::failed),
};
Q_ENUM_NS(Value)
} // namespace StepState

namespace ButtonKind {
Q_NAMESPACE
QML_NAMED_ELEMENT(TLOButtonKind)
enum Value { Primary, Secondary };
Q_ENUM_NS(Value)
} // namespace ButtonKind

} // namespace tavrine::qmlenums
