#pragma once

#include "Engine/SubmissionTransport.h"
#include "Model/Recording.h"
#include "Model/RecordingStates.h"
#include "Store/EngineClock.h"
#include "Support/Cancellation.h"

#include <QHash>
#include <QObject>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tavrine {

class EngineLog;

// Delivers the transcript of every recording offered to it and keeps trying until the server
// has it or the user must act. One run per recording: before every attempt the local checks
// (the day must still be allowed, the transcript neither too short nor too long), then one
// attempt through a fresh transport; after a passing failure a wait of 30 s doubling up to
// an hour, cut short by wake() or networkBecameAvailable(). Attempts are unlimited.
//
// Every new submission state goes to `update`; every ending or retry writes one log line.
// Main thread only: every member, the transport factory and `update` run there, and the
// waits go through the clock with this object as their context.
class SubmissionQueue : public QObject {
public:
    using TransportFactory = std::function<std::unique_ptr<SubmissionTransport>()>;
    using Update = std::function<void(const QUuid &recordingID, const SubmissionState &state)>;

    // `log` may be null: then nothing is logged and every state is still reported.
    SubmissionQueue(TransportFactory transport, std::shared_ptr<EngineClock> clock, std::shared_ptr<EngineLog> log,
                    Update update, QObject *parent = nullptr);
    // Abandons every run without reporting anything.
    ~SubmissionQueue() override;

    // Starts the recording's run unless one is registered; a registered run keeps the
    // recording and transcript it started with. The run's first pass begins on the next turn
    // of the event loop.
    void enqueue(const Recording &recording, const QString &transcript);
    // Cancels and forgets the recording's run and its wait. Reports nothing: an attempt in
    // flight is abandoned and its outcome dropped.
    void cancel(const QUuid &recordingID);
    void cancelAll();
    // Ends the recording's current wait at once; nothing happens when it is not waiting.
    void wake(const QUuid &recordingID);
    // Ends every current wait at once.
    void networkBecameAvailable();

    [[nodiscard]] bool isRunning(const QUuid &recordingID) const;
    [[nodiscard]] qsizetype runningCount() const;

    // The wait after the n-th passing failure of one run: 30 s × 2^(n−1) (n at least 1),
    // never more than an hour.
    [[nodiscard]] static std::chrono::seconds backoff(int failures);

private:
    struct Run;
    struct Registered {
        QUuid token;
        std::shared_ptr<Run> run;
    };
    struct Sleeper {
        std::shared_ptr<CancelSource> source;
    };

    void pass(const std::shared_ptr<Run> &run);
    void attempted(const std::shared_ptr<Run> &run, const SubmissionOutcome &outcome);
    void pause(const std::shared_ptr<Run> &run, std::chrono::seconds delay);
    void end(const Run &run);
    [[nodiscard]] std::optional<AttentionReason> localProblem(const Recording &recording, const QString &transcript) const;
    void info(const QString &message) const;
    void error(const QString &message) const;

    TransportFactory m_transport;
    std::shared_ptr<EngineClock> m_clock;
    std::shared_ptr<EngineLog> m_log;
    Update m_update;
    QHash<QUuid, Registered> m_tasks;
    QHash<QUuid, Sleeper> m_sleepers;
};

} // namespace tavrine
