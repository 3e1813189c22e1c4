#pragma once

#include "Model/LocalDay.h"
#include "Model/Recording.h"
#include "Presentation/GuidancePlace.h"
#include "Presentation/TodayAction.h"

#include <QString>

#include <optional>

namespace tavrine::RecordingGuidance {

// What a screen says about a recording that needs the user, and its one button, if any.
struct Attention {
    QString message;
    std::optional<TodayAction> action;

    bool operator==(const Attention &) const = default;
};

// The explanation for a failed transcription. Except for modelUnavailable, whose text points
// at the download button offered with it, it starts with the core's own message for the
// failure and adds what the user can do; the place decides where the drop zone is said to be.
[[nodiscard]] QString message(TranscriptionFailure failure, GuidancePlace place);

// The button for a recording: the core's suggested action first (fixTitle only while the day
// is still allowed), then retry for anything retryable, then, for a refused submission whose
// transcript exists, "see it in the history" unless only a new recording can help.
[[nodiscard]] std::optional<TodayAction> action(const Recording &recording, const LocalDay &today);

// Message and action for a failed transcription or a submission that needs attention;
// nothing for every other stage.
[[nodiscard]] std::optional<Attention> attention(const Recording &recording, const LocalDay &today, GuidancePlace place);

} // namespace tavrine::RecordingGuidance
