#pragma once

#include "Model/AttentionReason.h"
#include "Model/EnumSupport.h"
#include "Model/SuggestedAction.h"

#include <QDateTime>
#include <QString>

#include <variant>

namespace tavrine {

// Why a transcription cannot go on. Raw value = case name.
enum class TranscriptionFailure {
    noAudio,          // the file has no audio track
    tooShort,         // the audio is shorter than one minute
    unreadable,       // the file could not be opened or its duration could not be read
    modelUnavailable, // the speech model is missing or cannot be loaded
    engineError,      // any other failure of extraction or recognition
};

template <>
struct RawValues<TranscriptionFailure> {
    static constexpr std::array table{
        std::pair{TranscriptionFailure::noAudio, std::u16string_view(u"noAudio")},
        std::pair{TranscriptionFailure::tooShort, std::u16string_view(u"tooShort")},
        std::pair{TranscriptionFailure::unreadable, std::u16string_view(u"unreadable")},
        std::pair{TranscriptionFailure::modelUnavailable, std::u16string_view(u"modelUnavailable")},
        std::pair{TranscriptionFailure::engineError, std::u16string_view(u"engineError")},
    };
};

[[nodiscard]] QString message(TranscriptionFailure failure);
// downloadModel for modelUnavailable, noAction otherwise.
[[nodiscard]] SuggestedAction suggestedAction(TranscriptionFailure failure);
// True for unreadable and engineError.
[[nodiscard]] bool isRetryable(TranscriptionFailure failure);

// How the server accepted a submission. The raw values are exactly the server's result words.
enum class SubmissionResult {
    new_,                // "new": the covers are being produced (`new` is a C++ keyword)
    attached,            // "attached": joined to a request already made
    existing,            // "existing": this talk was already received; nothing new produced
    duplicateSubmission, // "duplicate_submission": a repeat without a usable earlier result
};

template <>
struct RawValues<SubmissionResult> {
    static constexpr std::array table{
        std::pair{SubmissionResult::new_, std::u16string_view(u"new")},
        std::pair{SubmissionResult::attached, std::u16string_view(u"attached")},
        std::pair{SubmissionResult::existing, std::u16string_view(u"existing")},
        std::pair{SubmissionResult::duplicateSubmission, std::u16string_view(u"duplicate_submission")},
    };
};

[[nodiscard]] QString message(SubmissionResult result);

// Why the last attempt could not be delivered. Raw value = case name.
enum class RetryReason {
    offline,           // no answer from the server at all
    serverUnavailable, // an answer that was neither an acceptance nor a refusal
};

template <>
struct RawValues<RetryReason> {
    static constexpr std::array table{
        std::pair{RetryReason::offline, std::u16string_view(u"offline")},
        std::pair{RetryReason::serverUnavailable, std::u16string_view(u"serverUnavailable")},
    };
};

[[nodiscard]] QString message(RetryReason reason);

// Where a recording's title stands.
struct TitleState : CaseAccess<TitleState> {
    struct Pending {
        bool operator==(const Pending &) const = default;
    };
    // As the title normaliser returned it (upper case).
    struct Provided {
        QString text;
        bool operator==(const Provided &) const = default;
    };
    // Not to be submitted; nothing more is done with the recording.
    struct Ignored {
        bool operator==(const Ignored &) const = default;
    };
    using Value = std::variant<Pending, Provided, Ignored>;

    template <CaseOf<Value> C>
    TitleState(C c) : value(std::move(c))
    {
    }
    bool operator==(const TitleState &) const = default;

    Value value;
};

// Where a recording's transcription stands.
struct TranscriptionState : CaseAccess<TranscriptionState> {
    struct Queued {
        bool operator==(const Queued &) const = default;
    };
    struct Extracting {
        bool operator==(const Extracting &) const = default;
    };
    struct Transcribing {
        double progress = 0; // fraction done, 0 to 1
        bool operator==(const Transcribing &) const = default;
    };
    // The transcript file is written.
    struct Done {
        bool operator==(const Done &) const = default;
    };
    struct Failed {
        TranscriptionFailure failure;
        bool operator==(const Failed &) const = default;
    };
    using Value = std::variant<Queued, Extracting, Transcribing, Done, Failed>;

    template <CaseOf<Value> C>
    TranscriptionState(C c) : value(std::move(c))
    {
    }
    bool operator==(const TranscriptionState &) const = default;

    Value value;
};

// Where the delivery to the server stands.
struct SubmissionState : CaseAccess<SubmissionState> {
    // Not delivered and no attempt running.
    struct Waiting {
        bool operator==(const Waiting &) const = default;
    };
    struct Sending {
        bool operator==(const Sending &) const = default;
    };
    struct Sent {
        SubmissionResult result;
        bool operator==(const Sent &) const = default;
    };
    // The last attempt could not be delivered; the next is due at `nextAttempt`.
    struct Retrying {
        QDateTime nextAttempt;
        RetryReason reason;
        bool operator==(const Retrying &) const = default;
    };
    // Refused by the local checks or by the server; waits for the user.
    struct NeedsAttention {
        AttentionReason reason;
        bool operator==(const NeedsAttention &) const = default;
    };
    using Value = std::variant<Waiting, Sending, Sent, Retrying, NeedsAttention>;

    template <CaseOf<Value> C>
    SubmissionState(C c) : value(std::move(c))
    {
    }
    bool operator==(const SubmissionState &) const = default;

    Value value;
};

} // namespace tavrine
