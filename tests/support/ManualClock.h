#pragma once

#include "Store/EngineClock.h"

#include <QDateTime>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace tavrine::test {

// A clock that moves only when the test moves it. It starts at the real current time (the
// folder watcher compares real file times with it) unless another start is given.
//
// Sleeps follow the EngineClock contract: their callbacks run through the event loop of the
// context's thread, never inside sleep(), advance() or the cancelling request_stop(). So after
// advance() or a cancellation, let the loop run (QCoreApplication::processEvents, QTRY_*).
class ManualClock final : public EngineClock {
public:
    explicit ManualClock(QDateTime start = QDateTime::currentDateTimeUtc());
    ~ManualClock() override;

    [[nodiscard]] QDateTime now() const override;
    void sleep(std::chrono::milliseconds duration, CancelToken token, QObject *context,
               std::function<void(SleepOutcome)> done) override;

    // Moves the time forward and fires every sleep whose deadline is now reached, in deadline
    // order (equal deadlines in the order the sleeps began). A sleep begun by a callback
    // counts from the time after the whole advance.
    void advance(std::chrono::milliseconds by);

    // Puts the time now() gives at `time`, back or forward, as a clock set right by hand or by
    // the network jumps. Sleeps count on the monotonic clock: none fires or moves because of it.
    void setTime(const QDateTime &time);

    // Sleeps that have neither fired nor been cancelled, and whose context still exists.
    [[nodiscard]] int pendingSleeps() const;

private:
    struct Sleep;

    mutable std::mutex m_mutex;
    std::int64_t m_nowMs;       // the monotonic time, in which sleeps end
    std::int64_t m_shiftMs = 0; // what now() adds to it
    std::uint64_t m_nextSequence = 0;
    std::vector<std::shared_ptr<Sleep>> m_sleeps;
};

} // namespace tavrine::test
