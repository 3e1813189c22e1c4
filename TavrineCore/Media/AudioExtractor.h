#pragma once

#include "Media/AudioExtracting.h"

#include <QString>

namespace tavrine {

// The live AudioExtracting: measures and extracts with the ffprobe and ffmpeg command-line tools
// run as child processes; it never decodes media itself. Paths reach the tools made absolute, as
// single arguments with no shell in between, so no file name (one starting with "-", or holding
// quotes, blanks or ":") can be read as an option or a protocol. Holds only its three settings,
// fixed at construction; every call is independent.
class AudioExtractor final : public AudioExtracting {
public:
    // The shortest audio the application accepts.
    static constexpr double defaultMinimumSeconds = 60.0;

    AudioExtractor(QString ffmpeg, QString ffprobe, double minimumSeconds = defaultMinimumSeconds);

    [[nodiscard]] const QString &ffmpeg() const { return m_ffmpeg; }
    [[nodiscard]] const QString &ffprobe() const { return m_ffprobe; }
    [[nodiscard]] double minimumSeconds() const { return m_minimumSeconds; }

    // ffprobe's format duration, parsed whole in C-locale rules after trimming white space.
    [[nodiscard]] std::optional<double> probeDuration(const QString &file, const CancelToken &cancel) const override;

    // Counts the audio streams with ffprobe, then has ffmpeg write the first one as 16 kHz mono
    // signed 16-bit PCM WAV, named by a fresh upper-case UUID + ".wav". Exactly the minimum
    // passes; the duration is taken from the written file's sample data.
    [[nodiscard]] Result<ExtractedAudio, ExtractionError> extract(const QString &file, const QString &directory,
                                                                  const CancelToken &cancel) const override;

private:
    [[nodiscard]] Result<std::optional<qsizetype>, ExtractionError> audioTrackCount(const QString &file,
                                                                                    const CancelToken &cancel) const;

    QString m_ffmpeg;
    QString m_ffprobe;
    double m_minimumSeconds;
};

} // namespace tavrine
