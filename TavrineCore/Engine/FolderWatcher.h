#pragma once

#include "Support/Cancellation.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace tavrine {

class WakeSignal;
class FolderEvents;

// Decides when a new recording in the watched folder has been completely written and hands it
// over, once. A background loop does all the work; inotify on the folder only wakes it early.
// Each pass lists the folder's direct entries and keeps the candidates: a supported extension
// (any letter case), not known, not hidden, a regular file (a symlink is not), born at or after
// `since` (birth time; where the file system keeps none, the status-change time). A `since`
// later than the real current time (a start chosen while the clock was ahead, the clock since
// put right) would hide every file born until then: each pass first brings it back by
// broughtBackSince() over the history's detection times, keeps that from then on, and says so
// through onSinceBroughtBack. A candidate
// whose size and modification time agree over three successive passes, and that no process
// holds open (or, when that cannot be told, whose snapshot has not changed for
// `fallbackStableTime`), is probed for its duration: at least `minimumSeconds` is handed over,
// less is dropped, and after `maxUnreadableChecks` probes without an answer the file is handed
// over without a duration. Every file the watcher has finished with becomes known and is never
// looked at again by this watcher. The watcher logs nothing and raises nothing.
//
// How the live engine uses it: on the main thread it builds one watcher per watching period,
// calls start() once, markKnown() for a file the user imports by hand, and stop() when watching
// ends; destroying the watcher (also without stop()) stops it and joins its threads. The
// hand-over function is called on the watcher's own thread, one candidate at a time, and must
// return quickly: the engine's only posts the candidate to the main thread (postToMain) and
// decides there whether it is new. A file marked known while its probe runs is still handed
// over by that pass, so the engine must ignore a candidate it already has. A `since` brought
// back is posted the same way, and the engine keeps it as its watch start.
//
// The destructor waits at most for the step the loop is in: a probe sees the watcher's
// cancellation (the extractor terminates ffprobe), an open-file scan takes milliseconds.
class FolderWatcher {
public:
    // One finished file.
    struct Candidate {
        QUrl url;                       // the file as the folder listing gave it
        std::optional<double> duration; // seconds; absent after maxUnreadableChecks failed probes
        QDateTime modified;             // content-modification time seen by the reporting pass, UTC

        bool operator==(const Candidate &) const = default;
    };

    // true: some process holds the file open; false: none; absent: cannot be told.
    using OpenTest = std::function<std::optional<bool>(const QString &path)>;
    // The file's duration in seconds, or absent when it cannot be read. Called on the watcher's
    // thread; `cancel` is stopped when the watcher stops.
    using Probe = std::function<std::optional<double>(const QString &path, const CancelToken &cancel)>;
    using Handover = std::function<void(const Candidate &)>;
    using SinceChange = std::function<void(const QDateTime &from, const QDateTime &to)>;

    // Fields in the order a designated initializer must name them.
    struct Parameters {
        QUrl folder;                                   // a local folder; kept in its standardized form
        QDateTime since;                               // files born before it are never considered
        QList<QUrl> known;                             // files never to consider (kept as standardized paths)
        std::chrono::milliseconds interval{5000};      // pause while some file is tracked
        std::chrono::milliseconds idleInterval{60000}; // pause while none is
        double minimumSeconds = 60;
        int maxUnreadableChecks = 12;
        std::chrono::milliseconds fallbackStableTime{40000};
        OpenTest isOpen; // empty: OpenFileCheck::isOpen
        Probe probe;
        Handover onStable;
        // Called on the watcher's thread, like onStable, each time a pass brings a future
        // `since` back, with the one it had and the one it keeps; must return quickly.
        SinceChange onSinceBroughtBack;
        // When the history's recordings were detected: where a future `since` comes back to.
        QList<QDateTime> detectedAt;
    };

    explicit FolderWatcher(Parameters parameters);
    ~FolderWatcher();
    FolderWatcher(const FolderWatcher &) = delete;
    FolderWatcher &operator=(const FolderWatcher &) = delete;

    // Starts the folder's event watch (when inotify is unavailable the loop just polls), then
    // the loop. Called once; a second call does nothing.
    void start();
    // Ends both; nothing is handed over from any later pass. A running probe sees the
    // cancellation; one that ended because of it counts as no attempt, and the pass ends there
    // (a file whose probe had already answered is still handed over). Returns at once; the loop
    // is joined by the destructor. Safe to call more than once and on a watcher never started.
    void stop();
    // Never consider this file again (any path with the same standardized form). Any thread.
    void markKnown(const QUrl &file);

    [[nodiscard]] const QUrl &folder() const { return m_folder; }

    // The path of a local file URL with "." and ".." segments resolved and repeated separators
    // removed: the form in which files are compared.
    [[nodiscard]] static QString standardizedPath(const QUrl &file);

    // How far before a moment a file created after it may say it was born: the kernel stamps
    // files from a coarse clock, and a loaded machine or another file system can lag further.
    // Far more than any such lag; the known files keep a file from being taken twice.
    static constexpr std::chrono::seconds birthTimeMargin{2};

    // Where a watch start found later than `now` comes back to. The clock was put right at
    // some unknown moment, and every recording born since bears a real time: the start must
    // not pass over any of them, nor reach so far back that the files already in the folder
    // when it was chosen come in. A detection time not later than `now` is a moment the clock
    // as it reads now has passed (detections made while it was ahead mostly lie ahead still),
    // so the newest one is the latest moment the engine knows to be real and past; with none,
    // the start of today. Never earlier than the start of the oldest day a recording may
    // still be sent for; then less birthTimeMargin. The engine (at start, at its clock check)
    // and the watcher's pass all use this one rule.
    [[nodiscard]] static QDateTime broughtBackSince(const QList<QDateTime> &detectedAt, const QDateTime &now);

private:
    struct LoopState;

    void loop(std::stop_token stop);
    void pass(LoopState &state, const std::stop_token &stop);
    [[nodiscard]] QList<QString> candidates(const QDateTime &since) const;
    [[nodiscard]] bool isKnown(const QString &path) const;

    const QUrl m_folder;
    const QString m_folderPath;
    const QDateTime m_since;
    const std::chrono::milliseconds m_interval;
    const std::chrono::milliseconds m_idleInterval;
    const double m_minimumSeconds;
    const int m_maxUnreadableChecks;
    const std::chrono::milliseconds m_fallbackStableTime;
    const OpenTest m_isOpen;
    const Probe m_probe;
    const Handover m_onStable;
    const SinceChange m_onSinceBroughtBack;
    const QList<QDateTime> m_detectedAt;

    mutable std::mutex m_knownLock;
    QSet<QString> m_known;

    const std::unique_ptr<WakeSignal> m_signal;
    std::unique_ptr<FolderEvents> m_events;
    std::jthread m_loop;
    bool m_started = false;
};

} // namespace tavrine
