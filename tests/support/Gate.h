#pragma once

#include "Support/Cancellation.h"

#include <condition_variable>
#include <mutex>

namespace tavrine::test {

// A barrier a fake waits at until the test opens it or the caller's token is stopped. Safe to
// use from any thread.
class Gate {
public:
    explicit Gate(bool open = true) : m_open(open) {}

    void open();
    void close();
    // False when `token` was stopped before the gate opened.
    bool pass(const CancelToken &token);
    [[nodiscard]] int waiting() const;
    // Callers that have left the gate, through it or cancelled.
    [[nodiscard]] int left() const;

private:
    mutable std::mutex m_lock;
    std::condition_variable_any m_changed;
    bool m_open;
    int m_waiting = 0;
    int m_passedOrLeft = 0;
};

} // namespace tavrine::test
