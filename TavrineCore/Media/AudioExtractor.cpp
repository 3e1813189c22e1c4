#include "Media/AudioExtractor.h"

#include "Media/ProcessRunner.h"
#include "Media/WAVFile.h"
#include "Store/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cmath>
#include <fcntl.h>
#include <unistd.h>

namespace tavrine {

namespace {

QString absolute(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// Non-empty lines, whatever line breaks separate them; their content is not examined.
qsizetype countLines(const QString &text)
{
    qsizetype lines = 0;
    bool inLine = false;
    for (const QChar c : text) {
        if (isLineBreak(c)) {
            inLine = false;
        } else if (!inLine) {
            inLine = true;
            ++lines;
        }
    }
    return lines;
}

} // namespace

AudioExtractor::AudioExtractor(QString ffmpeg, QString ffprobe, double minimumSeconds)
    : m_ffmpeg(std::move(ffmpeg)), m_ffprobe(std::move(ffprobe)), m_minimumSeconds(minimumSeconds)
{
}

std::optional<double> AudioExtractor::probeDuration(const QString &file, const CancelToken &cancel) const
{
    const auto run = ProcessRunner::run(m_ffprobe,
                                        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                         QStringLiteral("format=duration"), QStringLiteral("-of"),
                                         QStringLiteral("csv=p=0"), absolute(file)},
                                        cancel);
    if (!run || run.value().status != 0)
        return std::nullopt;
    // The whole text must be one number: "N/A", an empty answer or two lines give nothing.
    // QString::toDouble follows C-locale rules whatever the user's locale.
    bool ok = false;
    const double seconds = QString::fromUtf8(run.value().standardOutput).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || !(seconds > 0))
        return std::nullopt;
    return seconds;
}

Result<std::optional<qsizetype>, ExtractionError> AudioExtractor::audioTrackCount(const QString &file,
                                                                                  const CancelToken &cancel) const
{
    const auto run = ProcessRunner::run(m_ffprobe,
                                        {QStringLiteral("-v"), QStringLiteral("error"),
                                         QStringLiteral("-select_streams"), QStringLiteral("a"),
                                         QStringLiteral("-show_entries"), QStringLiteral("stream=index"),
                                         QStringLiteral("-of"), QStringLiteral("csv=p=0"), absolute(file)},
                                        cancel);
    // Cancellation comes before any other outcome, also when it kept ffprobe from starting.
    if (cancel.stop_requested())
        return failure(ExtractionError::cancelled);
    if (!run || run.value().status != 0)
        return std::optional<qsizetype>();
    return std::optional(countLines(QString::fromUtf8(run.value().standardOutput)));
}

Result<ExtractedAudio, ExtractionError> AudioExtractor::extract(const QString &file, const QString &directory,
                                                                const CancelToken &cancel) const
{
    const auto tracks = audioTrackCount(file, cancel);
    if (!tracks)
        return failure(tracks.error());
    if (!tracks.value())
        return failure(ExtractionError::unreadable);
    if (*tracks.value() < 1)
        return failure(ExtractionError::noAudio);

    // A folder that cannot be made shows up as ffmpeg failing to write its output.
    const QDir outputDirectory(absolute(directory));
    (void)privatefiles::makeFolders(outputDirectory.absolutePath());
    const QString output = outputDirectory.absoluteFilePath(
        QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".wav"));
    // ffmpeg would give its output the umask's mode; made here first, the file keeps the
    // user's-only mode through ffmpeg's overwrite (-y).
    if (const int fd = ::open(QFile::encodeName(output).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              privatefiles::fileMode);
        fd >= 0)
        ::close(fd);

    const auto run = ProcessRunner::run(
        m_ffmpeg,
        {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
         QStringLiteral("-i"), absolute(file), QStringLiteral("-map"), QStringLiteral("0:a:0"), QStringLiteral("-vn"),
         QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-ar"), QStringLiteral("16000"),
         QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), QStringLiteral("-bitexact"), QStringLiteral("-f"),
         QStringLiteral("wav"), output},
        cancel);
    // Cancellation comes before any other outcome: a cancelled ffmpeg ends with a non-zero
    // status after SIGTERM, and one cancelled before it started never ran at all.
    if (cancel.stop_requested()) {
        QFile::remove(output);
        return failure(ExtractionError::cancelled);
    }
    if (!run) { // never started: only the empty file made above is there
        QFile::remove(output);
        return failure(ExtractionError::unreadable);
    }
    if (run.value().status != 0) {
        QFile::remove(output);
        return failure(ExtractionError::unreadable);
    }
    const auto bytes = WAVFile::dataByteCount(output);
    if (!bytes || bytes.value() <= 0) {
        QFile::remove(output);
        return failure(ExtractionError::unreadable);
    }
    const double seconds = double(bytes.value()) / WAVFile::bytesPerSecond;
    if (seconds < m_minimumSeconds) {
        QFile::remove(output);
        return failure(ExtractionError::tooShort);
    }
    return ExtractedAudio{output, seconds};
}

} // namespace tavrine
