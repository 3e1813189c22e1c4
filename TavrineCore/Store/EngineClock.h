#pragma once

#include "Support/Cancellation.h"

#include <QDateTime>
#include <QObject>

#include <chrono>
#include <functional>

namespace tavrine {

enum class SleepOutcome {
    Elapsed,   // the whole duration has passed
    Cancelled, // the token was stopped first; the wait ended as soon as that was seen
};

// The engine's source of time: the current instant and a cancellable wait. The live engine,
// its log and its submission queue share one clock, so a test can hand in a manual one and
// move time itself.
//
// now() may be called from any thread.
//
// sleep() never blocks: it starts a wait and returns at once. `done` then runs exactly once,
// on the thread of `context`, through that thread's event loop:
//   - with SleepOutcome::Elapsed when `duration` has passed (a zero or negative duration
//     passes on the next turn of the loop);
//   - with SleepOutcome::Cancelled as soon as `token` is stopped, from any thread, or at once
//     when it is already stopped at the call. Cancellation is checked first, so a wait whose
//     token is stopped never reports Elapsed after the stop has been seen.
// `done` never runs inside sleep() itself nor inside the request_stop() that cancels it, so a
// caller may cancel sleeps while walking its own tables without being re-entered. When
// `context` is destroyed before the wait ends, `done` is dropped and never runs (as with
// QTimer::singleShot). sleep() must be called on the thread that `context` lives in, and that
// thread must run a Qt event loop; `context` must not be null.
//
// A typical caller waiting out a back-off on the main thread:
//     clock->sleep(std::chrono::seconds(30), source.get_token(), this,
//                  [this, id](SleepOutcome) { attemptAgain(id); });
// and wakes it early with source.request_stop().
class EngineClock {
public:
    virtual ~EngineClock() = default;

    [[nodiscard]] virtual QDateTime now() const = 0;

    virtual void sleep(std::chrono::milliseconds duration, CancelToken token, QObject *context,
                       std::function<void(SleepOutcome)> done) = 0;
};

// The live clock. now() is the system's wall-clock time in UTC. A sleep runs on the boot-time
// clock (timerfd, CLOCK_BOOTTIME), which keeps counting while the machine is suspended, so a
// back-off of an hour that spans a night's suspend is over at wake-up.
class SystemClock final : public EngineClock {
public:
    [[nodiscard]] QDateTime now() const override;
    void sleep(std::chrono::milliseconds duration, CancelToken token, QObject *context,
               std::function<void(SleepOutcome)> done) override;
};

} // namespace tavrine
