#pragma once

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tavrine {

// The welcome flow's steps. The raw values leave out 1 on purpose: the model step is the
// third of the counter's three ("Passo 3 de 3"), not the second.
enum class WelcomeStep : int {
    folder = 0,
    model = 2,
    finish = 3,
};

// What the step counter prints: the raw value plus one.
[[nodiscard]] constexpr int number(WelcomeStep step)
{
    return static_cast<int>(step) + 1;
}

// The step with that raw value; nothing for any other integer.
[[nodiscard]] std::optional<WelcomeStep> welcomeStep(int rawValue);

// Every step, in raw-value order.
[[nodiscard]] const QList<WelcomeStep> &allWelcomeSteps();

} // namespace tavrine

// The steps as QML names them (WelcomeStep.Folder, .Model, .Finish), with the same values.
namespace tavrine::qmlenums::WelcomeStepEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(WelcomeStep)
enum Value {
    Folder = static_cast<int>(tavrine::WelcomeStep::folder),
    Model = static_cast<int>(tavrine::WelcomeStep::model),
    Finish = static_cast<int>(tavrine::WelcomeStep::finish),
};
Q_ENUM_NS(Value)
} // namespace tavrine::qmlenums::WelcomeStepEnum
