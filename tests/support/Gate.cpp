/*
 * waiting() counts callers currently inside pass, and left() counts every finished pass. open()
 * wakes all waiters; close() affects only later checks.
 */
#include "support/Gate.h"

namespace tavrine::test {

void Gate::open()
{
    const std::lock_guard guard(m_lock);
    m_open = true;
    m_changed.notify_all();
}

void Gate::close()
{
    const std::lock_guard guard(m_lock);
    m_open = false;
}

bool Gate::pass(const CancelToken &token)
{
    std::unique_lock lock(m_lock);
    ++m_waiting;
    // The stop-aware wait returns the predicate's final value, so a gate that opens just as the
    // token stops still counts as passed.
    const bool opened = m_changed.wait(lock, token, [this] { return m_open; });
    --m_waiting;
    ++m_passedOrLeft;
    return opened;
}

int Gate::waiting() const
{
    const std::lock_guard guard(m_lock);
    return m_waiting;
}

int Gate::left() const
{
    const std::lock_guard guard(m_lock);
    return m_passedOrLeft;
}

} // namespace tavrine::test
