#include "Engine/SubmissionQueue.h"

#include "Engine/SubmissionPayload.h"
#include "Model/LocalDay.h"
#include "Store/EngineLog.h"
#include "Text/TranscriptText.h"

#include <QMetaObject>

#include <algorithm>
#include <cmath>

namespace tavrine {

namespace {

constexpr double backoffBaseSeconds = 30;
constexpr double backoffCeilingSeconds = 3600;

} // namespace

struct SubmissionQueue::Run {
    QUuid id;
    QUuid token;
    Recording recording;
    QString transcript;
    SubmissionPayload payload;
    int failures = 0;
    CancelSource cancel;
    // The sender of the attempt in flight, kept alive until its outcome arrives.
    std::unique_ptr<SubmissionTransport> transport;
    // The current wait's source, so that cancelling the run also ends its wait.
    std::shared_ptr<CancelSource> sleeper;
};

SubmissionQueue::SubmissionQueue(TransportFactory transport, std::shared_ptr<EngineClock> clock,
                                 std::shared_ptr<EngineLog> log, Update update, QObject *parent)
    : QObject(parent), m_transport(std::move(transport)), m_clock(std::move(clock)), m_log(std::move(log)),
      m_update(std::move(update))
{
}

SubmissionQueue::~SubmissionQueue()
{
    // Outcomes and wake-ups still on their way have this object as their context and are
    // dropped with it; stopping the runs also abandons their requests.
    cancelAll();
}

void SubmissionQueue::enqueue(const Recording &recording, const QString &transcript)
{
    if (m_tasks.contains(recording.id))
        return;
    auto run = std::make_shared<Run>(Run{
        .id = recording.id,
        .token = QUuid::createUuid(),
        .recording = recording,
        .transcript = transcript,
        // Built once: every attempt of this run sends the same payload.
        .payload = SubmissionPayload::from(recording, transcript),
    });
    m_tasks.insert(run->id, Registered{run->token, run});
    QMetaObject::invokeMethod(
        this, [this, run] { pass(run); }, Qt::QueuedConnection);
}

void SubmissionQueue::cancel(const QUuid &recordingID)
{
    if (const auto task = m_tasks.constFind(recordingID); task != m_tasks.constEnd()) {
        const std::shared_ptr<Run> run = task->run;
        m_tasks.erase(task);
        run->cancel.request_stop();
        if (run->sleeper)
            run->sleeper->request_stop();
    }
    if (const auto sleeper = m_sleepers.constFind(recordingID); sleeper != m_sleepers.constEnd()) {
        const std::shared_ptr<CancelSource> source = sleeper->source;
        m_sleepers.erase(sleeper);
        source->request_stop();
    }
}

void SubmissionQueue::cancelAll()
{
    const QList<QUuid> ids = m_tasks.keys();
    for (const QUuid &id : ids)
        cancel(id);
}

void SubmissionQueue::wake(const QUuid &recordingID)
{
    // The entry stays: the waiting run removes it when its wait has ended.
    if (const auto sleeper = m_sleepers.constFind(recordingID); sleeper != m_sleepers.constEnd())
        sleeper->source->request_stop();
}

void SubmissionQueue::networkBecameAvailable()
{
    for (const Sleeper &sleeper : std::as_const(m_sleepers))
        sleeper.source->request_stop();
}

bool SubmissionQueue::isRunning(const QUuid &recordingID) const
{
    return m_tasks.contains(recordingID);
}

qsizetype SubmissionQueue::runningCount() const
{
    return m_tasks.size();
}

std::chrono::seconds SubmissionQueue::backoff(int failures)
{
    const int exponent = std::max(failures, 1) - 1;
    const double seconds = std::min(backoffBaseSeconds * std::exp2(double(std::min(exponent, 62))),
                                    backoffCeilingSeconds);
    return std::chrono::seconds(qint64(seconds));
}

void SubmissionQueue::pass(const std::shared_ptr<Run> &run)
{
    if (run->cancel.stop_requested()) {
        end(*run);
        return;
    }
    if (const std::optional<AttentionReason> problem = localProblem(run->recording, run->transcript)) {
        m_update(run->id, SubmissionState::NeedsAttention{*problem});
        info(QStringLiteral("envio não feito: ") + describe(*problem));
        end(*run);
        return;
    }
    m_update(run->id, SubmissionState::Sending{});
    if (run->cancel.stop_requested()) { // cancelled by whoever received the update
        end(*run);
        return;
    }
    run->transport = m_transport();
    run->transport->submit(run->payload, run->cancel.get_token(), this,
                           [this, run](SubmissionOutcome outcome) { attempted(run, outcome); });
}

void SubmissionQueue::attempted(const std::shared_ptr<Run> &run, const SubmissionOutcome &outcome)
{
    run->transport.reset();
    // A run cancelled while its request was in flight drops the outcome: no state, no line.
    if (run->cancel.stop_requested()) {
        end(*run);
        return;
    }
    if (const auto *sent = outcome.as<SubmissionOutcome::Sent>()) {
        m_update(run->id, SubmissionState::Sent{sent->result});
        info(QStringLiteral("enviado: ") + rawValue(sent->result));
        end(*run);
    } else if (const auto *attention = outcome.as<SubmissionOutcome::Attention>()) {
        m_update(run->id, SubmissionState::NeedsAttention{attention->reason});
        error(QStringLiteral("envio recusado: ") + describe(attention->reason));
        end(*run);
    } else if (const auto *retry = outcome.as<SubmissionOutcome::Retry>()) {
        ++run->failures;
        const std::chrono::seconds delay = backoff(run->failures);
        m_update(run->id, SubmissionState::Retrying{m_clock->now().addSecs(delay.count()), retry->reason});
        info(QStringLiteral("reenvio em %1 s (%2)").arg(delay.count()).arg(rawValue(retry->reason)));
        pause(run, delay);
    }
}

void SubmissionQueue::pause(const std::shared_ptr<Run> &run, std::chrono::seconds delay)
{
    if (run->cancel.stop_requested()) { // cancelled by whoever received the update
        end(*run);
        return;
    }
    auto source = std::make_shared<CancelSource>();
    run->sleeper = source;
    m_sleepers.insert(run->id, Sleeper{source});
    m_clock->sleep(delay, source->get_token(), this, [this, run, source](SleepOutcome) {
        if (const auto sleeper = m_sleepers.constFind(run->id);
            sleeper != m_sleepers.constEnd() && sleeper->source == source)
            m_sleepers.erase(sleeper);
        if (run->sleeper == source)
            run->sleeper.reset();
        pass(run);
    });
}

void SubmissionQueue::end(const Run &run)
{
    // An entry under another token belongs to a newer run for the same recording.
    if (const auto task = m_tasks.constFind(run.id); task != m_tasks.constEnd() && task->token == run.token)
        m_tasks.erase(task);
}

std::optional<AttentionReason> SubmissionQueue::localProblem(const Recording &recording, const QString &transcript) const
{
    // Evaluated before every attempt, so a run that keeps failing for over a week ends here.
    // The day comes first: a short transcript of a day out of range is dayOutOfRange.
    const LocalDay today = LocalDay::fromDate(m_clock->now());
    if (!LocalDay::allowedSubmissionDays(today).contains(recording.day))
        return AttentionReason::DayOutOfRange{};
    return TranscriptText::problem(transcript);
}

void SubmissionQueue::info(const QString &message) const
{
    if (m_log)
        m_log->info(message);
}

void SubmissionQueue::error(const QString &message) const
{
    if (m_log)
        m_log->error(message);
}

} // namespace tavrine
