#pragma once

#include "Engine/SubmissionOutcome.h"
#include "Engine/SubmissionPayload.h"
#include "Support/Cancellation.h"

#include <QObject>

#include <functional>

namespace tavrine {

// The seam through which the submission queue reaches a sender, so a test double can stand
// in for the real client.
class SubmissionTransport {
public:
    virtual ~SubmissionTransport() = default;

    // Makes one attempt to deliver `payload` and never fails: every local or remote failure
    // comes back as an outcome. Returns at once; `done` then runs exactly once, on the thread
    // of `context` through its event loop, never inside submit() itself. When `token` is
    // stopped the attempt is abandoned and `done` gets Retry{offline}. When `context` is
    // destroyed first, the attempt is abandoned and `done` never runs. Call it on the thread
    // `context` lives in.
    virtual void submit(const SubmissionPayload &payload, CancelToken token, QObject *context,
                        std::function<void(SubmissionOutcome)> done) = 0;
};

} // namespace tavrine
