#pragma once

#include "Support/Result.h"

#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace tavrine {

// Reads the WAV files the audio extractor has ffmpeg write: RIFF/WAVE holding 16 kHz mono signed
// 16-bit little-endian PCM. The sample data is found by walking the RIFF chunk list; the format
// chunk is neither read nor checked, the sample format being the one extraction asks for.
// Malformed or truncated files are never an error: they simply hold no (or less) sample data.
class WAVFile {
public:
    WAVFile() = delete;

    // 16,000 samples a second × 2 bytes × 1 channel.
    static constexpr double bytesPerSecond = 32000.0;

    // Half-open range of byte offsets from the start of a file.
    struct Range {
        qsizetype begin = 0;
        qsizetype end = 0;
        [[nodiscard]] qsizetype size() const { return end - begin; }
        bool operator==(const Range &) const = default;
    };

    // The body of the first chunk whose identifier is exactly "data", in a whole file's bytes.
    // A declared size that runs past the end is cut at the end; a size of 0 gives an empty range.
    // Absent when the bytes are not RIFF/WAVE or no complete "data" chunk header is found.
    [[nodiscard]] static std::optional<Range> dataRange(QByteArrayView file);

    // The length of the file's data range, 0 when it has none. Fails with the system's
    // description when the file cannot be opened or mapped into memory.
    [[nodiscard]] static Result<qint64, QString> dataByteCount(const QString &path);

    // One float per whole 16-bit sample of the data range (an odd last byte is ignored), scaled
    // by 1/32768 so that -32768 gives -1.0; empty when there is no data range. Fails like
    // dataByteCount.
    [[nodiscard]] static Result<std::vector<float>, QString> samples(const QString &path);
};

} // namespace tavrine
