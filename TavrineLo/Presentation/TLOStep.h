#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace tavrine {

enum class TLOStepState { done, current, pending, failed };

// What assistive technologies say for a step's state ("concluído", "em andamento", …).
[[nodiscard]] QString spokenText(TLOStepState state);

// One step of a recording's journey as the step list draws it. A value type for QML too: a
// view model hands the step list a QVariantList of QVariant::fromValue(TLOStep), and QML
// reads the properties below (state as the int of TLOStepState; progress 0 when unknown).
struct TLOStep {
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(int state READ stateValue)
    Q_PROPERTY(bool hasProgress READ hasProgress)
    Q_PROPERTY(double progress READ progressValue)
    Q_PROPERTY(bool busy MEMBER busy)
    Q_PROPERTY(QString accessibilityLabel READ accessibilityLabel)

public:
    QString title;
    TLOStepState state = TLOStepState::pending;
    std::optional<double> progress; // the step's own fraction done, when known
    bool busy = false;              // working without a known fraction

    // Title, spoken state and, for the current step with a known fraction, its percentage,
    // joined with ", ".
    [[nodiscard]] QString accessibilityLabel() const;

    [[nodiscard]] int stateValue() const { return static_cast<int>(state); }
    [[nodiscard]] bool hasProgress() const { return progress.has_value(); }
    [[nodiscard]] double progressValue() const { return progress.value_or(0.0); }

    friend bool operator==(const TLOStep &, const TLOStep &) = default;
};

} // namespace tavrine
