/*
 * Turns files that appear in the chosen recordings folder into recordings. restartWatcher replaces
 * any running FolderWatcher with one built from the settings' folder, the watch start kept in the
 * engine's state, and the file URLs and detection times of every recording. The watcher's reports
 * come back to the main thread through queued calls. handleDetected drops a file that is already
 * recorded or is a re-muxed copy of a recent one, then builds a new Recording, and insert saves it
 * and prompts the transcription worker.
 */
#include "Engine/LiveEngine.h"

#include "Engine/LiveEngineParts.h"
#include "Media/AudioExtracting.h"
#include "Store/EngineLog.h"
#include "Support/MainThread.h"

#include <QFileInfo>
#include <QPointer>

namespace tavrine {

namespace {

constexpr double minimumSeconds = 60;
constexpr int maxUnreadableChecks = 12;
constexpr std::chrono::seconds fallbackStableTime{40};
constexpr qint64 remuxWindowSeconds = 1800;

} // namespace

void LiveEngine::restartWatcher()
{
    // The old watcher is stopped and dropped first, so each return below leaves no watcher
    // running.
    if (m_watcher) {
        m_watcher->stop();
        m_watcher.reset();
    }
    const std::optional<QUrl> &folder = settings().recordingsFolder;
    if (m_started)
        (void)bringWatchStartBack();
    if (!m_started || !isSetupComplete() || !folder || !m_state.watchStartedAt)
        return;

    QList<QUrl> known;
    QList<QDateTime> detectedAt;
    known.reserve(recordings().size());
    detectedAt.reserve(recordings().size());
    // Every recording goes to the watcher with its detection time, whatever its stage.
    for (const Recording &r : recordings()) {
        known << r.fileURL;
        detectedAt << r.detectedAt;
    }

    const QPointer<LiveEngine> self(this);
    m_watcher = std::make_unique<FolderWatcher>(FolderWatcher::Parameters{
        .folder = *folder,
        .since = *m_state.watchStartedAt,
        .known = known,
        .interval = m_deps.watcherInterval,
        .idleInterval = m_deps.watcherIdleInterval,
        .minimumSeconds = minimumSeconds,
        .maxUnreadableChecks = maxUnreadableChecks,
        .fallbackStableTime = fallbackStableTime,
        .isOpen = {},
        .probe = [extractor = m_deps.extractor](
                     const QString &path, const CancelToken &cancel) { return extractor->probeDuration(path, cancel); },
        .onStable =
            [self](const FolderWatcher::Candidate &candidate) {
                // The candidate is copied into the queued call, which runs only while the engine
                // still exists.
                postToMain(self, [candidate](LiveEngine &e) { e.handleDetected(candidate); });
            },
        // The clock was put right while watching: the watcher has already moved its start back
        // by the engine's own rule. A report whose start is no longer the engine's (a new
        // folder, or the engine's clock check came first) is stale.
        .onSinceBroughtBack =
            [self](const QDateTime &from, const QDateTime &to) {
                postToMain(self, [from, to](LiveEngine &e) {
                    if (e.m_started && e.m_state.watchStartedAt == from)
                        e.moveWatchStart(to);
                });
            },
        .detectedAt = detectedAt,
    });
    m_watcher->start();

    QString name = QFileInfo(FolderWatcher::standardizedPath(*folder)).fileName();
    m_log->info(QStringLiteral("vigiando a pasta ") + name);
}

void LiveEngine::handleDetected(const FolderWatcher::Candidate &candidate)
{
    const QUrl url = standardized(candidate.url);
    const QString fileName = QFileInfo(url.path()).fileName();

    // A file already recorded, in any stage, is never added twice. The comparison uses
    // standardized URLs, so a path with "." or ".." segments matches its plain form.
    for (const Recording &r : recordings()) {
        if (standardized(r.fileURL) == url)
            return;
    }

    // A screen recorder that re-muxes a recording saves a second copy under another container
    // extension; that copy is not transcribed a second time.
    const QString base = withoutExtension(url.path());
    const QDateTime now = m_deps.clock->now();
    // Example: a.mkv is detected at 10:00 and a.mp4 is reported at 10:20. They share the base, and
    // 1200 s is within the 1800 s window, so a.mp4 is dropped; reported at 10:31 (1860 s) it
    // becomes a recording. A failed earlier copy never suppresses the new one.
    for (const Recording &r : recordings()) {
        if (withoutExtension(standardized(r.fileURL).path()) != base)
            continue;
        if (r.detectedAt.secsTo(now) > remuxWindowSeconds)
            continue;
        if (r.transcription.is<TranscriptionState::Failed>())
            continue;
        m_log->info(fileName + QStringLiteral(" é outra versão de ") + r.fileName() +
                    QStringLiteral(" (remux do OBS); ignorado"));
        return;
    }

    // A candidate without a probed duration is filed as already failed (unreadable), so the worker
    // never picks it up.
    const Recording recording{
        .id = QUuid::createUuid(),
        .submissionID = QUuid::createUuid(),
        .fileURL = url,
        .detectedAt = now,
        .recordedAt = candidate.modified,
        .day = clampedDay(candidate.modified),
        .audioSeconds = candidate.duration,
        .title = TitleState::Pending{},
        .transcription = candidate.duration
                             ? TranscriptionState(TranscriptionState::Queued{})
                             : TranscriptionState(TranscriptionState::Failed{TranscriptionFailure::unreadable}),
        .submission = SubmissionState::Waiting{},
    };
    insert(recording);
    m_log->info(QStringLiteral("gravação detectada: ") + fileName);
}

// Keeps the day of the modification time only if it is one of the submission days allowed relative
// to today; any other date is filed under today.
LocalDay LiveEngine::clampedDay(const QDateTime &date) const
{
    const LocalDay day = LocalDay::fromDate(date);
    if (LocalDay::allowedSubmissionDays(today()).contains(day))
        return day;
    return today();
}

void LiveEngine::insert(const Recording &recording)
{
    // The recording is saved before the worker is prompted. pumpTranscriptions itself does nothing
    // unless the engine is started, no worker runs and the model is ready.
    insertRecording(recording);
    persist();
    pumpTranscriptions();
}

} // namespace tavrine
