/*
 * Writes each engine message as a timestamped line to a log file and mirrors it to the system
 * journal, falling back to syslog when the journal refuses it. write() flattens the message,
 * mirrors it, stamps it, rotates the file when the line would overflow it, then appends.
 * lastLines() reads both files back. Both run under m_mutex, so reading and rotation never overlap
 * a write.
 */
#include "Store/EngineLog.h"

#include "Model/LocalDay.h"
#include "Store/PrivateFiles.h"
#include "TavrineBuildInfo.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <syslog.h>
#include <systemd/sd-journal.h>
#include <unistd.h>

namespace tavrine {

namespace {

// The non-empty pieces of `bytes` between line feeds, in order.
void splitLines(QByteArrayView bytes, std::vector<QByteArrayView> &into)
{
    // For "a\n\nb\n" this yields "a" and "b": the empty piece is skipped, and the loop stops once
    // start passes the final feed.
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        if (end > start)
            into.push_back(bytes.sliced(start, end - start));
        start = end + 1;
    }
}

} // namespace

void JournalSink::write(SystemLogLevel level, const QString &message)
{
    const QByteArray text = message.toUtf8();
    const int priority = level == SystemLogLevel::Error ? LOG_ERR : LOG_INFO;
    // A negative return means the journal did not take the entry; only then is syslog used.
    const int sent = sd_journal_send("MESSAGE=%s", text.constData(), "PRIORITY=%i", priority, "SYSLOG_IDENTIFIER=%s",
                                     build::applicationId, "CATEGORY=%s", EngineLog::category, nullptr);
    if (sent < 0) {
        static std::once_flag opened;
        std::call_once(opened, [] { ::openlog(build::applicationId, LOG_PID, LOG_USER); });
        ::syslog(priority, "%s", text.constData());
    }
}

EngineLog::EngineLog(const QString &directory, qint64 maxBytes, std::shared_ptr<const EngineClock> clock,
                     std::shared_ptr<SystemLogSink> systemLog)
    : m_current(QDir(directory).filePath(QStringLiteral("tavrine.log"))),
      m_previous(QDir(directory).filePath(QStringLiteral("tavrine.1.log"))), m_maxBytes(maxBytes),
      m_clock(std::move(clock)), m_systemLog(std::move(systemLog))
{
    Q_ASSERT(m_clock);
    (void)privatefiles::makeFolders(directory);
}

QString EngineLog::subsystem()
{
    return QString::fromLatin1(build::applicationId);
}

void EngineLog::info(const QString &message)
{
    write(SystemLogLevel::Info, message);
}

void EngineLog::error(const QString &message)
{
    write(SystemLogLevel::Error, message);
}

void EngineLog::write(SystemLogLevel level, QString message)
{
    // Line feeds become spaces so one message stays one line; lastLines() splits on line feeds and
    // would otherwise return it in pieces.
    message.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The lock spans the mirror, the rotation check and the append, so threads never interleave
    // lines or rotate twice for one overflow.
    std::lock_guard lock(m_mutex);
    if (m_systemLog)
        m_systemLog->write(level, message);
    QByteArray line = timestamp().toUtf8();
    line += level == SystemLogLevel::Error ? " ERRO " : " INFO ";
    line += message.toUtf8();
    line += '\n';
    rotateIfNeeded(line.size());
    append(line);
}

QString EngineLog::timestamp() const
{
    const QDateTime local = m_clock->now().toTimeZone(LocalDay::timeZone());
    QString text = local.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    // The offset is in seconds: -10800 gives 180 minutes, written "-03:00", and 19800 gives
    // "+05:30". A zero offset is written "Z".
    const int offset = local.offsetFromUtc();
    if (offset == 0)
        return text + QLatin1Char('Z');
    const int minutes = std::abs(offset) / 60;
    text += QLatin1Char(offset < 0 ? '-' : '+');
    text += QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return text;
}

void EngineLog::rotateIfNeeded(qint64 adding)
{
    const QByteArray current = QFile::encodeName(m_current);
    struct stat status {};
    // A missing tavrine.log has nothing to rotate; append() creates it.
    if (::stat(current.constData(), &status) != 0)
        return;
    const qint64 size = status.st_size;
    // With maxBytes 1000, a 990-byte file and a 20-byte line exceed the limit, so the file is
    // renamed. The size > 0 test lets a line longer than maxBytes land in an empty file instead of
    // rotating it.
    if (size > 0 && size + adding > m_maxBytes) {
        // rename() replaces the previous file in one step; a failure leaves the current file
        // in place and the line is appended to it.
        ::rename(current.constData(), QFile::encodeName(m_previous).constData());
    }
}

void EngineLog::append(const QByteArray &line)
{
    // The file is opened per line, so a rename by rotateIfNeeded takes effect on the next write.
    const int fd = ::open(QFile::encodeName(m_current).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC,
                          privatefiles::fileMode);
    if (fd < 0)
        return;
    const char *data = line.constData();
    qsizetype left = line.size();
    // A short write advances past what was taken; EINTR retries, and any other error drops the
    // rest of the line.
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        data += written;
        left -= written;
    }
    ::close(fd);
}

QStringList EngineLog::lastLines(qsizetype count) const
{
    QStringList result;
    if (count <= 0)
        return result;
    std::lock_guard lock(m_mutex);
    QByteArray contents[2];
    std::vector<QByteArrayView> lines;
    // Each file is split on its own: a line torn at the end of the previous file must not
    // swallow the first line of the current one.
    const QString files[2] = {m_previous, m_current};
    // The previous file is read first, so the combined list runs oldest to newest.
    for (int i = 0; i < 2; ++i) {
        QFile file(files[i]);
        if (file.open(QIODevice::ReadOnly))
            contents[i] = file.readAll();
        splitLines(contents[i], lines);
    }
    // Walking back from the newest stops once count lines are kept; a line skipped for bad UTF-8
    // does not count.
    for (auto it = lines.rbegin(); it != lines.rend() && result.size() < count; ++it) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder(*it);
        if (!decoder.hasError())
            result.append(std::move(text));
    }
    std::reverse(result.begin(), result.end());
    return result;
}

} // namespace tavrine
