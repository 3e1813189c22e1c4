#pragma once

#include "Model/Recording.h"
#include "Store/AppPaths.h"
#include "Store/EngineLog.h"
#include "Store/PersistedState.h"
#include "Support/Result.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace tavrine {

// The engine's state on disk between runs, in the data folder: the settings (state.json),
// the history (recordings.json, newest first) and one transcript per recording
// (transcripts/<id>.txt). Keeps no copy of the data: every call goes to disk.
//
// Every whole-file write is atomic (see writeFileAtomically): a reader, or the next start
// after a crash, finds the old file or the new one, never a part of either, and a failed
// write leaves the old file as it was. Errors are the description of the failure, naming the
// file; the caller logs them.
//
// Not thread-safe: the live engine uses it from the main thread, one call at a time.
class RecordingStore {
public:
    // The number of most recent recordings that a save always keeps.
    static constexpr qsizetype historyLimit = 100;

    // Creates the data folders; a failure is ignored (later writes report it). `log`, when
    // given, receives the one line the store writes: a history file that had to be set aside.
    explicit RecordingStore(AppPaths paths, std::shared_ptr<EngineLog> log = nullptr);

    [[nodiscard]] const AppPaths &paths() const { return m_paths; }

    // The saved state; the defaults of a fresh installation when state.json is missing,
    // unreadable or not in the stored form (silently, and the file is left as it is).
    [[nodiscard]] PersistedState loadState() const;
    [[nodiscard]] Result<void, QString> saveState(const PersistedState &state);

    // The history, newest first by detectedAt (equal times keep their order in the file),
    // with every record exactly as stored. Missing file: empty, silently. A file that exists
    // but cannot be read (no permission, an I/O error), or reads but is not a valid history,
    // is moved aside to recordings.corrupt-<seconds since 1970>.json (with "-1", "-2" … added
    // when that name is taken; an earlier set-aside file is never replaced), an ERRO line
    // names it, and the history starts empty. When an unreadable file cannot be moved aside,
    // every saveRecordings() fails, leaving it in place, until a later load succeeds.
    [[nodiscard]] QList<Recording> loadRecordings();

    // Sorts newest first, keeps the first `historyLimit` recordings and every recording whose
    // stage is not terminal, writes the kept list and then deletes the transcripts of the
    // dropped ones. Returns the kept list. On an error nothing has been deleted and
    // recordings.json is the previous one.
    [[nodiscard]] Result<QList<Recording>, QString> saveRecordings(QList<Recording> recordings);

    // The transcript, absent when the recording has none. An existing file that cannot be
    // read, or is not UTF-8, is an error.
    [[nodiscard]] Result<std::optional<QString>, QString> readTranscript(const QUuid &id) const;
    [[nodiscard]] Result<void, QString> writeTranscript(const QString &text, const QUuid &id);

private:
    // transcripts/<id>.txt with the id in lower case. Built only from a parsed identifier, so
    // no stored text can steer the path.
    [[nodiscard]] QString transcriptPath(const QUuid &id) const;
    void setAsideCorruptHistory(bool holdWhenStuck);

    AppPaths m_paths;
    std::shared_ptr<EngineLog> m_log;
    // recordings.json holds a history that could not be loaded nor set aside.
    bool m_historyHeld = false;
};

} // namespace tavrine
