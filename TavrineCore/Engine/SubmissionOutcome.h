#pragma once

#include "Model/AttentionReason.h"
#include "Model/EnumSupport.h"
#include "Model/RecordingStates.h"

#include <QString>

#include <variant>

namespace tavrine {

// How one submission attempt ended, as the queue acts on it. Every failure of an attempt,
// local or remote, arrives as one of these values.
struct SubmissionOutcome : CaseAccess<SubmissionOutcome> {
    // The server accepted the submission.
    struct Sent {
        SubmissionResult result;
        bool operator==(const Sent &) const = default;
    };
    // The submission cannot succeed without a change; the user must act.
    struct Attention {
        AttentionReason reason;
        bool operator==(const Attention &) const = default;
    };
    // A passing failure: send the same payload again later.
    struct Retry {
        RetryReason reason;
        bool operator==(const Retry &) const = default;
    };
    using Value = std::variant<Sent, Attention, Retry>;

    template <CaseOf<Value> C>
    SubmissionOutcome(C c) : value(std::move(c))
    {
    }
    bool operator==(const SubmissionOutcome &) const = default;

    Value value;
};

// The case name of a reason; a rejection adds its status, error code and server message,
// "-" standing for an absent text: rejected(422, invalid_title, O título não cabe). Used in
// log lines, so it never carries anything of the submission itself.
[[nodiscard]] QString describe(const AttentionReason &reason);

// sent(new), attention(tooLarge), retry(offline) …
[[nodiscard]] QString describe(const SubmissionOutcome &outcome);

} // namespace tavrine
