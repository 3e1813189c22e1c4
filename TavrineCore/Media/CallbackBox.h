#pragma once

#include "Media/SpeechTranscriber.h"

#include <mutex>

namespace tavrine {

// The state one transcription shares between the caller's cancellation hook and the
// library's progress and abort callbacks, which run on the library's own threads.
class CallbackBox {
public:
    explicit CallbackBox(SpeechTranscriber::Progress progress);

    [[nodiscard]] bool isCancelled() const;
    void cancel();

    // Forwards percent/100, clamped to 0…1, when it is above every fraction forwarded
    // before; repeated or falling percentages are dropped, so 1.0 goes out at most once. The
    // caller's function is called outside the lock.
    void report(int percent);

private:
    mutable std::mutex m_lock;
    bool m_cancelled = false;
    double m_last = -1.0;
    const SpeechTranscriber::Progress m_progress;
};

} // namespace tavrine
