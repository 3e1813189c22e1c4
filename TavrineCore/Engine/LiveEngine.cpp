#include "Engine/LiveEngine.h"

#include "Engine/LiveEngineParts.h"
#include "Engine/LiveEngineThreads.h"
#include "Engine/LoginItem.h"
#include "Engine/NetworkMonitor.h"
#include "Engine/SubmissionQueue.h"
#include "Engine/SubmissionTransport.h"
#include "Media/ModelProviding.h"
#include "Store/EngineLog.h"
#include "Store/PrivateFiles.h"
#include "Store/RecordingStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tavrine {

namespace {

// How often the engine looks at its clock for recordings whose day is allowed again or a
// watch start in the future. A clock that jumps (set right by hand or by the network, a
// machine woken from sleep) gives no midnight to wait for, so the check runs on a fixed
// period instead.
constexpr std::chrono::minutes clockCheckInterval{15};

// The outcome of taking the data folder's lock: the held descriptor; -1 with the reason when
// the lock file cannot be opened or locked for a reason other than another holder (ENOLCK on
// a network home, for one); absent when another engine holds it.
struct LockTaken {
    int descriptor = -1;
    int error = 0;
};

std::optional<LockTaken> takeLock(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return LockTaken{-1, errno};
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0)
        return LockTaken{fd, 0};
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK)
        return std::nullopt;
    return LockTaken{-1, error};
}

} // namespace

QString LiveEngine::lockFile(const AppPaths &paths)
{
    return paths.root() + QStringLiteral("engine.lock");
}

Result<std::unique_ptr<LiveEngine>, LiveEngine::DataFolderInUse> LiveEngine::open(EngineDependencies dependencies)
{
    // A failure is not logged: later reads and writes fail one by one where they happen.
    (void)dependencies.paths.createDirectories();
    // A data folder made by an earlier version (0755 folders, 0644 files) is made private now.
    privatefiles::restrictToOwner(dependencies.paths.root());
    const QString lock = lockFile(dependencies.paths);
    const std::optional<LockTaken> taken = takeLock(lock);
    if (!taken)
        return failure(DataFolderInUse{lock});
    // Whatever a previous run left half-done in the temporary folder (a WAV of an interrupted
    // extraction) is of no use to anyone, and the lock keeps every other engine out of it.
    clearTemporary(dependencies.paths.temporary());
    auto engine = std::unique_ptr<LiveEngine>(new LiveEngine(std::move(dependencies), taken->descriptor));
    // Without the lock the engine still runs, as it would without its folders: refusing to
    // start would leave the user with nothing on a home folder that cannot lock. Nothing then
    // keeps a second engine out, so the log says so.
    if (taken->descriptor < 0) {
        engine->m_log->error(QStringLiteral("não foi possível travar a pasta de dados (%1); seguindo sem trava")
                                 .arg(QString::fromLocal8Bit(std::strerror(taken->error))));
    }
    return engine;
}

LiveEngine::LiveEngine(EngineDependencies dependencies, int lockDescriptor)
    : m_deps(std::move(dependencies)), m_lockDescriptor(lockDescriptor),
      m_log(std::make_shared<EngineLog>(m_deps.paths.logs(), m_deps.logMaxBytes, m_deps.clock, m_deps.systemLog)),
      m_store(std::make_unique<RecordingStore>(m_deps.paths, m_log)), m_threads(std::make_unique<Threads>())
{
    m_state = m_store->loadState();
    if (!EngineSettings::isAllowedServerURL(m_state.settings.serverURL)) {
        // state.json was edited by hand or written by another build: never post to an address
        // the settings would refuse. The default is saved with the next settings change.
        m_log->error(QStringLiteral("endereço do servidor recusado (só https ou http local)"));
        m_state.settings.serverURL = EngineSettings::productionServerURL();
    }
    setSettings(m_state.settings);
    setModel(m_deps.model->isInstalled() ? ModelState(ModelState::Ready{}) : ModelState(ModelState::NotDownloaded{}));

    QList<Recording> loaded = m_store->loadRecordings();
    for (Recording &r : loaded)
        r = recovered(std::move(r));
    setRecordings(loaded);

    m_queue = std::make_unique<SubmissionQueue>([this] { return m_deps.makeTransport(settings().serverURL); },
                                                m_deps.clock, m_log,
                                                [this](const QUuid &id, const SubmissionState &state) {
                                                    mutate(id, [&](Recording &r) { r.submission = state; });
                                                    persist();
                                                });

    persist();
    m_log->info(QStringLiteral("motor iniciado com %1 gravações no histórico").arg(recordings().size()));
}

LiveEngine::~LiveEngine()
{
    m_started = false;
    if (m_clockCheck)
        m_clockCheck->request_stop();
    m_watcher.reset(); // stops and joins the watcher's threads
    if (m_networkStarted)
        m_deps.network->stop();
    if (m_worker)
        m_worker->cancelled = true;
    if (m_currentJob)
        m_currentJob->cancel.request_stop();
    if (m_download)
        m_download->cancel.request_stop();
    m_queue.reset();
    m_threads->joinAll();
    // The jobs' late reports are dropped with the engine, so their WAV files are removed here,
    // while the lock still keeps every other engine out of the folder.
    clearTemporary(m_deps.paths.temporary());
    if (m_currentJob)
        m_currentJob->activity.reset();
    // The download's result would arrive for an engine that is gone: its future ends here,
    // cancelled.
    if (m_download) {
        m_download->promise.future().cancel();
        m_download->promise.finish();
    }
    if (m_lockDescriptor >= 0)
        ::close(m_lockDescriptor);
}

LocalDay LiveEngine::today() const
{
    return LocalDay::fromDate(m_deps.clock->now());
}

Recording LiveEngine::recovered(Recording recording)
{
    if (recording.transcription.is<TranscriptionState::Extracting>() ||
        recording.transcription.is<TranscriptionState::Transcribing>())
        recording.transcription = TranscriptionState::Queued{};
    if (recording.submission.is<SubmissionState::Sending>())
        recording.submission = SubmissionState::Waiting{};
    return recording;
}

void LiveEngine::clearTemporary(const QString &folder)
{
    const QDir dir(folder);
    const QFileInfoList items = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &item : items) {
        // A link is removed itself; its target, wherever it is, is left alone.
        if (item.isDir() && !item.isSymLink())
            QDir(item.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(item.absoluteFilePath());
    }
}

void LiveEngine::start()
{
    if (m_started)
        return;
    m_started = true;

    QPointer<LiveEngine> self(this);
    m_deps.network->start([self](bool online) { postToMain(self, [online](LiveEngine &e) { e.setOnline(online); }); });
    m_networkStarted = true;

    setupMayHaveChanged();

    (void)resumeDaysAllowedAgain(); // offered with the others just below
    QList<QUuid> ids;
    for (const Recording &r : recordings())
        ids << r.id;
    for (const QUuid &id : std::as_const(ids))
        trySubmit(id);

    scheduleClockCheck();
}

void LiveEngine::scheduleClockCheck()
{
    if (m_clockCheck)
        m_clockCheck->request_stop();
    auto source = std::make_shared<CancelSource>();
    m_clockCheck = source;
    m_deps.clock->sleep(clockCheckInterval, source->get_token(), this, [this, source](SleepOutcome outcome) {
        if (outcome == SleepOutcome::Cancelled || m_clockCheck != source || !m_started)
            return;
        checkClock();
        scheduleClockCheck();
    });
}

void LiveEngine::checkClock()
{
    if (bringWatchStartBack())
        restartWatcher();
    // Whatever the day of the previous check: a clock that was wrong and put right within one
    // day leaves the day unchanged, and a recording it set aside is allowed again all the same.
    for (const QUuid &id : resumeDaysAllowedAgain())
        trySubmit(id);
}

QList<QUuid> LiveEngine::resumeDaysAllowedAgain()
{
    // Such a recording was set aside by the local check alone, before any request: its day is
    // allowed again only because the clock was wrong then (ahead, or behind for a day "after
    // today"). One whose week has really passed never comes back here.
    const QList<LocalDay> allowed = LocalDay::allowedSubmissionDays(today());
    QList<QUuid> resumed;
    for (const Recording &r : recordings()) {
        const auto *attention = r.submission.as<SubmissionState::NeedsAttention>();
        if (attention && attention->reason.is<AttentionReason::DayOutOfRange>() && allowed.contains(r.day))
            resumed << r.id;
    }
    for (const QUuid &id : std::as_const(resumed)) {
        mutate(id, [](Recording &r) { r.submission = SubmissionState::Waiting{}; });
        m_log->info(QStringLiteral("data válida de novo; envio retomado: ") + recording(id)->fileName());
    }
    if (!resumed.isEmpty())
        persist();
    return resumed;
}

bool LiveEngine::bringWatchStartBack()
{
    const QDateTime now = m_deps.clock->now();
    if (!m_state.watchStartedAt || *m_state.watchStartedAt <= now)
        return false;
    // A start in the future (a folder chosen while the clock was ahead) would make the watcher
    // pass over every file born before it, without a word.
    QList<QDateTime> detectedAt;
    detectedAt.reserve(recordings().size());
    for (const Recording &r : recordings())
        detectedAt << r.detectedAt;
    moveWatchStart(FolderWatcher::broughtBackSince(detectedAt, now));
    return true;
}

void LiveEngine::moveWatchStart(const QDateTime &to)
{
    m_log->info(QStringLiteral("início da vigia no futuro (%1); trazido para %2")
                    .arg(m_state.watchStartedAt->toString(Qt::ISODate), to.toString(Qt::ISODate)));
    m_state.watchStartedAt = to;
    saveState();
}

void LiveEngine::stop()
{
    m_started = false;
    if (m_clockCheck) {
        m_clockCheck->request_stop();
        m_clockCheck.reset();
    }
    if (m_watcher) {
        m_watcher->stop();
        m_watcher.reset();
    }
    m_deps.network->stop();
    m_networkStarted = false;
    if (m_worker) {
        m_worker->cancelled = true;
        m_worker.reset();
    }
    if (m_currentJob) {
        const std::shared_ptr<Job> job = std::exchange(m_currentJob, nullptr);
        job->cancel.request_stop();
        mutate(job->id, [](Recording &r) {
            if (!r.transcription.is<TranscriptionState::Done>())
                r.transcription = TranscriptionState::Queued{};
        });
    }
    m_queue->cancelAll();
    persist();
}

void LiveEngine::setOnline(bool online)
{
    if (online == isOnline())
        return;
    setIsOnline(online);
    if (online) {
        m_log->info(QStringLiteral("rede voltou"));
        m_queue->networkBecameAvailable();
    }
}

void LiveEngine::setupMayHaveChanged()
{
    if (!m_started)
        return;
    enableLoginItemIfWanted();
    restartWatcher();
    pumpTranscriptions();
}

void LiveEngine::enableLoginItemIfWanted()
{
    if (!isSetupComplete() || !settings().launchAtLogin)
        return;
    const Result<void, QString> enabled = m_deps.loginItem->setEnabled(true);
    if (!enabled)
        m_log->error(loginItemLinePrefix() + enabled.error());
}

void LiveEngine::trySubmit(const QUuid &id)
{
    if (!m_started)
        return;
    const std::optional<Recording> r = recording(id);
    if (!r || !r->title.is<TitleState::Provided>() || !r->transcription.is<TranscriptionState::Done>())
        return;
    if (r->submission.is<SubmissionState::Sent>() || r->submission.is<SubmissionState::NeedsAttention>())
        return;

    const Result<std::optional<QString>, QString> transcript = m_store->readTranscript(id);
    if (transcript && transcript.value()) {
        m_queue->enqueue(*r, *transcript.value());
        return;
    }
    // The transcript was lost (deleted, damaged): make it again, and the recording is offered
    // once more when that is done.
    mutate(id, [](Recording &changed) { changed.transcription = TranscriptionState::Queued{}; });
    persist();
    pumpTranscriptions();
}

void LiveEngine::mutate(const QUuid &id, const std::function<void(Recording &)> &change)
{
    changeRecording(id, change);
}

void LiveEngine::persist()
{
    const Result<QList<Recording>, QString> saved = m_store->saveRecordings(recordings());
    if (!saved) {
        m_log->error(QStringLiteral("não foi possível salvar o histórico: ") + saved.error());
        return;
    }
    setRecordings(saved.value());
}

void LiveEngine::saveState()
{
    m_state.settings = settings();
    const Result<void, QString> saved = m_store->saveState(m_state);
    if (!saved)
        m_log->error(QStringLiteral("não foi possível salvar os ajustes: ") + saved.error());
}

} // namespace tavrine
