/*
 * A test clock whose time moves only through advance(), while setTime() changes only what now()
 * reports. sleep() records a deadline on the monotonic time under the mutex and, when the token
 * can be stopped, hooks it so a stop posts the sleep's finish. advance() collects due sleeps under
 * the lock, orders them, and posts each to its context's thread, where finish() lets the first of
 * firing or cancelling call done, at most once.
 */
#include "support/ManualClock.h"

#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <optional>

namespace tavrine::test {

// One pending sleep, held by the clock's list and by each queued finish call, and weakly by its
// own cancel hook.
struct ManualClock::Sleep {
    std::int64_t deadlineMs = 0;
    std::uint64_t sequence = 0;
    CancelToken token;
    QPointer<QObject> context;
    std::function<void(SleepOutcome)> done;
    // Atomic because pendingSleeps() may read it on another thread while finish() sets it on the
    // context thread.
    std::atomic<bool> finished = false;
    std::optional<CancelHook<std::function<void()>>> hook;

    // Runs on the context's thread; whichever of firing and cancelling arrives first wins.
    void finish()
    {
        if (finished.exchange(true))
            return;
        // The outcome is read when finish runs: a token stopped before then gives Cancelled even
        // if the deadline was what posted it.
        done(token.stop_requested() ? SleepOutcome::Cancelled : SleepOutcome::Elapsed);
    }

    static void post(const std::shared_ptr<Sleep> &sleep)
    {
        // A destroyed context leaves the QPointer null, so nothing is queued and done never runs;
        // the captured shared_ptr keeps the Sleep alive until the queued call.
        if (QObject *target = sleep->context.data())
            QMetaObject::invokeMethod(
                target, [sleep] { sleep->finish(); }, Qt::QueuedConnection);
    }
};

ManualClock::ManualClock(QDateTime start) : m_nowMs(start.toMSecsSinceEpoch()) {}

ManualClock::~ManualClock() = default;

QDateTime ManualClock::now() const
{
    std::lock_guard lock(m_mutex);
    return QDateTime::fromMSecsSinceEpoch(m_nowMs + m_shiftMs, Qt::UTC);
}

void ManualClock::setTime(const QDateTime &time)
{
    std::lock_guard lock(m_mutex);
    // Only the offset is kept, so advance() still moves now(): with monotonic time 1000 ms,
    // setTime to 500 gives a shift of -500, and after advance(200) now() reports 700.
    m_shiftMs = time.toMSecsSinceEpoch() - m_nowMs;
}

void ManualClock::sleep(std::chrono::milliseconds duration, CancelToken token, QObject *context,
                        std::function<void(SleepOutcome)> done)
{
    Q_ASSERT(context);
    Q_ASSERT(context->thread() == QThread::currentThread());
    auto sleep = std::make_shared<Sleep>();
    sleep->token = token;
    sleep->context = context;
    sleep->done = std::move(done);
    {
        std::lock_guard lock(m_mutex);
        // Negative durations count as zero.
        sleep->deadlineMs = m_nowMs + std::max<std::int64_t>(duration.count(), 0);
        // Breaks ties between equal deadlines in start order.
        sleep->sequence = m_nextSequence++;
        m_sleeps.push_back(sleep);
    }
    if (token.stop_possible()) {
        // Held weakly: the sleep owns its hook.
        std::weak_ptr<Sleep> weak = sleep;
        // The hook only posts, so done never runs inside the request_stop() call.
        sleep->hook.emplace(token, std::function<void()>([weak] {
                                if (auto sleep = weak.lock())
                                    Sleep::post(sleep);
                            }));
    }
    // A zero or negative sleep becomes due at once, yet its callback still waits for the event
    // loop.
    if (duration.count() <= 0)
        advance(std::chrono::milliseconds(0));
}

void ManualClock::advance(std::chrono::milliseconds by)
{
    std::vector<std::shared_ptr<Sleep>> due;
    {
        std::lock_guard lock(m_mutex);
        // Negative steps count as zero, so monotonic time never goes back.
        m_nowMs += std::max<std::int64_t>(by.count(), 0);
        const auto firstLater = std::stable_partition(m_sleeps.begin(), m_sleeps.end(),
                                                      [this](const auto &s) { return s->deadlineMs <= m_nowMs; });
        due.assign(m_sleeps.begin(), firstLater);
        m_sleeps.erase(m_sleeps.begin(), firstLater);
    }
    // The list is in start order, not deadline order: a 300 ms sleep begun before a 100 ms one is
    // posted after it.
    std::sort(due.begin(), due.end(), [](const auto &a, const auto &b) {
        return a->deadlineMs != b->deadlineMs ? a->deadlineMs < b->deadlineMs : a->sequence < b->sequence;
    });
    for (const auto &sleep : due)
        Sleep::post(sleep);
}

int ManualClock::pendingSleeps() const
{
    std::lock_guard lock(m_mutex);
    return int(std::count_if(m_sleeps.begin(), m_sleeps.end(), [](const auto &s) {
        // Cancelled sleeps stay in the list until an advance reaches their deadline, so they are
        // excluded here.
        return !s->finished && !s->token.stop_requested() && !s->context.isNull();
    }));
}

} // namespace tavrine::test
