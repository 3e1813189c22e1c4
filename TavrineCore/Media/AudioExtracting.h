#pragma once

#include "Support/Cancellation.h"
#include "Support/Result.h"

#include <QString>

#include <optional>

namespace tavrine {

// A recording's audio written as a temporary 16 kHz mono 16-bit WAV file.
struct ExtractedAudio {
    QString path;   // absolute; from now on the caller's, who deletes it when done
    double seconds; // the WAV's sample data in bytes / 32000 (header and other chunks not counted)

    bool operator==(const ExtractedAudio &) const = default;
};

// Why extraction failed. Carries no text: the engine turns the first three into the recording's
// transcription failure and ignores `cancelled`.
enum class ExtractionError {
    noAudio,    // the file has no audio stream
    unreadable, // a tool could not read the file, could not be started, or wrote no audio
    tooShort,   // less audio than the extractor's minimum
    cancelled,  // the caller's token was cancelled (also before any tool started)
};

// How the engine and the folder watcher measure recordings and get their audio; the live
// implementation runs ffprobe and ffmpeg, tests can hand in another. Both operations block the
// calling thread (never the main thread) and may run on several threads at once.
class AudioExtracting {
public:
    virtual ~AudioExtracting() = default;

    // The recording's duration in seconds, finite and greater than 0; absent when it cannot be
    // told (unreadable file, tool failure, cancellation). Never fails otherwise.
    [[nodiscard]] virtual std::optional<double> probeDuration(const QString &file, const CancelToken &cancel) const = 0;

    // Writes the first audio stream of `file` into a new WAV file in `directory` (created with
    // its parents when missing). A failed or cancelled extraction leaves no file behind.
    [[nodiscard]] virtual Result<ExtractedAudio, ExtractionError> extract(const QString &file, const QString &directory,
                                                                          const CancelToken &cancel) const = 0;
};

} // namespace tavrine
