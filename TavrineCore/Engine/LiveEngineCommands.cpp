#include "Engine/LiveEngine.h"

#include "Engine/LiveEngineParts.h"
#include "Engine/LiveEngineThreads.h"
#include "Engine/LoginItem.h"
#include "Engine/SubmissionQueue.h"
#include "Media/ModelProviding.h"
#include "Model/StoredJson.h"
#include "Store/EngineLog.h"
#include "Store/RecordingStore.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QSysInfo>

#include <cmath>
#include <sys/stat.h>

namespace tavrine {

namespace {

constexpr qsizetype diagnosticLogLines = 200;

// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59Z in seconds since 1970: the instants the
// stored form can keep.
constexpr qint64 firstStorableSecond = -62'135'596'800;
constexpr qint64 lastStorableSecond = 253'402'300'799;

// A folder's path as the diagnostics show it: without a trailing separator.
QString folderPath(const QUrl &folder)
{
    QString path = folder.isLocalFile() ? folder.toLocalFile() : folder.path();
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

} // namespace

QFuture<void> LiveEngine::downloadModel()
{
    // Only one download ever runs, whatever the model's state says meanwhile: a second one
    // would write the same partial file.
    if (m_download || model().is<ModelState::Downloading>() || model().is<ModelState::Verifying>() ||
        model().is<ModelState::Ready>())
        return QtFuture::makeReadyFuture();

    setModel(ModelState::Downloading{0, 0, 0});
    auto download = std::make_shared<Download>();
    download->promise.start();
    QFuture<void> future = download->promise.future();
    m_download = download;

    // Every report and then the result leave the download's thread in the order it made them,
    // and queued calls to the main thread keep that order.
    const QPointer<LiveEngine> self(this);
    const std::weak_ptr<Download> weak = download;
    ModelProviding::Progress progress = [self, weak](const ModelState &report) {
        postToMain(self, [weak, report](LiveEngine &e) {
            if (const std::shared_ptr<Download> d = weak.lock())
                e.applyDownloadReport(d, report);
        });
    };
    m_threads->run(
        this,
        [model = m_deps.model, progress = std::move(progress), token = download->cancel.get_token()] {
            return model->download(progress, token);
        },
        [download](LiveEngine &e, Result<void, ModelFailure> outcome) {
            e.downloadEnded(download, outcome ? std::nullopt : std::optional<ModelFailure>(outcome.error()));
        });
    return future;
}

void LiveEngine::applyDownloadReport(const std::shared_ptr<Download> &download, const ModelState &report)
{
    if (m_download != download)
        return;
    const ModelState &now = model();
    if (const auto *reported = report.as<ModelState::Downloading>()) {
        const auto *current = now.as<ModelState::Downloading>();
        // A transfer that follows the check of a model file found in place (whose digest was
        // wrong) reports its progress after "verifying"; it is shown, not dropped.
        const bool growing = current && std::isfinite(reported->progress) && reported->progress > current->progress;
        const bool afterCheck = now.is<ModelState::Verifying>() && std::isfinite(reported->progress);
        if (growing || afterCheck)
            setModel(report);
    } else if (report.is<ModelState::Verifying>() && now.is<ModelState::Downloading>()) {
        setModel(report);
    }
}

void LiveEngine::downloadEnded(const std::shared_ptr<Download> &download, std::optional<ModelFailure> failure)
{
    // A run that is no longer the current one publishes nothing: the model's state belongs to
    // the current run.
    if (m_download != download) {
        download->promise.finish();
        return;
    }
    m_download.reset();
    if (failure) {
        setModel(ModelState::Failed{*failure});
        m_log->error(QStringLiteral("download do modelo falhou: ") + rawValue(*failure));
    } else {
        setModel(ModelState::Ready{});
        m_log->info(QStringLiteral("modelo pronto"));
        // Recordings that failed for want of the model can be transcribed now.
        bool requeued = false;
        for (const Recording &r : QList<Recording>(recordings())) {
            const auto *failed = r.transcription.as<TranscriptionState::Failed>();
            if (failed && failed->failure == TranscriptionFailure::modelUnavailable &&
                !r.title.is<TitleState::Ignored>()) {
                mutate(r.id, [](Recording &changed) { changed.transcription = TranscriptionState::Queued{}; });
                requeued = true;
            }
        }
        if (requeued)
            persist();
        setupMayHaveChanged();
    }
    download->promise.finish();
}

Result<void, TitleError> LiveEngine::submitTitle(const QString &title, const LocalDay &day, const QUuid &id)
{
    const auto checked = checkTitleCommand(TitleCommand::submit, title, day, id);
    if (!checked)
        return failure(checked.error());
    if (checked.value().recording.submission.is<SubmissionState::Sent>())
        return {};

    m_queue->cancel(id);
    mutate(id, [&](Recording &changed) {
        changed.title = TitleState::Provided{checked.value().title};
        changed.day = day;
        changed.submission = SubmissionState::Waiting{};
    });
    persist();
    m_log->info(QStringLiteral("título informado"));
    trySubmit(id);
    return {};
}

Result<void, TitleError> LiveEngine::editTitle(const QString &title, const LocalDay &day, const QUuid &id)
{
    const auto checked = checkTitleCommand(TitleCommand::edit, title, day, id);
    if (!checked)
        return failure(checked.error());

    m_queue->cancel(id);
    mutate(id, [&](Recording &changed) {
        changed.title = TitleState::Provided{checked.value().title};
        changed.day = day;
        changed.submission = SubmissionState::Waiting{};
    });
    persist();
    m_log->info(QStringLiteral("título corrigido depois de recusa"));
    trySubmit(id);
    return {};
}

void LiveEngine::ignore(const QUuid &id)
{
    if (!recording(id))
        return;
    // The worker clears the job when it has ended.
    if (m_currentJob && m_currentJob->id == id)
        m_currentJob->cancel.request_stop();
    m_queue->cancel(id);
    mutate(id, [](Recording &r) { r.title = TitleState::Ignored{}; });
    persist();
    m_log->info(QStringLiteral("gravação marcada como não tavrine"));
}

Result<QUuid, ImportError> LiveEngine::importFile(const QUrl &file)
{
    if (!Recording::hasSupportedExtension(file.path()))
        return failure(ImportError::unsupportedFormat);

    // One query for both values. The entry itself, as the folder watcher sees entries: a
    // link is not a regular file.
    // Only an absolute local path names a file: a relative one would depend on the working
    // folder, and the history cannot keep it.
    struct stat status {};
    if (!storedjson::isLocalFileUrl(file) ||
        ::lstat(nativename::encode(nativename::localPath(file)).constData(), &status) != 0)
        return failure(ImportError::unreadable);
    if (!S_ISREG(status.st_mode))
        return failure(ImportError::unreadable);
    // A modification time outside the years 1 to 9999 (some file systems keep any 64-bit time)
    // is no date a recording can be filed under or kept with.
    if (status.st_mtim.tv_sec < firstStorableSecond || status.st_mtim.tv_sec > lastStorableSecond)
        return failure(ImportError::unreadable);

    const QUrl url = standardized(file);
    for (const Recording &r : recordings()) {
        if (standardized(r.fileURL) == url && !r.stage().isTerminal())
            return r.id;
    }

    const QDateTime modified = QDateTime::fromMSecsSinceEpoch(
        qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000, Qt::UTC);
    const Recording imported{
        .id = QUuid::createUuid(),
        .submissionID = QUuid::createUuid(),
        .fileURL = url,
        .detectedAt = m_deps.clock->now(),
        .recordedAt = modified,
        .day = clampedDay(modified),
        .audioSeconds = std::nullopt,
        .title = TitleState::Pending{},
        .transcription = TranscriptionState::Queued{},
        .submission = SubmissionState::Waiting{},
    };
    // The file may lie in the watched folder: the watcher must never report it as well.
    if (m_watcher)
        m_watcher->markKnown(url);
    insert(imported);
    m_log->info(QStringLiteral("arquivo importado: ") + QFileInfo(url.path()).fileName());
    return imported.id;
}

void LiveEngine::retry(const QUuid &id)
{
    const std::optional<Recording> r = recording(id);
    if (!r || r->title.is<TitleState::Ignored>())
        return;
    if (r->transcription.is<TranscriptionState::Failed>()) {
        mutate(id, [](Recording &changed) {
            changed.transcription = TranscriptionState::Queued{};
            changed.submission = SubmissionState::Waiting{};
        });
        persist();
        pumpTranscriptions();
        return;
    }
    if (r->submission.is<SubmissionState::Retrying>()) {
        m_queue->wake(id);
    } else if (r->submission.is<SubmissionState::NeedsAttention>()) {
        mutate(id, [](Recording &changed) { changed.submission = SubmissionState::Waiting{}; });
        persist();
        trySubmit(id);
    }
}

void LiveEngine::updateSettings(const std::function<void(EngineSettings &)> &change)
{
    EngineSettings next = settings();
    change(next);

    if (!EngineSettings::isAllowedServerURL(next.serverURL)) {
        m_log->error(QStringLiteral("endereço do servidor recusado (só https ou http local)"));
        next.serverURL = settings().serverURL;
    }
    if (next.launchAtLogin != settings().launchAtLogin) {
        const Result<void, QString> changed = m_deps.loginItem->setEnabled(next.launchAtLogin);
        if (!changed) {
            m_log->error(loginItemLinePrefix() + changed.error());
            next.launchAtLogin = settings().launchAtLogin;
        }
    }
    // A folder is an absolute local path; anything else could not be watched or saved.
    if (next.recordingsFolder && !storedjson::isLocalFileUrl(*next.recordingsFolder))
        next.recordingsFolder = settings().recordingsFolder;
    const bool folderChanged = next.recordingsFolder != settings().recordingsFolder;

    setSettings(next);
    if (folderChanged) {
        // The new watcher reports only files created from now on.
        m_state.watchStartedAt = m_deps.clock->now();
        saveState();
        setupMayHaveChanged();
    } else {
        saveState();
    }
}

QFuture<TranscriptResult> LiveEngine::transcript(const QUuid &id)
{
    const Result<std::optional<QString>, QString> read = m_store->readTranscript(id);
    if (!read)
        return QtFuture::makeReadyFuture(TranscriptResult(failure(TranscriptError{read.error()})));
    return QtFuture::makeReadyFuture(TranscriptResult(read.value()));
}

QString LiveEngine::diagnostics()
{
    const std::optional<QUrl> &folder = settings().recordingsFolder;
    QStringList lines{
        QStringLiteral("Tavrine Lo ") + m_deps.appVersion,
        QSysInfo::prettyProductName(),
        QStringLiteral("modelo: ") + model().kind(),
        QStringLiteral("online: ") + (isOnline() ? QStringLiteral("true") : QStringLiteral("false")),
        QStringLiteral("gravações: ") + QString::number(recordings().size()),
        QStringLiteral("pasta: ") + (folder ? folderPath(*folder) : QStringLiteral("—")),
        QStringLiteral("--- últimas linhas do log ---"),
    };
    lines << m_log->lastLines(diagnosticLogLines);
    return lines.join(u'\n');
}

} // namespace tavrine
