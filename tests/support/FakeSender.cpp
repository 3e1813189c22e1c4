/*
 * Hands the engine transports that append each submit to the sender's attempts. Unless hold is
 * set, each submit is answered at once with the next scripted outcome. An answer reaches the
 * callback as a queued call on the attempt's context, not inside submit, and is dropped when that
 * context is gone.
 */
#include "support/FakeSender.h"

#include "Engine/SubmissionTransport.h"

#include <QMetaObject>

namespace tavrine::test {

class FakeSender::Transport final : public SubmissionTransport {
public:
    Transport(FakeSender &sender, QUrl server) : m_sender(sender), m_server(std::move(server)) {}

    void submit(const SubmissionPayload &payload, CancelToken, QObject *context,
                std::function<void(SubmissionOutcome)> done) override
    {
        m_sender.attempts.append({m_server, payload, context, std::move(done)});
        if (m_sender.hold)
            return;
        SubmissionOutcome outcome = SubmissionOutcome::Sent{SubmissionResult::new_};
        if (!m_sender.script.empty()) {
            outcome = m_sender.script.front();
            m_sender.script.pop_front();
        }
        // The attempt appended above is the last one, so its index is the size minus one.
        m_sender.answer(m_sender.attempts.size() - 1, outcome);
    }

private:
    FakeSender &m_sender;
    QUrl m_server;
};

EngineDependencies::TransportFactory FakeSender::factory()
{
    return [this](const QUrl &server) { return std::make_unique<Transport>(*this, server); };
}

void FakeSender::answer(qsizetype index, const SubmissionOutcome &outcome)
{
    const Attempt &attempt = attempts[index];
    // The QPointer turns null once the context is deleted, and the answer is then dropped.
    if (attempt.context)
        QMetaObject::invokeMethod(
            attempt.context.data(), [done = attempt.done, outcome] { done(outcome); }, Qt::QueuedConnection);
}

} // namespace tavrine::test
