#pragma once

#include "Engine/EngineDependencies.h"
#include "Engine/FolderWatcher.h"
#include "Engine/TavrineEngine.h"
#include "Store/PersistedState.h"
#include "Support/Cancellation.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace tavrine {

class EngineLog;
class RecordingStore;
class SpeechTranscriber;
class SubmissionQueue;

// The real engine: owns every piece of mutable state on the main thread and drives each
// recording from detection to delivery. It watches the recordings folder, transcribes one
// recording at a time (oldest first), and hands each recording with a title and a transcript
// to the submission queue; every change of a recording is saved at once, except the passing
// states of a transcription (extracting, progress), which a reload puts back to queued.
//
// Threading: every member is called on the main thread, whose event loop must run. Probing,
// extraction, recognition and the model download run on threads of their own and report back
// through queued calls that hold the engine weakly; a report for a destroyed engine is
// dropped. Cancelling a job or a download never waits: the work notices its cancellation and
// its late report is ignored.
//
// One engine per data folder: open() takes an exclusive kernel lock (flock) on a lock file
// there, held until the engine is destroyed (a killed process releases it with its last
// descriptor), and refuses while another engine, of this process or another, holds it.
//
// Destruction stops everything like stop() (without saving: what stop() would save is put
// right by the next load) and joins the engine's threads. That includes waiting for a
// cancelled recognition to notice its cancellation, which with the production model can take
// one encoder pass (seconds); the application's quit path calls stop() and exits without
// destroying a running engine.
class LiveEngine final : public TavrineEngine {
    Q_OBJECT

public:
    // Another live engine holds the data folder.
    struct DataFolderInUse {
        QString lockFile;
        bool operator==(const DataFolderInUse &) const = default;
    };

    // The data folder's lock file, the one kernel lock per data folder.
    [[nodiscard]] static QString lockFile(const AppPaths &paths);

    // Builds the engine over the bundle's data folder, in this order: creates the folders,
    // takes the lock, empties the temporary folder, opens the log, loads the settings (a
    // stored server address the engine would refuse is logged and replaced by the default, in
    // memory), asks whether the model is installed, loads the history with every interrupted
    // state reset (extracting and transcribing go back to queued, sending to waiting), saves
    // the history and logs the start. Starts nothing that runs by itself. Refused, having
    // touched nothing but the folders, while another engine holds the data folder. A lock file
    // that cannot be opened or locked for another reason does not stop the engine.
    [[nodiscard]] static Result<std::unique_ptr<LiveEngine>, DataFolderInUse> open(EngineDependencies dependencies);

    ~LiveEngine() override;

    // The calendar day of the clock's current time, afresh on every read; never notified.
    [[nodiscard]] LocalDay today() const override;

    // Starts the network monitor, applies the setup (login item, folder watcher, transcription
    // worker) and offers every recording that is ready to be sent to the submission queue.
    // Acts only when not started; after stop() it acts exactly as the first time.
    //
    // A wrong clock must not cost a delivery: at start, and whenever the engine's day has
    // changed (either way) at one of its checks every 15 minutes of the clock, a recording
    // that was set aside as dayOutOfRange and whose day is allowed again goes back to waiting,
    // with its submission id, and is offered again. A watch start later than now (a folder
    // chosen while the clock was ahead) is brought back to now at start and at each check.
    void start();
    // Stops the watcher, the network monitor, the worker, the current job (its recording goes
    // back to queued unless its transcript is done) and every submission; saves the history.
    void stop();
    [[nodiscard]] bool isStarted() const { return m_started; }

    // ---- Commands (see TavrineEngine)

    // Downloads the model unless a download runs or the model is downloading, being verified
    // or ready (then the future is finished at once). Reports are published in the order the download made them; a
    // success makes the model ready, queues again every recording that failed for want of the
    // model and re-applies the setup.
    QFuture<void> downloadModel() override;
    Result<void, TitleError> submitTitle(const QString &title, const LocalDay &day, const QUuid &id) override;
    Result<void, TitleError> editTitle(const QString &title, const LocalDay &day, const QUuid &id) override;
    void ignore(const QUuid &id) override;
    Result<QUuid, ImportError> importFile(const QUrl &file) override;
    void retry(const QUuid &id) override;
    void updateSettings(const std::function<void(EngineSettings &)> &change) override;
    // Reads the file on the main thread: the future is finished when returned.
    QFuture<TranscriptResult> transcript(const QUuid &id) override;
    QString diagnostics() override;

    // ---- Shared with the engine's own parts; public for their tests

    // The form in which a reloaded recording re-enters the engine: extracting and
    // transcribing become queued, sending becomes waiting; nothing else changes.
    [[nodiscard]] static Recording recovered(Recording recording);
    // Removes every item directly inside the folder, hidden ones and folders included;
    // failures are ignored.
    static void clearTemporary(const QString &folder);
    // The calendar day of `date` when it is an allowed submission day today, else today.
    [[nodiscard]] LocalDay clampedDay(const QDateTime &date) const;
    // Publishes a transcription progress report for a recording that is transcribing, when it
    // is at least one hundredth above the published value or is the final 1.
    void reportProgress(const QUuid &id, double fraction);
    // What the worker takes next: the oldest queued recording that is not ignored.
    [[nodiscard]] std::optional<QUuid> nextQueued() const;
    // Takes one finished file from the folder watcher: nothing for a file already in the
    // history or for another container of a recording detected in the last 30 minutes (a
    // recorder's re-mux), else a new recording at the head of the history.
    void handleDetected(const FolderWatcher::Candidate &candidate);

private:
    struct Job;
    struct Worker;
    struct Download;
    class Threads;

    LiveEngine(EngineDependencies dependencies, int lockDescriptor);

    // Lifecycle (LiveEngine.cpp)
    void mutate(const QUuid &id, const std::function<void(Recording &)> &change);
    void persist();
    void trySubmit(const QUuid &id);
    void setupMayHaveChanged();
    void setOnline(bool online);
    void saveState();
    void enableLoginItemIfWanted();
    void scheduleClockCheck();
    void checkClock();
    QList<QUuid> resumeDaysAllowedAgain();
    // A watch start later than the clock's now comes back by FolderWatcher::broughtBackSince()
    // over the history's detection times, saved and logged; true when it moved.
    bool bringWatchStartBack();
    void moveWatchStart(const QDateTime &to);

    // Intake (LiveEngineIntake.cpp)
    void restartWatcher();
    void insert(const Recording &recording);

    // Worker (LiveEngineWorker.cpp)
    void pumpTranscriptions();
    void workerPass(const std::shared_ptr<Worker> &worker);
    void jobEnded(const std::shared_ptr<Worker> &worker, const std::shared_ptr<Job> &job);
    void transcribe(const std::shared_ptr<Job> &job);
    void extracted(const std::shared_ptr<Job> &job, const QString &wavPath, double seconds);
    void transcribed(const std::shared_ptr<Job> &job, const QString &text);
    void finishJob(const std::shared_ptr<Job> &job);
    void fail(const QUuid &id, TranscriptionFailure failure);
    std::shared_ptr<SpeechTranscriber> activeTranscriber();

    // Commands (LiveEngineCommands.cpp)
    void applyDownloadReport(const std::shared_ptr<Download> &download, const ModelState &report);
    void downloadEnded(const std::shared_ptr<Download> &download, std::optional<ModelFailure> failure);

    const EngineDependencies m_deps;
    const int m_lockDescriptor; // -1 when the lock could not be taken for a reason other than another engine
    const std::shared_ptr<EngineLog> m_log;
    const std::unique_ptr<RecordingStore> m_store;
    PersistedState m_state;
    std::unique_ptr<SubmissionQueue> m_queue;
    std::unique_ptr<FolderWatcher> m_watcher;
    std::shared_ptr<Worker> m_worker;
    std::shared_ptr<Job> m_currentJob;
    std::shared_ptr<SpeechTranscriber> m_transcriber;
    std::shared_ptr<Download> m_download;
    quint64 m_lastJobSerial = 0;
    // The wait for the next clock check while started.
    std::shared_ptr<CancelSource> m_clockCheck;
    bool m_started = false;
    bool m_networkStarted = false;
    // Declared last: destroyed (joined) first, while everything the threads report to exists.
    std::unique_ptr<Threads> m_threads;
};

} // namespace tavrine
