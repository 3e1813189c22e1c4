#include "Store/RecordingStore.h"

#include "Model/RecordJson.h"
#include "Store/AtomicFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace tavrine {

namespace {

std::optional<QByteArray> readWholeFile(const QString &path, QString *error = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return bytes;
}

void sortNewestFirst(QList<Recording> &recordings)
{
    const auto newer = [](const Recording &a, const Recording &b) { return a.detectedAt > b.detectedAt; };
    // A saved history is sorted already: then a look is all it costs.
    if (!std::is_sorted(recordings.cbegin(), recordings.cend(), newer))
        std::stable_sort(recordings.begin(), recordings.end(), newer);
}

enum class MoveResult { Moved, TargetExists, Failed };

// Moves `from` to `to` unless `to` exists; never replaces it, also against another process.
MoveResult moveWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return MoveResult::Moved;
    if (errno == EEXIST)
        return MoveResult::TargetExists;
    if (errno != EINVAL && errno != ENOSYS)
        return MoveResult::Failed;
    // A file system without RENAME_NOREPLACE: link() refuses an existing name just the same.
    if (::link(source.constData(), target.constData()) != 0)
        return errno == EEXIST ? MoveResult::TargetExists : MoveResult::Failed;
    ::unlink(source.constData());
    return MoveResult::Moved;
}

} // namespace

RecordingStore::RecordingStore(AppPaths paths, std::shared_ptr<EngineLog> log)
    : m_paths(std::move(paths)), m_log(std::move(log))
{
    (void)m_paths.createDirectories();
}

PersistedState RecordingStore::loadState() const
{
    const auto bytes = readWholeFile(m_paths.stateFile());
    if (!bytes)
        return {};
    auto state = decodeState(*bytes);
    return state ? std::move(state).value() : PersistedState();
}

Result<void, QString> RecordingStore::saveState(const PersistedState &state)
{
    const auto bytes = encodeState(state);
    if (!bytes)
        return failure(QStringLiteral("%1: %2").arg(m_paths.stateFile(), bytes.error().description));
    return writeFileAtomically(m_paths.stateFile(), bytes.value());
}

QList<Recording> RecordingStore::loadRecordings()
{
    const QString path = m_paths.recordingsFile();
    const auto bytes = readWholeFile(path);
    if (!bytes) {
        // Missing: a fresh history. Present but unreadable (no permission, an I/O error): the
        // history is in there, so it is set aside like a corrupt one, never saved over.
        const QFileInfo entry(path);
        if (entry.exists() || entry.isSymLink())
            setAsideCorruptHistory(/*holdWhenStuck=*/true);
        else
            m_historyHeld = false;
        return {};
    }
    auto recordings = decodeRecordings(*bytes);
    if (!recordings) {
        setAsideCorruptHistory(/*holdWhenStuck=*/false);
        return {};
    }
    m_historyHeld = false;
    QList<Recording> list = std::move(recordings).value();
    sortNewestFirst(list);
    return list;
}

void RecordingStore::setAsideCorruptHistory(bool holdWhenStuck)
{
    // The system's time, not the engine's clock: the name only has to be unique and tell a
    // person when it happened.
    const QString stem = QStringLiteral("recordings.corrupt-%1").arg(QDateTime::currentSecsSinceEpoch());
    QString name;
    for (int attempt = 0;; ++attempt) {
        name = attempt == 0 ? stem + QStringLiteral(".json") : QStringLiteral("%1-%2.json").arg(stem).arg(attempt);
        const MoveResult result = moveWithoutReplacing(m_paths.recordingsFile(), m_paths.root() + name);
        // A thousand set-asides in one second means something else is wrong; give up.
        if (result != MoveResult::TargetExists || attempt >= 1000) {
            // An unreadable history that could not be moved out of the way may well be whole:
            // saves leave it alone until a load succeeds. (A corrupt one is saved over.)
            m_historyHeld = holdWhenStuck && result != MoveResult::Moved;
            break;
        }
    }
    if (m_log)
        m_log->error(QStringLiteral("recordings.json ilegível; separado em ") + name);
}

Result<QList<Recording>, QString> RecordingStore::saveRecordings(QList<Recording> recordings)
{
    sortNewestFirst(recordings);
    QList<Recording> kept;
    QList<QUuid> dropped;
    kept.reserve(std::min(recordings.size(), historyLimit));
    for (qsizetype position = 0; position < recordings.size(); ++position) {
        Recording &recording = recordings[position];
        if (position < historyLimit || !recording.stage().isTerminal())
            kept.append(std::move(recording));
        else
            dropped.append(recording.id);
    }

    if (m_historyHeld) {
        return failure(QStringLiteral("%1: the file could not be read or set aside; it is kept as it is")
                           .arg(m_paths.recordingsFile()));
    }
    const auto bytes = encodeRecordings(kept);
    if (!bytes)
        return failure(QStringLiteral("%1: %2").arg(m_paths.recordingsFile(), bytes.error().description));
    if (auto written = writeFileAtomically(m_paths.recordingsFile(), bytes.value()); !written)
        return failure(written.error());
    for (const QUuid &id : dropped)
        QFile::remove(transcriptPath(id));
    return kept;
}

Result<std::optional<QString>, QString> RecordingStore::readTranscript(const QUuid &id) const
{
    const QString path = transcriptPath(id);
    if (!QFileInfo::exists(path))
        return std::optional<QString>();
    QString error;
    const auto bytes = readWholeFile(path, &error);
    if (!bytes)
        return failure(error);
    // Keep a leading byte-order mark: the text comes back exactly as it was written.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(*bytes);
    if (decoder.hasError())
        return failure(QStringLiteral("%1: not valid UTF-8 text").arg(path));
    return std::optional<QString>(std::move(text));
}

Result<void, QString> RecordingStore::writeTranscript(const QString &text, const QUuid &id)
{
    return writeFileAtomically(transcriptPath(id), text.toUtf8());
}

QString RecordingStore::transcriptPath(const QUuid &id) const
{
    return m_paths.transcripts() + id.toString(QUuid::WithoutBraces).toLower() + QStringLiteral(".txt");
}

} // namespace tavrine
