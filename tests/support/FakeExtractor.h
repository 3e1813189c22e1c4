#pragma once

#include "Media/AudioExtracting.h"
#include "support/Gate.h"

#include <QHash>
#include <QStringList>

#include <mutex>

namespace tavrine::test {

// Writes a small file as the "WAV" of every extraction, so a test can see it removed. Safe to
// call from any thread.
class FakeExtractor final : public AudioExtracting {
public:
    mutable Gate gate{true};
    double seconds = 3599.75;

    // Fails the extraction of a file with this name.
    void failFor(const QString &fileName, ExtractionError error);
    // The names of the files it was asked to extract, in order.
    [[nodiscard]] QStringList extracted() const;
    // The paths of the WAV files it wrote.
    [[nodiscard]] QStringList written() const;

    [[nodiscard]] std::optional<double> probeDuration(const QString &file, const CancelToken &cancel) const override;
    [[nodiscard]] Result<ExtractedAudio, ExtractionError> extract(const QString &file, const QString &directory,
                                                                  const CancelToken &cancel) const override;

private:
    mutable std::mutex m_lock;
    mutable QStringList m_files;
    mutable QStringList m_written;
    QHash<QString, ExtractionError> m_errors;
};

} // namespace tavrine::test
