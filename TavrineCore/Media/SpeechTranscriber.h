#pragma once

#include "Model/EnumSupport.h"
#include "Support/Cancellation.h"
#include "Support/Result.h"

#include <QString>

#include <functional>
#include <variant>

namespace tavrine {

// Why a transcription gave no text. Carries no message for the user: the engine turns
// `ModelUnavailable` into the recording's model failure, ignores `Cancelled`, and treats the
// rest as an engine error, logging description().
struct TranscriberError : CaseAccess<TranscriberError> {
    // The recogniser ran and returned this non-zero result code (and was not cancelled).
    struct Failed {
        qint32 code;
        bool operator==(const Failed &) const = default;
    };
    // The model file is missing, damaged, or the library could not load it.
    struct ModelUnavailable {
        bool operator==(const ModelUnavailable &) const = default;
    };
    // The WAV file could not be read, or no recognition thread could be started: the
    // system's description.
    struct SystemError {
        QString description;
        bool operator==(const SystemError &) const = default;
    };
    // More samples than the library takes in one call (a signed 32-bit count).
    struct AudioTooLong {
        qint64 samples;
        bool operator==(const AudioTooLong &) const = default;
    };
    // The caller's token was stopped before or during the recognition.
    struct Cancelled {
        bool operator==(const Cancelled &) const = default;
    };
    using Value = std::variant<Failed, ModelUnavailable, SystemError, AudioTooLong, Cancelled>;

    template <CaseOf<Value> C>
    TranscriberError(C c) : value(std::move(c))
    {
    }
    bool operator==(const TranscriberError &) const = default;

    Value value;
};

// The case name with its values, as a log line shows it: "failed(-6)", "modelUnavailable";
// a system error is its own description.
[[nodiscard]] QString description(const TranscriberError &error);

// Turns a 16 kHz mono 16-bit WAV file into text. The live engine holds one, shared, and
// calls it once per recording; tests can hand in another implementation.
class SpeechTranscriber {
public:
    // Fractions from 0 to 1, strictly increasing, the last one 1.0 on success. Called on the
    // recogniser's own threads: it must be safe to call from any thread.
    using Progress = std::function<void(double fraction)>;

    virtual ~SpeechTranscriber() = default;

    // The cleaned transcript of the WAV file at `wavPath`. Blocks the calling thread (never
    // the main thread) until the recognition has ended; calls on one transcriber run one after
    // the other. Stopping `cancel` ends a running recognition early with `Cancelled`.
    [[nodiscard]] virtual Result<QString, TranscriberError> transcribe(const QString &wavPath, const Progress &progress,
                                                                       const CancelToken &cancel) = 0;
};

} // namespace tavrine
