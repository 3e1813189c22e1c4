#pragma once

#include <QString>

#include <optional>

namespace tavrine {

enum class TLOStepState { done, current, pending, failed };

// What assistive technologies say for a step's state ("concluído", "em andamento", …).
[[nodiscard]] QString spokenText(TLOStepState state);

// One step of a recording's journey as the step list draws it.
struct TLOStep {
    QString title;
    TLOStepState state = TLOStepState::pending;
    std::optional<double> progress; // the step's own fraction done, when known
    bool busy = false;              // working without a known fraction

    // Title, spoken state and, for the current step with a known fraction, its percentage,
    // joined with ", ".
    [[nodiscard]] QString accessibilityLabel() const;

    friend bool operator==(const TLOStep &, const TLOStep &) = default;
};

} // namespace tavrine
