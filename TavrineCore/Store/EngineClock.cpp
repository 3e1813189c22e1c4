#include "Store/EngineClock.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <optional>

#include <sys/timerfd.h>
#include <unistd.h>

namespace tavrine {

namespace {

// One running wait of the live clock. It lives on the thread of its context, as the
// context's child, so that destroying the context drops the wait and its callback.
class Sleeper final : public QObject {
public:
    Sleeper(std::chrono::milliseconds duration, CancelToken token, QObject *context,
            std::function<void(SleepOutcome)> done)
        : QObject(context), m_token(std::move(token)), m_done(std::move(done))
    {
        // timerfd refuses a zero expiry (it means "disarm"), so the shortest wait is 1 ns.
        const auto nanoseconds = std::max<std::chrono::nanoseconds>(duration, std::chrono::nanoseconds(1));
        m_fd = ::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        if (m_fd >= 0) {
            itimerspec expiry{};
            expiry.it_value.tv_sec = std::chrono::duration_cast<std::chrono::seconds>(nanoseconds).count();
            expiry.it_value.tv_nsec = (nanoseconds % std::chrono::seconds(1)).count();
            if (::timerfd_settime(m_fd, 0, &expiry, nullptr) == 0) {
                m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
                connect(m_notifier, &QSocketNotifier::activated, this, &Sleeper::finish);
            } else {
                ::close(m_fd);
                m_fd = -1;
            }
        }
        if (m_fd < 0) {
            // Out of descriptors: a monotonic Qt timer still ends the wait, though it stops
            // counting while the machine is suspended.
            m_timer = new QTimer(this);
            m_timer->setSingleShot(true);
            m_timer->setTimerType(Qt::PreciseTimer);
            connect(m_timer, &QTimer::timeout, this, &Sleeper::finish);
            m_timer->start(std::clamp<std::chrono::milliseconds>(duration, std::chrono::milliseconds(0),
                                                                 std::chrono::milliseconds(INT_MAX)));
        }
        // The hook may run on any thread (or right here, when the token is already stopped):
        // it only posts the wake-up to this object's thread.
        if (m_token.stop_possible()) {
            m_hook.emplace(m_token, std::function<void()>([this] {
                               QMetaObject::invokeMethod(this, &Sleeper::finish, Qt::QueuedConnection);
                           }));
        }
    }

    ~Sleeper() override
    {
        // Deregistering the hook waits for a hook running on another thread, so nothing can
        // post to this object once it is gone; Qt drops what was already posted.
        m_hook.reset();
        delete m_notifier;
        if (m_fd >= 0)
            ::close(m_fd);
    }

private:
    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        if (m_notifier)
            m_notifier->setEnabled(false);
        if (m_timer)
            m_timer->stop();
        const SleepOutcome outcome = m_token.stop_requested() ? SleepOutcome::Cancelled : SleepOutcome::Elapsed;
        // Leave the context first: `done` may destroy it, and with it its children, while
        // this object is still inside a signal of its own notifier.
        QPointer<QObject> context = parent();
        setParent(nullptr);
        deleteLater();
        if (context)
            m_done(outcome);
    }

    CancelToken m_token;
    std::function<void(SleepOutcome)> m_done;
    std::optional<CancelHook<std::function<void()>>> m_hook;
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_timer = nullptr;
    bool m_finished = false;
};

} // namespace

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

void SystemClock::sleep(std::chrono::milliseconds duration, CancelToken token, QObject *context,
                        std::function<void(SleepOutcome)> done)
{
    Q_ASSERT(context);
    Q_ASSERT(context->thread() == QThread::currentThread());
    new Sleeper(duration, std::move(token), context, std::move(done));
}

} // namespace tavrine
