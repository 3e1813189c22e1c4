#include "Engine/MockEngine.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QPromise>
#include <QStringList>
#include <QTimer>

#include <algorithm>

namespace tavrine {

namespace {

constexpr int downloadSteps = 10;
constexpr qint64 simulatedModelBytes = 574'041'195;

// The state published at step `step` (1-based) of a simulated download: the downloading
// steps, then verifying, then ready.
ModelState downloadState(int step)
{
    if (step <= downloadSteps) {
        const double progress = double(step) / downloadSteps;
        // Exact integer arithmetic for "step tenths of the total, truncated".
        const qint64 received = simulatedModelBytes * step / downloadSteps;
        return ModelState::Downloading{progress, received, simulatedModelBytes};
    }
    if (step == downloadSteps + 1)
        return ModelState::Verifying{};
    return ModelState::Ready{};
}

constexpr int lastDownloadStep = downloadSteps + 2;

} // namespace

// One running simulated download. Several can run at once; each publishes its own steps and
// the latest write wins. It lives as the engine's child, so destroying the engine stops it
// and its promise then finishes as cancelled.
class MockEngine::Download final : public QObject {
public:
    explicit Download(MockEngine *engine) : QObject(engine), m_engine(engine)
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &Download::run);
        // A caller that cancels the future cuts the current pause short and skips the
        // remaining ones; the sequence itself still runs to the end.
        connect(&m_watcher, &QFutureWatcher<void>::canceled, this, [this] {
            m_callerCancelled = true;
            if (m_timer.isActive()) {
                m_timer.stop();
                run();
            }
        });
        m_promise.start();
        m_watcher.setFuture(m_promise.future());
    }

    [[nodiscard]] QFuture<void> future() { return m_promise.future(); }

    // Publishes steps until a pause is due or the sequence has ended.
    void run()
    {
        for (;;) {
            ++m_step;
            m_engine->setModel(downloadState(m_step));
            if (m_step == lastDownloadStep) {
                m_promise.finish();
                deleteLater();
                return;
            }
            // Read at every pause: the delay may be changed while the download runs.
            const auto delay = m_engine->stepDelay();
            if (delay.count() > 0 && !m_callerCancelled) {
                m_timer.start(delay);
                return;
            }
        }
    }

private:
    MockEngine *m_engine;
    int m_step = 0;
    bool m_callerCancelled = false;
    QTimer m_timer;
    // Declared before the watcher, so the watcher is gone before an unfinished promise is
    // cancelled in its destructor.
    QPromise<void> m_promise;
    QFutureWatcher<void> m_watcher;
};

MockEngine::MockEngine(MockScenario scenario, const LocalDay &today, std::chrono::milliseconds stepDelay, QObject *parent)
    : TavrineEngine(parent), m_today(today), m_stepDelay(stepDelay)
{
    MockScenario::State state = scenario.state(today);
    std::stable_sort(state.recordings.begin(), state.recordings.end(),
                     [](const Recording &a, const Recording &b) { return a.detectedAt > b.detectedAt; });
    setSettings(state.settings);
    setModel(state.model);
    setRecordings(state.recordings);
    setIsOnline(state.isOnline);
}

MockEngine::~MockEngine() = default;

void MockEngine::setToday(const LocalDay &today)
{
    if (m_today == today)
        return;
    m_today = today;
    emit todayChanged();
}

const QString &MockEngine::sampleTranscript()
{
    static const QString text = QStringLiteral(
        "Meus irmãos, o Evangelho de hoje lembra que tudo passa e só o amor de Deus permanece. "
        "Vaidade das vaidades: de que vale ajuntar o que o tempo consome? "
        "Jesus nos chama a guardar um tesouro no céu, onde a traça não rói e o ladrão não rouba. "
        "Esse tesouro nos é dado em cada Eucaristia, pão vivo que sustenta nossa esperança.");
    return text;
}

QFuture<void> MockEngine::downloadModel()
{
    auto *download = new Download(this);
    QFuture<void> future = download->future();
    download->run();
    return future;
}

Result<void, TitleError> MockEngine::submitTitle(const QString &title, const LocalDay &day, const QUuid &id)
{
    const auto checked = checkTitleCommand(TitleCommand::submit, title, day, id);
    if (!checked)
        return failure(checked.error());

    // One change, so that no observer sees the new title with the old day.
    changeRecording(id, [&](Recording &r) {
        r.title = TitleState::Provided{checked.value().title};
        r.day = day;
        if (r.transcription.is<TranscriptionState::Done>())
            r.submission = SubmissionState::Sending{};
    });
    return {};
}

Result<void, TitleError> MockEngine::editTitle(const QString &title, const LocalDay &day, const QUuid &id)
{
    const auto checked = checkTitleCommand(TitleCommand::edit, title, day, id);
    if (!checked)
        return failure(checked.error());

    changeRecording(id, [&](Recording &changed) {
        changed.title = TitleState::Provided{checked.value().title};
        changed.day = day;
        changed.submission = SubmissionState::Sending{};
    });
    return {};
}

void MockEngine::ignore(const QUuid &id)
{
    changeRecording(id, [](Recording &r) { r.title = TitleState::Ignored{}; });
}

Result<QUuid, ImportError> MockEngine::importFile(const QUrl &file)
{
    if (!Recording::hasSupportedExtension(file.path()))
        return failure(ImportError::unsupportedFormat);

    const QDateTime now = QDateTime::currentDateTimeUtc();
    const Recording imported{
        .id = QUuid::createUuid(),
        .submissionID = QUuid::createUuid(),
        .fileURL = file,
        .detectedAt = now,
        .recordedAt = now,
        .day = m_today,
        .audioSeconds = std::nullopt,
        .title = TitleState::Pending{},
        .transcription = TranscriptionState::Queued{},
        .submission = SubmissionState::Waiting{},
    };
    insertRecording(imported);
    return imported.id;
}

void MockEngine::retry(const QUuid &id)
{
    changeRecording(id, [](Recording &r) {
        if (r.transcription.is<TranscriptionState::Failed>()) {
            r.transcription = TranscriptionState::Queued{};
            r.submission = SubmissionState::Waiting{};
        } else {
            r.submission = SubmissionState::Sending{};
        }
    });
}

void MockEngine::updateSettings(const std::function<void(EngineSettings &)> &change)
{
    changeSettings(change);
}

QFuture<TranscriptResult> MockEngine::transcript(const QUuid &id)
{
    const auto r = recording(id);
    std::optional<QString> text;
    if (r && r->transcription.is<TranscriptionState::Done>())
        text = sampleTranscript();
    return QtFuture::makeReadyFuture(TranscriptResult(std::move(text)));
}

QString MockEngine::diagnostics()
{
    const QStringList lines{
        QStringLiteral("Tavrine Lo (simulação)"),
        QStringLiteral("modelo: ") + model().kind(),
        QStringLiteral("online: ") + (isOnline() ? QStringLiteral("true") : QStringLiteral("false")),
        QStringLiteral("gravações: ") + QString::number(recordings().size()),
    };
    return lines.join(u'\n');
}

} // namespace tavrine
