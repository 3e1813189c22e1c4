/*
 * Runs SubmissionQueue with the real APIClient against a local HTTPS server. A manual clock
 * controls the waits between retries, and an EngineLog sits in a temporary folder. Rig wires them
 * together and records each state the queue reports into states. One test has the first attempt
 * answered 503 and checks that advancing the clock 30 s resends the same bytes, which are then
 * accepted. The other cancels a request in flight and checks that its reply is aborted at once,
 * with no further state and nothing logged.
 */
#include "SubmissionTesting.h"

#include "Engine/APIClient.h"
#include "Engine/SubmissionQueue.h"
#include "Store/EngineLog.h"
#include "support/LocalServer.h"
#include "support/ManualClock.h"
#include "support/TestCertificate.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

using namespace tavrine;
using namespace tavrine::test;
using namespace std::chrono_literals;
using Reply = LocalServer::Reply;

// The queue with the real client against a real HTTPS server: what the engine runs.
class TestDelivery : public QObject {
    Q_OBJECT

private slots:
    void unavailableThenAccepted();
    void cancelAbandonsTheRequest();
};

namespace {

// Members are built in the order they are declared. dir comes before log, which uses its path, and
// queue comes last, so it is destroyed before the manager and server its clients use. The queue
// calls the factory each time it needs a client for this server's address.
struct Rig {
    Rig()
        : server(LocalServer::Transport::Tls), clock(std::make_shared<ManualClock>()),
          log(std::make_shared<EngineLog>(dir.path(), 1000000, clock, nullptr)),
          queue(
              [this] {
                  return std::make_unique<APIClient>(server.url(QStringLiteral("/webhook/tavrine-lo-app")),
                                                     QStringLiteral("1.0.0"), &manager, 60s);
              },
              clock, log, [this](const QUuid &, const SubmissionState &state) { states.push_back(state); })
    {
    }

    ScopedTrust trust;
    LocalServer server;
    QNetworkAccessManager manager;
    QTemporaryDir dir;
    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<EngineLog> log;
    std::vector<SubmissionState> states;
    SubmissionQueue queue;
};

} // namespace

void TestDelivery::unavailableThenAccepted()
{
    Rig rig;
    QVERIFY2(rig.server.isListening(), qPrintable(rig.server.errorString()));
    // The first request gets the queued 503 and later ones get the standing 200, as the
    // two-request check below expects.
    rig.server.enqueueReply(Reply::json(503, R"({"error":"busy"})"));
    rig.server.setReply(Reply::json(200, R"({"result":"new"})"));
    const Recording recording = readyRecording(LocalDay::fromDate(rig.clock->now()));

    rig.queue.enqueue(recording, transcriptOf(1000));
    // The queue is now waiting on the manual clock; the 503 gives a serverUnavailable retry due 30
    // s after the current clock time.
    QTRY_COMPARE(rig.clock->pendingSleeps(), 1);
    QCOMPARE(rig.states.back(),
             SubmissionState(SubmissionState::Retrying{rig.clock->now().addSecs(30), RetryReason::serverUnavailable}));
    // Advancing the manual clock by the full 30 s ends the wait and triggers the resend.
    rig.clock->advance(30s);
    QTRY_COMPARE(rig.states.back(), SubmissionState(SubmissionState::Sent{SubmissionResult::new_}));
    QCOMPARE(rig.states.size(), std::size_t(4)); // sending, retrying, sending, sent

    const QList<LocalServer::Request> requests = rig.server.requests();
    QCOMPARE(requests.size(), 2);
    QVERIFY(requests[0].tls);
    // The resend repeats the first request byte for byte, so it keeps the same submission ID.
    QCOMPARE(requests[1].raw, requests[0].raw);
    QVERIFY(requests[0].body.contains("\"submission_id\":\"" +
                                      recording.submissionID.toString(QUuid::WithoutBraces).toLower().toUtf8() + '"'));

    QStringList lines;
    // Drops the first field, separated by a blank, so only the level and the message are compared.
    for (const QString &line : rig.log->lastLines(10))
        lines << line.section(QLatin1Char(' '), 1);
    QCOMPARE(lines, (QStringList{QStringLiteral("INFO reenvio em 30 s (serverUnavailable)"),
                                 QStringLiteral("INFO enviado: new")}));
}

void TestDelivery::cancelAbandonsTheRequest()
{
    Rig rig;
    rig.server.setReply(Reply::failing(LocalServer::Fault::Silence));
    const Recording recording = readyRecording(LocalDay::fromDate(rig.clock->now()));

    rig.queue.enqueue(recording, transcriptOf(1000));
    QTRY_COMPARE(rig.server.requestCount(), 1);
    // The cancel comes only after the server has seen the request, so there is a reply in flight
    // to abort.
    rig.queue.cancel(recording.id);
    // The reply is aborted at once rather than left to its 60 s time-out.
    QTRY_VERIFY_WITH_TIMEOUT(rig.manager.findChildren<QNetworkReply *>().isEmpty(), 5000);
    // Gives any late callback 100 ms to show up; none may add a state after Sending or write to
    // the log.
    QTest::qWait(100);
    QCOMPARE(rig.states, std::vector<SubmissionState>{SubmissionState::Sending{}});
    QVERIFY(rig.log->lastLines(10).isEmpty());
}

QTEST_GUILESS_MAIN(TestDelivery)
#include "tst_delivery.moc"
