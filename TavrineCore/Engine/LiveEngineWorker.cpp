/*
 * Runs transcriptions one at a time, driving them from the main thread and handing each blocking
 * step to the engine's threads. pumpTranscriptions starts a single Worker whose passes are queued
 * calls; each pass takes the last queued recording in the list, makes a numbered Job for it and
 * keeps it as the current job. transcribe runs the extraction, extracted runs the recognition, and
 * transcribed cleans the text, writes it and marks the recording done. Every path ends in
 * finishJob, whose continuation (jobEnded) queues the next pass, so the loop stops only when
 * nothing is queued or the worker is cancelled.
 */
#include "Engine/LiveEngine.h"

#include "Engine/LiveEngineParts.h"
#include "Engine/LiveEngineThreads.h"
#include "Media/AudioExtracting.h"
#include "Media/ModelProviding.h"
#include "Media/SpeechTranscriber.h"
#include "Store/EngineLog.h"
#include "Store/RecordingStore.h"
#include "Text/RepetitionGuard.h"
#include "Text/SubtitleCreditFilter.h"
#include "Text/TranscriptText.h"
#include "Text/UnicodeScalars.h"

#include <QFile>
#include <QMetaObject>
#include <QTextBoundaryFinder>

#include <cmath>

namespace tavrine {

namespace {

// Transcription progress is published in steps of one hundredth (see reportProgress).
constexpr double progressStep = 0.01;
// Phrases quoted in the log are cut to this many grapheme clusters.
constexpr qsizetype loggedPhraseCharacters = 60;

// The first `count` user-perceived characters (grapheme clusters) of the text, without any
// mark of the cut.
QString firstCharacters(const QString &text, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype taken = 0;
    // Each boundary reached is one more character; if the text ends first it is returned whole.
    // Example: "abc" with count 2 stops at position 2 and gives "ab"; with count 5 the fourth call
    // fails and "abc" comes back.
    while (taken < count) {
        if (finder.toNextBoundary() < 0)
            return text;
        ++taken;
    }
    return text.left(finder.position());
}

QString quoted(const QString &phrase)
{
    return QStringLiteral("“") + firstCharacters(phrase, loggedPhraseCharacters) + QStringLiteral("”");
}

} // namespace

void LiveEngine::pumpTranscriptions()
{
    // m_worker is set before the first pass is queued, so a second call made meanwhile returns
    // here and only one worker loop exists.
    if (!m_started || m_worker || !model().is<ModelState::Ready>())
        return;
    auto worker = std::make_shared<Worker>();
    m_worker = worker;
    // The pass is queued rather than run at once, so it starts after the caller (an insert, a
    // retry) has returned.
    QMetaObject::invokeMethod(
        this, [this, worker] { workerPass(worker); }, Qt::QueuedConnection);
}

std::optional<QUuid> LiveEngine::nextQueued() const
{
    const QList<Recording> &all = recordings();
    // Walks from the end, so the last queued recording in the list is taken first; ignored ones
    // are skipped even while queued.
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if (it->transcription.is<TranscriptionState::Queued>() && !it->title.is<TitleState::Ignored>())
            return it->id;
    }
    return std::nullopt;
}

// One turn of the worker's loop. The loop does not look at the model again: once running it
// takes every queued recording, and a job that finds the model gone records that failure.
void LiveEngine::workerPass(const std::shared_ptr<Worker> &worker)
{
    if (worker->cancelled)
        return;
    // An engine that is no longer started counts as having nothing queued, which ends the loop.
    const std::optional<QUuid> id = m_started ? nextQueued() : std::nullopt;
    if (!id) {
        // Cleared only if this is still the engine's worker, so a newer worker started meanwhile
        // is kept.
        if (m_worker == worker)
            m_worker.reset();
        return;
    }
    auto job = std::make_shared<Job>();
    job->id = *id;
    job->serial = ++m_lastJobSerial;
    std::weak_ptr<Job> weakJob = job;
    // The continuation holds the job weakly: the job owns it, and a strong hold would keep the job
    // alive through itself.
    job->ended = [this, worker, weakJob] {
        if (const std::shared_ptr<Job> ended = weakJob.lock())
            jobEnded(worker, ended);
    };
    // The current job is what ignore() cancels and what progress reports are checked against.
    m_currentJob = job;
    transcribe(job);
}

void LiveEngine::jobEnded(const std::shared_ptr<Worker> &worker, const std::shared_ptr<Job> &job)
{
    if (m_currentJob == job)
        m_currentJob.reset();
    if (worker->cancelled)
        return;
    // Queued, not called, so finishJob and the thread's result handler return before the next job
    // starts.
    QMetaObject::invokeMethod(
        this, [this, worker] { workerPass(worker); }, Qt::QueuedConnection);
}

void LiveEngine::transcribe(const std::shared_ptr<Job> &job)
{
    const std::optional<Recording> r = recording(job->id);
    // A recording removed meanwhile ends the job at once, which moves the loop on.
    if (!r) {
        finishJob(job);
        return;
    }
    // The activity is taken before extraction and held until finishJob releases it.
    if (m_deps.activity)
        job->activity = m_deps.activity->beginActivity(QStringLiteral("Transcrevendo a tavrine"));
    mutate(job->id, [](Recording &changed) { changed.transcription = TranscriptionState::Extracting{}; });

    m_threads->run(
        this,
        [extractor = m_deps.extractor, file = nativename::localPath(r->fileURL), folder = m_deps.paths.temporary(),
         token = job->cancel.get_token()] { return extractor->extract(file, folder, token); },
        [job](LiveEngine &e, Result<ExtractedAudio, ExtractionError> audio) {
            // A cancelled job records nothing, whatever the extraction gave.
            if (job->cancel.stop_requested()) {
                // The extracted file's path is still kept so that finishJob deletes it.
                if (audio)
                    job->wavPath = audio.value().path;
                e.finishJob(job);
                return;
            }
            if (!audio) {
                switch (audio.error()) {
                case ExtractionError::noAudio:
                    e.fail(job->id, TranscriptionFailure::noAudio);
                    break;
                case ExtractionError::unreadable:
                    e.fail(job->id, TranscriptionFailure::unreadable);
                    break;
                case ExtractionError::tooShort:
                    e.fail(job->id, TranscriptionFailure::tooShort);
                    break;
                // A cancelled extraction records no failure.
                case ExtractionError::cancelled:
                    break;
                }
                e.finishJob(job);
                return;
            }
            e.extracted(job, audio.value().path, audio.value().seconds);
        });
}

void LiveEngine::extracted(const std::shared_ptr<Job> &job, const QString &wavPath, double seconds)
{
    job->wavPath = wavPath;
    job->seconds = seconds;
    mutate(job->id, [seconds](Recording &r) {
        r.audioSeconds = seconds;
        r.transcription = TranscriptionState::Transcribing{0};
    });

    const QPointer<LiveEngine> self(this);
    // Reports carry the job's serial, so a report from an earlier job of the same recording is
    // dropped on the main thread.
    SpeechTranscriber::Progress progress = [self, id = job->id, serial = job->serial](double fraction) {
        postToMain(self, [id, serial, fraction](LiveEngine &e) {
            // A cancelled job's recognition may still report; it publishes nothing.
            if (e.m_currentJob && e.m_currentJob->serial == serial && !e.m_currentJob->cancel.stop_requested())
                e.reportProgress(id, fraction);
        });
    };
    m_threads->run(
        this,
        [transcriber = activeTranscriber(), wavPath, progress = std::move(progress), token = job->cancel.get_token()] {
            return transcriber->transcribe(wavPath, progress, token);
        },
        [job](LiveEngine &e, Result<QString, TranscriberError> text) {
            // Cancellation seen from either side ends the job without recording anything.
            if (job->cancel.stop_requested() || (!text && text.error().is<TranscriberError::Cancelled>())) {
                e.finishJob(job);
                return;
            }
            if (!text) {
                if (text.error().is<TranscriberError::ModelUnavailable>()) {
                    // While a download runs, it alone publishes the model's state: reporting
                    // notDownloaded then would offer a second download of the same file.
                    if (!e.m_download) {
                        // The model's state is set again from whether its file is installed.
                        e.setModel(e.m_deps.model->isInstalled() ? ModelState(ModelState::Ready{})
                                                                 : ModelState(ModelState::NotDownloaded{}));
                    }
                    e.fail(job->id, TranscriptionFailure::modelUnavailable);
                } else {
                    e.m_log->error(QStringLiteral("transcrição falhou: ") + description(text.error()));
                    e.fail(job->id, TranscriptionFailure::engineError);
                }
                e.finishJob(job);
                return;
            }
            e.transcribed(job, text.value());
        });
}

void LiveEngine::transcribed(const std::shared_ptr<Job> &job, const QString &text)
{
    // The clean-up runs in this order: sanitizing, then removing subtitle credits, then collapsing
    // repetitions, so repetitions are counted in the text without credits. Each removal and
    // collapse goes to the log.
    const QString sanitized = TranscriptText::sanitize(text);

    const SubtitleCreditFilter::Cleaned cleaned = SubtitleCreditFilter::clean(sanitized);
    for (const QString &phrase : cleaned.removed)
        m_log->info(QStringLiteral("crédito de legenda removido: ") + quoted(phrase));

    const RepetitionGuard::Collapsed collapsed = RepetitionGuard::collapse(cleaned.text);
    for (const RepetitionGuard::Collapse &c : collapsed.collapsed)
        m_log->info(QStringLiteral("repetição colapsada: %1× ").arg(c.times) + quoted(c.phrase));

    // A transcript that cannot be written fails the recording as an engine error instead of
    // marking it done.
    const Result<void, QString> written = m_store->writeTranscript(collapsed.text, job->id);
    if (!written) {
        m_log->error(QStringLiteral("transcrição falhou: ") + written.error());
        fail(job->id, TranscriptionFailure::engineError);
        finishJob(job);
        return;
    }

    // Done is saved only after the transcript is stored, and submission is tried only after that.
    mutate(job->id, [](Recording &r) { r.transcription = TranscriptionState::Done{}; });
    persist();
    // Length is counted in Unicode scalars; the seconds are truncated, so 59.9 s logs as 59.
    m_log->info(QStringLiteral("transcrição pronta (%1 caracteres, %2 s)")
                    .arg(unicode::scalarCount(collapsed.text))
                    .arg(qint64(std::trunc(job->seconds))));
    trySubmit(job->id);
    finishJob(job);
}

void LiveEngine::finishJob(const std::shared_ptr<Job> &job)
{
    // Both a result handler and a cancelled path can reach here; the flag makes the cleanup and
    // the continuation run once.
    if (job->finished)
        return;
    job->finished = true;
    if (!job->wavPath.isEmpty())
        QFile::remove(job->wavPath);
    job->activity.reset();
    // The continuation is jobEnded, which queues the worker's next pass.
    if (job->ended)
        job->ended();
}

void LiveEngine::fail(const QUuid &id, TranscriptionFailure failure)
{
    // The failure is saved and logged with its raw value.
    mutate(id, [failure](Recording &r) { r.transcription = TranscriptionState::Failed{failure}; });
    persist();
    m_log->error(QStringLiteral("transcrição: ") + rawValue(failure));
}

void LiveEngine::reportProgress(const QUuid &id, double fraction)
{
    const std::optional<Recording> r = recording(id);
    if (!r)
        return;
    const auto *transcribing = r->transcription.as<TranscriptionState::Transcribing>();
    // A fraction that is not a finite number is never published (nor saved: the stored form
    // refuses it).
    if (!transcribing || !std::isfinite(fraction))
        return;
    // Example: with 0.28 published, 0.29 may differ by slightly less than 0.01 in binary, and the
    // 1e-9 slack still counts it; 0.285 is not published. A fraction lower than the published one
    // never is.
    const double published = transcribing->progress;
    // Compared as a difference with a little slack, so that a step of one hundredth counts as
    // one also where binary fractions fall short of it (0.29 after 0.28).
    const bool stepped = fraction - published >= progressStep - 1e-9;
    // The final 1.0 is published even when less than a step away, as 0.995 followed by 1.0.
    const bool isFinal = fraction == 1.0 && published < 1.0;
    if (!stepped && !isFinal)
        return;
    // Progress is changed in memory only; no persist follows it here.
    mutate(id, [fraction](Recording &changed) { changed.transcription = TranscriptionState::Transcribing{fraction}; });
}

std::shared_ptr<SpeechTranscriber> LiveEngine::activeTranscriber()
{
    // Made once from the model file's URL and reused by every later job.
    if (!m_transcriber)
        m_transcriber = m_deps.makeTranscriber(m_deps.model->fileURL());
    return m_transcriber;
}

} // namespace tavrine
