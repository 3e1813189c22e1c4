#pragma once

#include "Support/Cancellation.h"

#include <chrono>

namespace tavrine {

// Cuts a waiting loop's pause short without losing a wake-up that comes while the loop is busy.
// A fire with nobody waiting is remembered and makes the next wait return at once; several fires
// between two waits count as one. One waiter at a time; fire() from any thread.
//
// Waits are timed on the boot-time clock, which keeps counting while the machine is suspended.
class WakeSignal {
public:
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal &) = delete;
    WakeSignal &operator=(const WakeSignal &) = delete;

    void fire();

    // Blocks until the signal fires, `timeout` has passed or `cancel` is stopped, whichever
    // comes first; returns at once when a fire is pending (and uses it up). A wait that ends by
    // its timeout with no fire during it leaves nothing pending.
    void wait(std::chrono::milliseconds timeout, const CancelToken &cancel = {});

private:
    int m_event = -1; // eventfd: its counter is the pending fire
    int m_timer = -1; // timerfd on CLOCK_BOOTTIME
};

} // namespace tavrine
