/*
 * Drives a SubmissionQueue with a manual clock, a scripted sender and, in some tests, a real
 * engine log. Each test checks the states the queue reports per recording, the log lines it writes
 * and the attempts it makes. Harness wires these together and records every (id, state) update
 * from the queue's callback. Sender gives the queue a new transport on each factory call and
 * either answers each submit from its script or holds it for the test to answer. Answers arrive
 * through a queued call on the attempt's context, so tests wait with QTRY macros or settle()
 * before checking.
 */
#include "SubmissionTesting.h"

#include "Engine/SubmissionQueue.h"
#include "Store/EngineLog.h"
#include "support/ManualClock.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <memory>
#include <vector>

using namespace tavrine;
using namespace tavrine::test;
using namespace std::chrono_literals;

namespace {

const SubmissionOutcome sentNew = SubmissionOutcome::Sent{SubmissionResult::new_};
const SubmissionOutcome offline = SubmissionOutcome::Retry{RetryReason::offline};
const SubmissionOutcome unavailable = SubmissionOutcome::Retry{RetryReason::serverUnavailable};

// A stand-in sender. Scripted outcomes are answered at once, in order; once the script is
// empty, attempts are held until the test answers them.
struct Sender {
    // Holds everything the queue passed to one submit, so a test can inspect the payload, see
    // whether the token was stopped, and answer later.
    struct Attempt {
        SubmissionPayload payload;
        CancelToken token;
        // A QPointer, so answering after the context is destroyed finds it null and delivers
        // nothing.
        QPointer<QObject> context;
        std::function<void(SubmissionOutcome)> done;
    };

    std::deque<SubmissionOutcome> script;
    std::vector<Attempt> attempts; // every attempt made, answered or not
    std::deque<std::size_t> held;  // indexes into attempts
    // Counts factory calls. Tests use it to show that a run reuses one transport and that a failed
    // local check never builds one.
    int transportsMade = 0;

    class Transport final : public SubmissionTransport {
    public:
        explicit Transport(Sender &sender) : m_sender(sender) {}
        void submit(const SubmissionPayload &payload, CancelToken token, QObject *context,
                    std::function<void(SubmissionOutcome)> done) override
        {
            // The attempt is recorded before choosing how to answer, so attempts lists scripted
            // and held calls alike, and held indexes stay valid because attempts is only appended
            // to.
            m_sender.attempts.push_back({payload, std::move(token), context, std::move(done)});
            if (m_sender.script.empty()) {
                m_sender.held.push_back(m_sender.attempts.size() - 1);
                return;
            }
            // Even a scripted answer is only queued, so the outcome never reaches the queue from
            // inside its own submit call.
            m_sender.answer(m_sender.attempts.size() - 1, m_sender.script.front());
            m_sender.script.pop_front();
        }

    private:
        Sender &m_sender;
    };

    SubmissionQueue::TransportFactory factory()
    {
        // The lambda captures this, so the sender must outlive the queue. Harness's member order
        // gives that.
        return [this] {
            ++transportsMade;
            return std::make_unique<Transport>(*this);
        };
    }

    // Delivers an outcome the way a transport must: later, through the context's loop.
    void answer(std::size_t index, SubmissionOutcome outcome)
    {
        Attempt &attempt = attempts[index];
        if (attempt.context)
            QMetaObject::invokeMethod(
                attempt.context.data(), [done = attempt.done, outcome] { done(outcome); }, Qt::QueuedConnection);
    }

    void answerOldestHeld(SubmissionOutcome outcome)
    {
        // QVERIFY in a void helper returns only from the helper; the failure is recorded, but the
        // calling test carries on.
        QVERIFY(!held.empty());
        answer(held.front(), std::move(outcome));
        // Held attempts are answered in the order submit was called.
        held.pop_front();
    }
};

struct Update {
    QUuid id;
    SubmissionState state;
};

// One queue with a manual clock, a stand-in sender and, unless asked otherwise, a real log.
struct Harness {
    // The start time lets a test place the run at a chosen local time. Without a log, log stays
    // null and lines() must not be called.
    explicit Harness(bool withLog = true, QDateTime start = QDateTime::currentDateTimeUtc())
        : clock(std::make_shared<ManualClock>(start))
    {
        if (withLog)
            log = std::make_shared<EngineLog>(dir.path(), 1000000, clock, nullptr);
        queue = std::make_unique<SubmissionQueue>(sender.factory(), clock, log,
                                                  [this](const QUuid &id, const SubmissionState &state) {
                                                      updates.push_back({id, state});
                                                  });
    }

    // Recordings are dated relative to this local day, so the day checks pass or fail as each test
    // intends.
    [[nodiscard]] LocalDay today() const { return LocalDay::fromDate(clock->now()); }

    [[nodiscard]] std::vector<SubmissionState> statesOf(const QUuid &id) const
    {
        std::vector<SubmissionState> states;
        for (const Update &u : updates) {
            if (u.id == id)
                states.push_back(u.state);
        }
        return states;
    }

    // Log lines without their time stamps: "INFO enviado: new".
    [[nodiscard]] QStringList lines() const
    {
        QStringList out;
        for (const QString &line : log->lastLines(1000))
            out << line.section(QLatin1Char(' '), 1);
        return out;
    }

    // Lets queued work run until the loop has nothing left that is due now.
    static void settle()
    {
        // Ten rounds let answers queued in one round, and the work they queue in turn, run. The
        // manual clock is not moved, so waits stay pending.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<EngineLog> log;
    Sender sender;
    std::vector<Update> updates;
    // Declared last so it is destroyed first, before the sender and updates that its factory and
    // callback refer to.
    std::unique_ptr<SubmissionQueue> queue;
};

SubmissionState retrying(const QDateTime &at, RetryReason reason)
{
    return SubmissionState::Retrying{at, reason};
}

} // namespace

class TestQueue : public QObject {
    Q_OBJECT

private slots:
    void backoffSequence();
    void outcomesBecomeStates_data();
    void outcomesBecomeStates();
    void localChecks_data();
    void localChecks();
    void dayLeavesWindowWhileRetrying();
    void wakeAndNetworkEndWaits();
    void secondEnqueueKeepsTheRunningOne();
    void cancelDuringFlightDropsOutcome();
    void cancelThenEnqueueKeepsNewRun();
    void cancelAllForgetsEverything();
    void destroyedQueueReportsNothing();
};

void TestQueue::backoffSequence()
{
    Harness h;
    const Recording recording = readyRecording(h.today());
    // Nine offline failures: the wait doubles from 30 s and is capped at 3600 s. For example, 1920
    // would double to 3840, so the eighth wait is 3600.
    const std::vector<int> delays{30, 60, 120, 240, 480, 960, 1920, 3600, 3600};
    for (std::size_t i = 0; i < delays.size(); ++i)
        h.sender.script.push_back(offline);
    h.sender.script.push_back(sentNew);

    h.queue->enqueue(recording, transcriptOf(500));
    std::vector<SubmissionState> expected;
    for (const int delay : delays) {
        // One pending sleep means the failure has been reported and the run is waiting on the
        // clock.
        QTRY_COMPARE(h.clock->pendingSleeps(), 1);
        expected.push_back(SubmissionState::Sending{});
        // The retry time is the current time plus the delay, because the clock has not moved since
        // the failure was answered.
        expected.push_back(retrying(h.clock->now().addSecs(delay), RetryReason::offline));
        QCOMPARE(h.statesOf(recording.id), expected);

        // Nothing happens a second early; the next attempt starts when the wait is over.
        const std::size_t attempts = h.sender.attempts.size();
        h.clock->advance(std::chrono::seconds(delay) - 1s);
        Harness::settle();
        QCOMPARE(h.sender.attempts.size(), attempts);
        h.clock->advance(1s);
        QTRY_COMPARE(h.sender.attempts.size(), attempts + 1);
    }
    expected.push_back(SubmissionState::Sending{});
    expected.push_back(SubmissionState::Sent{SubmissionResult::new_});
    QTRY_COMPARE(h.statesOf(recording.id), expected);
    // A sent outcome ends the run.
    QVERIFY(!h.queue->isRunning(recording.id));

    // Every attempt of the run sent the very same payload.
    for (const Sender::Attempt &a : h.sender.attempts)
        QCOMPARE(a.payload, h.sender.attempts.front().payload);

    // Each retry writes one INFO line with its delay and reason, and the success writes one more.
    // The attempts themselves write nothing.
    QStringList lines;
    for (const int delay : delays)
        lines << QStringLiteral("INFO reenvio em %1 s (offline)").arg(delay);
    lines << QStringLiteral("INFO enviado: new");
    QCOMPARE(h.lines(), lines);
}

void TestQueue::outcomesBecomeStates_data()
{
    QTest::addColumn<SubmissionOutcome>("outcome");
    QTest::addColumn<SubmissionState>("state"); // the retrying row's time is filled in below
    QTest::addColumn<QString>("line");

    QTest::newRow("sent") << sentNew << SubmissionState(SubmissionState::Sent{SubmissionResult::new_})
                          << QStringLiteral("INFO enviado: new");
    QTest::newRow("sent as duplicate") << SubmissionOutcome(SubmissionOutcome::Sent{SubmissionResult::duplicateSubmission})
                                       << SubmissionState(SubmissionState::Sent{SubmissionResult::duplicateSubmission})
                                       << QStringLiteral("INFO enviado: duplicate_submission");
    QTest::newRow("too large") << SubmissionOutcome(SubmissionOutcome::Attention{AttentionReason::TooLarge{}})
                               << SubmissionState(SubmissionState::NeedsAttention{AttentionReason::TooLarge{}})
                               << QStringLiteral("ERRO envio recusado: tooLarge");
    const AttentionReason title = AttentionReason::Rejected{
        ServerRejection{422, QStringLiteral("invalid_title"), QStringLiteral("Título inválido.")}};
    QTest::newRow("rejected") << SubmissionOutcome(SubmissionOutcome::Attention{title})
                              << SubmissionState(SubmissionState::NeedsAttention{title})
                              << QStringLiteral("ERRO envio recusado: rejected(422, invalid_title, Título inválido.)");
    // An empty server message is logged as a dash.
    const AttentionReason body = AttentionReason::Rejected{ServerRejection{0, QStringLiteral("invalid_body"), {}}};
    QTest::newRow("body not encodable") << SubmissionOutcome(SubmissionOutcome::Attention{body})
                                        << SubmissionState(SubmissionState::NeedsAttention{body})
                                        << QStringLiteral("ERRO envio recusado: rejected(0, invalid_body, -)");
    // Server unavailable starts its wait at the same 30 s as offline; only the reason in the state
    // and the line differs.
    QTest::newRow("server unavailable") << unavailable << retrying(QDateTime(), RetryReason::serverUnavailable)
                                        << QStringLiteral("INFO reenvio em 30 s (serverUnavailable)");
}

void TestQueue::outcomesBecomeStates()
{
    QFETCH(SubmissionOutcome, outcome);
    QFETCH(SubmissionState, state);
    QFETCH(QString, line);

    Harness h;
    const Recording recording = readyRecording(h.today());
    h.sender.script.push_back(outcome);
    h.queue->enqueue(recording, transcriptOf(300));
    // Exactly two states are expected: sending, then the state that follows from the outcome.
    QTRY_COMPARE(h.statesOf(recording.id).size(), std::size_t(2));
    if (state.is<SubmissionState::Retrying>())
        state = retrying(h.clock->now().addSecs(30), RetryReason::serverUnavailable);
    QCOMPARE(h.statesOf(recording.id), (std::vector<SubmissionState>{SubmissionState::Sending{}, state}));
    QCOMPARE(h.lines(), QStringList{line});
    // Only a retry keeps the run alive; sent and needs-attention end it.
    QCOMPARE(h.queue->isRunning(recording.id), state.is<SubmissionState::Retrying>());
}

void TestQueue::localChecks_data()
{
    QTest::addColumn<int>("dayOffset");
    QTest::addColumn<QString>("transcript");
    QTest::addColumn<std::optional<AttentionReason>>("problem");

    using Problem = std::optional<AttentionReason>;
    const QString ok = transcriptOf(300);
    QTest::newRow("today") << 0 << ok << Problem();
    // Days from seven back through today are accepted; eight back and any later day fail.
    QTest::newRow("seven days back") << -7 << ok << Problem();
    QTest::newRow("eight days back") << -8 << ok << Problem(AttentionReason::DayOutOfRange{});
    QTest::newRow("tomorrow") << 1 << ok << Problem(AttentionReason::DayOutOfRange{});
    QTest::newRow("199 scalars") << 0 << transcriptOf(199) << Problem(AttentionReason::TranscriptTooShort{});
    // Length counts Unicode scalars, and 200 through 120000 are accepted.
    QTest::newRow("200 scalars") << 0 << transcriptOf(200) << Problem();
    QTest::newRow("120000 scalars") << 0 << transcriptOf(120000) << Problem();
    QTest::newRow("120001 scalars") << 0 << transcriptOf(120001) << Problem(AttentionReason::TranscriptTooLong{});
    // q with a combining tilde has no precomposed form: one letter, two scalars.
    QTest::newRow("combining accent counts twice") << 0 << transcriptOf(198) + QStringLiteral("q\u0303") << Problem();
    // An empty transcript has zero scalars and is too short.
    QTest::newRow("empty") << 0 << QString() << Problem(AttentionReason::TranscriptTooShort{});
    // The transcript is also too short, but only the day problem is reported.
    QTest::newRow("day is checked first") << -8 << transcriptOf(10) << Problem(AttentionReason::DayOutOfRange{});
}

void TestQueue::localChecks()
{
    QFETCH(int, dayOffset);
    QFETCH(QString, transcript);
    QFETCH(std::optional<AttentionReason>, problem);

    Harness h;
    const Recording recording = readyRecording(h.today().adding(dayOffset));
    h.sender.script.push_back(sentNew);
    h.queue->enqueue(recording, transcript);
    // Every row ends its run, one way or the other, so waiting for that covers both paths.
    QTRY_VERIFY(!h.queue->isRunning(recording.id));

    if (problem) {
        // Straight from waiting to needsAttention: no sending state and no sender at all.
        QCOMPARE(h.statesOf(recording.id), std::vector<SubmissionState>{SubmissionState::NeedsAttention{*problem}});
        QCOMPARE(h.sender.transportsMade, 0);
        // A local check is logged as INFO with describe() of the problem, unlike a server refusal,
        // which is logged as ERRO.
        QCOMPARE(h.lines(), QStringList{QStringLiteral("INFO envio não feito: ") + describe(*problem)});
    } else {
        QCOMPARE(h.statesOf(recording.id), (std::vector<SubmissionState>{SubmissionState::Sending{},
                                                                         SubmissionState::Sent{SubmissionResult::new_}}));
        QCOMPARE(h.sender.attempts.size(), std::size_t(1));
        QCOMPARE(h.sender.attempts[0].payload.transcript, transcript);
    }
}

void TestQueue::dayLeavesWindowWhileRetrying()
{
    // 23:59:50 in São Paulo: the first wait ends on the next day, when the recording's day,
    // seven days back now, is eight days back.
    const QDateTime lateEvening(QDate(2025, 3, 9), QTime(23, 59, 50), LocalDay::timeZone());
    Harness h(true, lateEvening.toUTC());
    // Seven days back is still inside the window, so the first attempt is made.
    const Recording recording = readyRecording(h.today().adding(-7));
    h.sender.script.push_back(unavailable);
    h.sender.script.push_back(sentNew);

    h.queue->enqueue(recording, transcriptOf(300));
    QTRY_COMPARE(h.clock->pendingSleeps(), 1);
    // After 30 s the local day has rolled over, so the day check before the next attempt fails and
    // the run ends.
    h.clock->advance(30s);
    QTRY_VERIFY(!h.queue->isRunning(recording.id));
    // The scripted success is never used; only the first attempt reached the sender.
    QCOMPARE(h.sender.attempts.size(), std::size_t(1));
    QCOMPARE(h.statesOf(recording.id).back(),
             SubmissionState(SubmissionState::NeedsAttention{AttentionReason::DayOutOfRange{}}));
    QCOMPARE(h.lines().last(), QStringLiteral("INFO envio não feito: dayOutOfRange"));
}

void TestQueue::wakeAndNetworkEndWaits()
{
    Harness h(false);
    const Recording a = readyRecording(h.today());
    const Recording b = readyRecording(h.today());
    h.queue->enqueue(a, transcriptOf(300));
    h.queue->enqueue(b, transcriptOf(300));
    // With an empty script both attempts are held, so neither recording is waiting yet.
    QTRY_COMPARE(h.sender.held.size(), std::size_t(2));

    // Neither is waiting: a wake or a network return now must not shorten a later wait.
    h.queue->wake(a.id);
    h.queue->networkBecameAvailable();
    h.sender.answerOldestHeld(offline);
    h.sender.answerOldestHeld(offline);
    // Both now wait 30 s. Settling shows the early wake and network event were not remembered.
    QTRY_COMPARE(h.clock->pendingSleeps(), 2);
    Harness::settle();
    QCOMPARE(h.sender.attempts.size(), std::size_t(2));

    // A wake ends only that recording's wait, at once and without moving the clock.
    const QDateTime t0 = h.clock->now();
    h.queue->wake(a.id);
    QTRY_COMPARE(h.sender.held.size(), std::size_t(1));
    QCOMPARE(h.sender.attempts.back().payload.submissionID, a.submissionID);
    // b's sleep is still pending.
    QCOMPARE(h.clock->pendingSleeps(), 1);

    // The failure count belongs to the run: a's next wait is 60 s, not 30 again.
    h.sender.answerOldestHeld(offline);
    QTRY_COMPARE(h.statesOf(a.id).back(), retrying(t0.addSecs(60), RetryReason::offline));

    // The network coming back ends every wait.
    h.queue->networkBecameAvailable();
    QTRY_COMPARE(h.sender.held.size(), std::size_t(2));
    // The waits ended because of the event, not because time passed.
    QCOMPARE(h.clock->now(), t0);
    h.sender.answerOldestHeld(offline); // b's second failure
    h.sender.answerOldestHeld(offline); // a's third
    // Each run keeps its own count: a is at its third failure and waits 120 s, b is at its second
    // and waits 60 s.
    QTRY_COMPARE(h.statesOf(a.id).back(), retrying(t0.addSecs(120), RetryReason::offline));
    QTRY_COMPARE(h.statesOf(b.id).back(), retrying(t0.addSecs(60), RetryReason::offline));
}

void TestQueue::secondEnqueueKeepsTheRunningOne()
{
    Harness h(false);
    const Recording recording = readyRecording(h.today());
    h.queue->enqueue(recording, transcriptOf(300));
    // The second enqueue comes before the first attempt is even made and is ignored. The first
    // transcript is the one sent.
    h.queue->enqueue(recording, transcriptOf(400));
    QTRY_COMPARE(h.sender.held.size(), std::size_t(1));
    // A third enqueue while the attempt is in flight is ignored too, and no second transport is
    // built.
    h.queue->enqueue(recording, transcriptOf(500));
    Harness::settle();
    QCOMPARE(h.sender.attempts.size(), std::size_t(1));
    QCOMPARE(h.sender.transportsMade, 1);
    QCOMPARE(h.sender.attempts[0].payload.transcript, transcriptOf(300));

    h.sender.answerOldestHeld(unavailable);
    QTRY_COMPARE(h.clock->pendingSleeps(), 1);
    h.clock->advance(30s);
    QTRY_COMPARE(h.sender.attempts.size(), std::size_t(2));
    // The retry resends the payload captured at the first enqueue, not either later transcript.
    QCOMPARE(h.sender.attempts[1].payload.transcript, transcriptOf(300));
}

void TestQueue::cancelDuringFlightDropsOutcome()
{
    Harness h;
    const Recording recording = readyRecording(h.today());
    h.queue->enqueue(recording, transcriptOf(300));
    QTRY_COMPARE(h.sender.held.size(), std::size_t(1));

    h.queue->cancel(recording.id);
    QVERIFY(h.sender.attempts[0].token.stop_requested()); // the request is abandoned
    QVERIFY(!h.queue->isRunning(recording.id));
    // The answer still arrives through the loop, but the queue has already forgotten the run.
    h.sender.answerOldestHeld(sentNew);
    Harness::settle();

    // The recording keeps sending until its caller changes it; nothing is logged.
    QCOMPARE(h.statesOf(recording.id), std::vector<SubmissionState>{SubmissionState::Sending{}});
    QCOMPARE(h.lines(), QStringList());
    QCOMPARE(h.sender.attempts.size(), std::size_t(1));
}

void TestQueue::cancelThenEnqueueKeepsNewRun()
{
    Harness h(false);
    const Recording recording = readyRecording(h.today());
    h.queue->enqueue(recording, transcriptOf(300));
    QTRY_COMPARE(h.sender.held.size(), std::size_t(1));

    h.queue->cancel(recording.id);
    Recording corrected = recording;
    corrected.title = TitleState::Provided{QStringLiteral("OUTRO TÍTULO")};
    // The new run makes its own attempt with the corrected title while the old attempt is still
    // held.
    h.queue->enqueue(corrected, transcriptOf(300));
    QTRY_COMPARE(h.sender.held.size(), std::size_t(2));
    QCOMPARE(h.sender.attempts[1].payload.title, QStringLiteral("OUTRO TÍTULO"));

    // The old run ends now; the new run's registration survives it and it reports nothing.
    const std::size_t before = h.updates.size();
    h.sender.answerOldestHeld(sentNew);
    Harness::settle();
    QCOMPARE(h.updates.size(), before);
    QVERIFY(h.queue->isRunning(recording.id));

    // Only the new run's answer changes the state, and it ends that run.
    h.sender.answerOldestHeld(SubmissionOutcome::Sent{SubmissionResult::attached});
    QTRY_COMPARE(h.statesOf(recording.id).back(), SubmissionState(SubmissionState::Sent{SubmissionResult::attached}));
    QVERIFY(!h.queue->isRunning(recording.id));
}

void TestQueue::cancelAllForgetsEverything()
{
    Harness h(false);
    const Recording waiting = readyRecording(h.today());
    const Recording flying = readyRecording(h.today());
    h.sender.script = {offline, offline};
    h.queue->enqueue(waiting, transcriptOf(300));
    QTRY_COMPARE(h.clock->pendingSleeps(), 1);
    // The second attempt also fails, so the waiting run is now in its 60 s wait.
    h.clock->advance(30s);
    QTRY_COMPARE(h.statesOf(waiting.id).back(), retrying(h.clock->now().addSecs(60), RetryReason::offline));
    h.queue->enqueue(flying, transcriptOf(300));
    QTRY_COMPARE(h.sender.held.size(), std::size_t(1));

    h.queue->cancelAll();
    // Both runs end: the waiting run's sleep is released and the in-flight attempt's token is
    // stopped.
    QCOMPARE(h.queue->runningCount(), 0);
    QTRY_COMPARE(h.clock->pendingSleeps(), 0);
    QVERIFY(h.sender.attempts.back().token.stop_requested());

    // A new run starts its back-off from the beginning.
    const std::size_t before = h.updates.size();
    h.sender.script = {offline};
    h.queue->enqueue(waiting, transcriptOf(300));
    // 30 s, not 120 s: the failure count starts again with the new run.
    QTRY_COMPARE(h.statesOf(waiting.id).back(), retrying(h.clock->now().addSecs(30), RetryReason::offline));
    // Exactly sending and retrying were reported; nothing arrived late from the cancelled runs.
    QCOMPARE(h.updates.size(), before + 2);
}

void TestQueue::destroyedQueueReportsNothing()
{
    Harness h(false);
    const Recording flying = readyRecording(h.today());
    const Recording waiting = readyRecording(h.today());
    h.sender.script = {offline};
    h.queue->enqueue(waiting, transcriptOf(300));
    QTRY_COMPARE(h.clock->pendingSleeps(), 1);
    h.queue->enqueue(flying, transcriptOf(300));
    QTRY_COMPARE(h.sender.held.size(), std::size_t(1));
    const std::size_t before = h.updates.size();

    // Destroying the queue ends both runs.
    h.queue.reset();
    QVERIFY(h.sender.attempts.back().token.stop_requested());
    // Neither an answer to the in-flight attempt nor an hour on the clock, far past the 30 s wait,
    // brings an update.
    h.sender.answerOldestHeld(sentNew);
    h.clock->advance(1h);
    Harness::settle();
    QCOMPARE(h.updates.size(), before);
}

QTEST_GUILESS_MAIN(TestQueue)
#include "tst_queue.moc"
