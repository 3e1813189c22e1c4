#pragma once

#include <QString>

#include <memory>

namespace tavrine {

// A held activity: the system is kept from going idle (and, where it lets us, from suspending)
// until the object is destroyed. Destroy it on the thread that began it.
class Activity {
public:
    virtual ~Activity() = default;
};

// Keeps the machine awake while a transcription runs. The engine begins one activity per job,
// on the main thread, before the extraction, and keeps the returned object in the job's state so
// that every way out of the job ends it. Beginning never blocks and never fails: when the system
// offers no way, the activity simply holds nothing.
class ActivityAsserting {
public:
    virtual ~ActivityAsserting() = default;
    [[nodiscard]] virtual std::unique_ptr<Activity> beginActivity(const QString &reason) = 0;
};

// The live assertion, tried in this order: the desktop portal's Inhibit on the session bus
// (idle and suspend), logind's "idle" inhibitor lock on the system bus, nothing. Calls are
// asynchronous, so the thread that begins an activity must run a Qt event loop (the main thread);
// an activity ended before the system has answered is released as soon as the answer comes.
class SystemActivityAssertion final : public ActivityAsserting {
public:
    [[nodiscard]] std::unique_ptr<Activity> beginActivity(const QString &reason) override;
};

} // namespace tavrine
