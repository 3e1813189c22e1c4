#pragma once

#include "Store/EngineClock.h"
#include "Support/SystemLogSink.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

namespace tavrine {

// The system journal: each message with SYSLOG_IDENTIFIER = the application id and
// CATEGORY = "engine", at priority err or info. Where no journal is running, syslog(3) under
// the same identifier; where neither is, the mirror is lost and the log file is not affected.
class JournalSink final : public SystemLogSink {
public:
    void write(SystemLogLevel level, const QString &message) override;
};

// The engine's diary: one line per event, "<time> <INFO|ERRO> <message>\n", appended to
// tavrine.log in `directory` and rotated to tavrine.1.log when the next line would take a
// non-empty tavrine.log past `maxBytes`. The time is the clock's now in America/Sao_Paulo,
// ISO 8601 with whole seconds and the zone's offset (2025-03-09T14:05:09-03:00).
//
// Thread-safe: every write and every lastLines() runs under one lock, so lines never
// interleave and no reader sees a half-rotated pair. Writing never fails towards the caller:
// a line that cannot be written is lost and the caller goes on. Each line is one append to a
// file opened with O_APPEND, never truncated, and nothing is buffered, so a crash loses at
// most the line being written.
class EngineLog {
public:
    static constexpr const char *category = "engine";

    // Creates `directory` with its parents; a failure is ignored (later lines are lost until
    // the folder exists).
    EngineLog(const QString &directory, qint64 maxBytes, std::shared_ptr<const EngineClock> clock,
              std::shared_ptr<SystemLogSink> systemLog = std::make_shared<JournalSink>());
    EngineLog(const EngineLog &) = delete;
    EngineLog &operator=(const EngineLog &) = delete;

    // The identifier under which messages are filed in the system journal.
    [[nodiscard]] static QString subsystem();

    void info(const QString &message);
    void error(const QString &message);

    // The last `count` non-empty lines of tavrine.1.log followed by tavrine.log, oldest
    // first, without line feeds. A missing or unreadable file is skipped; a line that is not
    // valid UTF-8 (damaged on disk, or torn by a crash) is skipped alone.
    [[nodiscard]] QStringList lastLines(qsizetype count) const;

private:
    void write(SystemLogLevel level, QString message);
    void rotateIfNeeded(qint64 adding);
    void append(const QByteArray &line);
    [[nodiscard]] QString timestamp() const;

    const QString m_current;
    const QString m_previous;
    const qint64 m_maxBytes;
    const std::shared_ptr<const EngineClock> m_clock;
    const std::shared_ptr<SystemLogSink> m_systemLog;
    mutable std::mutex m_mutex;
};

} // namespace tavrine
