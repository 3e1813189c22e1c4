/*
 * Turns QML's loosely typed arguments into a TLOStep, using safe defaults for values that do not
 * fit.
 */
#include "TLOStepType.h"

namespace tavrine {

TLOStep TLOSteps::make(const QString &title, int state, const QVariant &progress, bool busy) const
{
    TLOStep step;
    step.title = title;
    // Any number outside done..failed becomes pending; for example 99 becomes pending.
    step.state = state >= static_cast<int>(TLOStepState::done) && state <= static_cast<int>(TLOStepState::failed)
                     ? static_cast<TLOStepState>(state)
                     : TLOStepState::pending;
    bool ok = false;
    const double fraction = progress.toDouble(&ok);
    // Undefined, null or a non-numeric value leaves progress unset.
    if (progress.isValid() && !progress.isNull() && ok)
        step.progress = fraction;
    step.busy = busy;
    return step;
}

} // namespace tavrine
