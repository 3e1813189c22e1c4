/*
 * Turns raw integers back into welcome steps by scanning the fixed list of steps.
 */
#include "WelcomeStep.h"

namespace tavrine {

std::optional<WelcomeStep> welcomeStep(int rawValue)
{
    for (const WelcomeStep step : allWelcomeSteps()) {
        // So 1, which no step uses, yields nothing.
        if (static_cast<int>(step) == rawValue)
            return step;
    }
    return std::nullopt;
}

const QList<WelcomeStep> &allWelcomeSteps()
{
    static const QList<WelcomeStep> steps{WelcomeStep::folder, WelcomeStep::model, WelcomeStep::finish};
    return steps;
}

} // namespace tavrine
