/*
 * Keeps one transcription's cancellation flag and last forwarded progress fraction behind one
 * mutex, so threads can share them; report forwards only fractions that rise.
 */
#include "Media/CallbackBox.h"

#include <algorithm>

namespace tavrine {

CallbackBox::CallbackBox(SpeechTranscriber::Progress progress) : m_progress(std::move(progress)) {}

bool CallbackBox::isCancelled() const
{
    std::lock_guard guard(m_lock);
    return m_cancelled;
}

void CallbackBox::cancel()
{
    std::lock_guard guard(m_lock);
    m_cancelled = true;
}

void CallbackBox::report(int percent)
{
    const double fraction = std::clamp(percent / 100.0, 0.0, 1.0);
    {
        std::lock_guard guard(m_lock);
        if (!(fraction > m_last))
            return;
        m_last = fraction;
    }
    // Called after the lock is released, so the callback may itself call cancel or isCancelled
    // without deadlocking.
    if (m_progress)
        m_progress(fraction);
}

} // namespace tavrine
