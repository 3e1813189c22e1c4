/*
 * Fakes audio extraction. Each call records the file name, waits at the gate, then either fails
 * with an error preset for that name or writes a four-byte "RIFF" file under an upper-case UUID
 * name and reports `seconds` as its duration. A mutex guards the recorded lists and error map and
 * is released around the gate wait, so queries and other calls proceed while one waits.
 */
#include "support/FakeExtractor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace tavrine::test {

void FakeExtractor::failFor(const QString &fileName, ExtractionError error)
{
    const std::lock_guard guard(m_lock);
    m_errors.insert(fileName, error);
}

QStringList FakeExtractor::extracted() const
{
    const std::lock_guard guard(m_lock);
    return m_files;
}

QStringList FakeExtractor::written() const
{
    const std::lock_guard guard(m_lock);
    return m_written;
}

std::optional<double> FakeExtractor::probeDuration(const QString &, const CancelToken &) const
{
    // A fixed value, independent of the file and of `seconds`.
    return 3599.75;
}

Result<ExtractedAudio, ExtractionError> FakeExtractor::extract(const QString &file, const QString &directory,
                                                               const CancelToken &cancel) const
{
    {
        const std::lock_guard guard(m_lock);
        m_files << QFileInfo(file).fileName();
    }
    // The file is already recorded as extracted even when the gate reports cancellation.
    if (!gate.pass(cancel))
        return failure(ExtractionError::cancelled);
    std::optional<ExtractionError> error;
    {
        const std::lock_guard guard(m_lock);
        // Looked up by file name alone, so the same name in different folders shares a failure.
        if (const auto it = m_errors.constFind(QFileInfo(file).fileName()); it != m_errors.constEnd())
            error = *it;
    }
    if (error)
        return failure(*error);
    QDir().mkpath(directory);
    const QString path = QDir(directory).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                                                  QStringLiteral(".wav"));
    QFile wav(path);
    if (!wav.open(QIODevice::WriteOnly) || wav.write("RIFF") != 4)
        return failure(ExtractionError::unreadable);
    {
        const std::lock_guard guard(m_lock);
        // A path is recorded only after its bytes were written.
        m_written << path;
    }
    return ExtractedAudio{path, seconds};
}

} // namespace tavrine::test
