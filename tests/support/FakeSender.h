#pragma once

#include "Engine/EngineDependencies.h"
#include "Engine/SubmissionOutcome.h"
#include "Engine/SubmissionPayload.h"

#include <QList>
#include <QPointer>
#include <QUrl>

#include <deque>
#include <functional>

namespace tavrine::test {

// A sender that answers every attempt with the next scripted outcome (Sent{new} when the
// script is empty), through the context's event loop as a real transport does; with `hold`
// set, attempts wait until the test answers them. Used on the main thread only.
class FakeSender {
public:
    struct Attempt {
        QUrl server;
        SubmissionPayload payload;
        QPointer<QObject> context;
        std::function<void(SubmissionOutcome)> done;
    };

    std::deque<SubmissionOutcome> script;
    bool hold = false;
    QList<Attempt> attempts;

    // Makes transports that record their attempts here.
    [[nodiscard]] EngineDependencies::TransportFactory factory();
    // Answers attempt `index` with `outcome`, through its context's event loop.
    void answer(qsizetype index, const SubmissionOutcome &outcome);

private:
    class Transport;
};

} // namespace tavrine::test
