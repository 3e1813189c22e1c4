#pragma once

#include "Model/AttentionReason.h"
#include "Model/RecordingStates.h"
#include "Model/SuggestedAction.h"

#include <QString>
#include <QStringList>

#include <variant>

namespace tavrine {

// The single stage that a recording's three states fold into; every screen, the menu-bar
// status and the history pruning work from it. Derived on each read, never stored.
struct RecordingStage : CaseAccess<RecordingStage> {
    struct AwaitingTitle {
        bool operator==(const AwaitingTitle &) const = default;
    };
    // Queued, extracting or transcribing, with the title given.
    struct Transcribing {
        double progress = 0;
        bool operator==(const Transcribing &) const = default;
    };
    // Title and transcript are there; delivery waits, runs or is scheduled for a retry.
    struct Sending {
        bool operator==(const Sending &) const = default;
    };
    struct Sent {
        SubmissionResult result;
        bool operator==(const Sent &) const = default;
    };
    struct NeedsAttention {
        AttentionReason reason;
        bool operator==(const NeedsAttention &) const = default;
    };
    struct Failed {
        TranscriptionFailure failure;
        bool operator==(const Failed &) const = default;
    };
    struct Ignored {
        bool operator==(const Ignored &) const = default;
    };
    using Value = std::variant<AwaitingTitle, Transcribing, Sending, Sent, NeedsAttention, Failed, Ignored>;

    template <CaseOf<Value> C>
    RecordingStage(C c) : value(std::move(c))
    {
    }
    bool operator==(const RecordingStage &) const = default;

    // sent, failed and ignored. A refused submission (needsAttention) can still be corrected.
    [[nodiscard]] bool isTerminal() const;
    // The case name without its values: "awaitingTitle", "transcribing", "sending", "sent",
    // "needsAttention", "failed" or "ignored".
    [[nodiscard]] QString kind() const;
    // The seven kinds in declaration order.
    [[nodiscard]] static QStringList allKinds();
    // The failure's or the attention reason's action; noAction for every other stage.
    [[nodiscard]] SuggestedAction suggestedAction() const;
    // The failure's or the attention reason's; false for every other stage.
    [[nodiscard]] bool isRetryable() const;

    Value value;
};

} // namespace tavrine
