/*
 * Keeps the engine's callback between start and stop, counting both calls, and invokes it on
 * demand from a second thread.
 */
#include "support/FakeNetwork.h"

#include <thread>

namespace tavrine::test {

void FakeNetwork::start(std::function<void(bool)> onChange)
{
    ++starts;
    m_onChange = std::move(onChange);
}

void FakeNetwork::stop()
{
    ++stops;
    m_onChange = nullptr;
}

void FakeNetwork::report(bool online)
{
    if (!m_onChange)
        return;
    // Joined, so report() returns only after the callback has finished running.
    std::thread([callback = m_onChange, online] { callback(online); }).join();
}

} // namespace tavrine::test
