/*
 * Tests APIClient::submit against LocalServer, a local HTTP or HTTPS server whose replies each
 * test chooses and which records every request it gets. submitTo() runs one submission with a new
 * network manager and spins the event loop until the callback gives a SubmissionOutcome. The table
 * in cases() maps each server behaviour to the expected outcome and request counts: accepted
 * results, unusable 200s, refusals with bounded text, other statuses, network failures and
 * redirects. Further tests check the exact request bytes, the refusals made before sending,
 * cancelling a request in flight and destroying the callback's context in flight.
 */
#include "SubmissionTesting.h"

#include "Engine/APIClient.h"
#include "Engine/SubmissionPayload.h"
#include "support/LocalServer.h"
#include "support/TestCertificate.h"

#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTest>

#include <cmath>
#include <memory>
#include <optional>

using namespace tavrine;
using namespace tavrine::test;
using namespace std::chrono_literals;
using Reply = LocalServer::Reply;
using Fault = LocalServer::Fault;

namespace {

SubmissionPayload payload()
{
    // goldenBody shows how these fields are encoded: the ID is lowercased, the 13:15:00.750 UTC
    // time is written as 10:15:00-03:00 without its milliseconds, and quotes, the line break, the
    // tab and the backslash are escaped.
    return SubmissionPayload{
        .submissionID = QUuid(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF")),
        .title = QStringLiteral("ATOS 2/4: \"PENTECOSTES\""),
        .day = *LocalDay::fromComponents(2025, 3, 9),
        .recordedAt = QDateTime(QDate(2025, 3, 9), QTime(13, 15, 0, 750), Qt::UTC),
        .audioSeconds = 1834.5,
        .transcript = QStringLiteral("Irmãos,\nhoje lemos Atos 2/4.\tAmém ✅ \\o/"),
    };
}

// Compared byte for byte, so key order matters: schema, submission_id, title, day, recorded_at,
// audio_seconds, transcript, transcriber, app_version. The non-ASCII text and the emoji stay as
// raw UTF-8, and "2/4" keeps its slash unescaped.
const QByteArray goldenBody = QByteArrayLiteral(
    R"({"schema":1,"submission_id":"6f9619ff-8b86-d011-b42d-00c04fc964ff",)"
    R"("title":"ATOS 2/4: \"PENTECOSTES\"","day":"2025-03-09","recorded_at":"2025-03-09T10:15:00-03:00",)"
    R"("audio_seconds":1834.5,"transcript":"Irmãos,\nhoje lemos Atos 2/4.\tAmém ✅ \\o/",)"
    R"("transcriber":{"engine":"whisper.cpp","model":"large-v3-turbo-q5_0","language":"pt"},)"
    R"("app_version":"1.0.0-test"})");

// One submit() through a fresh manager; waits for the outcome.
std::optional<SubmissionOutcome> submitTo(const QUrl &url, const SubmissionPayload &p,
                                          std::chrono::milliseconds timeout = 10s)
{
    // The manager and the client live only for this call, so no connection carries over from one
    // case to the next.
    QNetworkAccessManager manager;
    APIClient client(url, QStringLiteral("1.0.0-test"), &manager, timeout);
    QObject context;
    std::optional<SubmissionOutcome> outcome;
    // A default CancelToken never stops, and context is the object whose lifetime the callback is
    // tied to.
    client.submit(p, CancelToken(), &context, [&](SubmissionOutcome o) { outcome = std::move(o); });
    // The 20 s wait is longer than the default 10 s time-out. On no outcome it returns nullopt, so
    // the caller's QCOMPARE fails with a readable message.
    if (!QTest::qWaitFor([&] { return outcome.has_value(); }, 20000))
        qWarning("no outcome within 20 s");
    return outcome;
}

// A server refusal with its status and, when the answer carried them as strings, its code and
// message.
SubmissionOutcome rejected(int status, std::optional<QString> error = {}, std::optional<QString> message = {})
{
    return SubmissionOutcome::Attention{AttentionReason::Rejected{ServerRejection{status, error, message}}};
}

const SubmissionOutcome serverUnavailable = SubmissionOutcome::Retry{RetryReason::serverUnavailable};
const SubmissionOutcome offline = SubmissionOutcome::Retry{RetryReason::offline};

// Plain is http; TrustedTls is https with ScopedTrust held for the call; UntrustedTls is https
// without it; ClosedPort points at a localhost port that nothing listens on.
enum class Setup { Plain, TrustedTls, UntrustedTls, ClosedPort };

struct Case {
    const char *name;
    Setup setup;
    Reply reply; // for the posted path, /hook
    SubmissionOutcome expected;
    int requests = 1;        // requests the server saw
    int witnessRequests = 0; // requests that reached the second, plain server
    // Passed to APIClient as its time-out; only the silent-server row shortens it.
    std::chrono::milliseconds timeout = 10s;
};

// With head {"result":"new","pad":" of 23 bytes and a total of 30, this gives 23 bytes, 5 x's and
// the closing two bytes, 30 in all; the total must be at least the head's size plus 2.
QByteArray padded(const QByteArray &head, qsizetype total)
{
    // head + "x…x" + "\"}" of exactly `total` bytes
    return head + QByteArray(total - head.size() - 2, 'x') + "\"}";
}

// A refusal whose message is 1,040,000 UTF-16 units long, with an emoji (a surrogate pair)
// as its 1000th Unicode scalar, so that the bound must keep the pair whole; and its code of
// 1001 scalars.
QByteArray oversizedRefusal()
{
    // 999 + 2 + 1,039,999... that is, 999 a's, the emoji's two UTF-16 units and 1,038,999 b's make
    // 1,040,000 units. As UTF-8 with the code and wrapper, the body is about 1.04 million bytes,
    // still under the 1 MiB answer limit, so it is parsed and then bounded.
    const QString message = QString(999, u'a') + QStringLiteral("\U0001F600") + QString(1'040'000 - 1001, u'b');
    const QString code = QString(1001, u'c');
    return QStringLiteral(R"({"error":"%1","message":"%2"})").arg(code, message).toUtf8();
}

// For a 200, result "new", "attached" or "existing" gives Sent. "duplicate_submission" takes its
// original_result when that is one of those exact values, and otherwise stays duplicateSubmission.
// Anything unusable gives a serverUnavailable retry: a result in capitals or a case name, an
// unknown or null result, one wrongly typed member even beside a valid result, JSON that is not an
// object, and an empty body. A 200 answer of exactly maxAnswerBytes still counts, while one byte
// more is judged by its status alone.
std::vector<Case> cases()
{
    const auto ok = [](const char *json) { return Reply::json(200, json); };
    // Only 413 and 422 are refusals. A code and a message are kept when they are strings, lone
    // surrogates and bad UTF-8 bytes each become U+FFFD, and text over 1000 scalars is cut and
    // ends in "…". Every other status gives a serverUnavailable retry. No answer gives offline,
    // and a body cut short gives the status's usual outcome without the text. A refused host,
    // another scheme or an https-to-http redirect is itself the answer; a redirect loop to /hook
    // makes 6 requests in all, the first and then five hops.
    return {
        // Accepted.
        {"200 new", Setup::Plain, ok(R"({"result":"new"})"), SubmissionOutcome::Sent{SubmissionResult::new_}},
        {"200 attached", Setup::Plain, ok(R"({"result":"attached","message":"ok"})"),
         SubmissionOutcome::Sent{SubmissionResult::attached}},
        {"200 existing, other members ignored", Setup::Plain, ok(R"({"result":"existing","extra":{"a":[1]}})"),
         SubmissionOutcome::Sent{SubmissionResult::existing}},
        {"200 duplicate with original", Setup::Plain,
         ok(R"({"result":"duplicate_submission","original_result":"existing"})"),
         SubmissionOutcome::Sent{SubmissionResult::existing}},
        {"200 duplicate without original", Setup::Plain, ok(R"({"result":"duplicate_submission"})"),
         SubmissionOutcome::Sent{SubmissionResult::duplicateSubmission}},
        {"200 duplicate with unknown original", Setup::Plain,
         ok(R"({"result":"duplicate_submission","original_result":"New"})"),
         SubmissionOutcome::Sent{SubmissionResult::duplicateSubmission}},
        {"200 duplicate with null original", Setup::Plain,
         ok(R"({"result":"duplicate_submission","original_result":null})"),
         SubmissionOutcome::Sent{SubmissionResult::duplicateSubmission}},
        {"200 over https", Setup::TrustedTls, ok(R"({"result":"new"})"), SubmissionOutcome::Sent{SubmissionResult::new_}},
        // 200 without a usable result.
        {"200 result in capitals", Setup::Plain, ok(R"({"result":"NEW"})"), serverUnavailable},
        {"200 case name instead of raw value", Setup::Plain, ok(R"({"result":"duplicateSubmission"})"), serverUnavailable},
        {"200 unknown result", Setup::Plain, ok(R"({"result":"queued"})"), serverUnavailable},
        {"200 null result", Setup::Plain, ok(R"({"result":null})"), serverUnavailable},
        {"200 no result", Setup::Plain, ok(R"({"message":"hi"})"), serverUnavailable},
        {"200 member not a string", Setup::Plain, ok(R"({"result":"new","error":7})"), serverUnavailable},
        {"200 not json", Setup::Plain, Reply::withStatus(200, "<html>ok</html>", "text/html"), serverUnavailable},
        {"200 json array", Setup::Plain, ok(R"([{"result":"new"}])"), serverUnavailable},
        {"200 empty body", Setup::Plain, Reply::withStatus(200), serverUnavailable},
        {"200 answer of exactly 1 MiB", Setup::Plain,
         Reply::json(200, padded(R"({"result":"new","pad":")", APIClient::maxAnswerBytes)),
         SubmissionOutcome::Sent{SubmissionResult::new_}},
        {"200 answer over 1 MiB is judged by its status", Setup::Plain,
         Reply::json(200, padded(R"({"result":"new","pad":")", APIClient::maxAnswerBytes + 1)), serverUnavailable},
        // Refused.
        {"422 with code and message", Setup::Plain,
         Reply::json(422, R"({"error":"invalid_title","message":"Título inválido."})"),
         rejected(422, QStringLiteral("invalid_title"), QStringLiteral("Título inválido."))},
        {"422 message cut inside an emoji", Setup::Plain,
         Reply::json(422, R"({"error":"invalid\ud83d","message":"T\u00edtulo \ud83d"})"),
         rejected(422, QStringLiteral("invalid\uFFFD"), QStringLiteral("Título \uFFFD"))},
        {"413 message with bytes that are not UTF-8", Setup::Plain,
         Reply::json(413, "{\"message\":\"grande \xff\xfe demais\"}"),
         rejected(413, std::nullopt, QStringLiteral("grande \uFFFD\uFFFD demais"))},
        {"422 with a 1,040,000-character message is kept bounded", Setup::Plain, Reply::json(422, oversizedRefusal()),
         rejected(422, QString(1000, u'c') + QStringLiteral("…"), QString(999, u'a') + QStringLiteral("\U0001F600…"))},
        {"422 not json", Setup::Plain, Reply::withStatus(422, "Unprocessable"), rejected(422)},
        {"422 member not a string", Setup::Plain, Reply::json(422, R"({"error":["invalid_title"]})"), rejected(422)},
        {"413 without body", Setup::Plain, Reply::withStatus(413), rejected(413)},
        {"413 with code", Setup::Plain, Reply::json(413, R"({"error":"payload_too_large"})"),
         rejected(413, QStringLiteral("payload_too_large"))},
        {"422 answer over 1 MiB keeps only the status", Setup::Plain,
         Reply::json(422, padded(R"({"error":"invalid_title","message":")", APIClient::maxAnswerBytes + 1)),
         rejected(422)},
        // Every other status.
        {"201", Setup::Plain, Reply::json(201, R"({"result":"new"})"), serverUnavailable},
        {"204", Setup::Plain, Reply::withStatus(204), serverUnavailable},
        {"301 without location", Setup::Plain, Reply::withStatus(301), serverUnavailable},
        {"400", Setup::Plain, Reply::json(400, R"({"error":"invalid_title"})"), serverUnavailable},
        {"404", Setup::Plain, Reply::withStatus(404), serverUnavailable},
        {"429", Setup::Plain, Reply::withStatus(429), serverUnavailable},
        {"500", Setup::Plain, Reply::withStatus(500), serverUnavailable},
        {"503", Setup::Plain, Reply::json(503, R"({"result":"new"})"), serverUnavailable},
        // No answer at all.
        {"closed port", Setup::ClosedPort, Reply(), offline, 0},
        {"silent server times out", Setup::Plain, Reply::failing(Fault::Silence), offline, 1, 0, 300ms},
        // The client resends once on a fresh connection that closes before any answer.
        {"connection dropped at once", Setup::Plain, Reply::failing(Fault::CloseAtOnce), offline, 2},
        {"connection dropped inside a 200 body", Setup::Plain,
         Reply::failing(Fault::CloseMidBody, 10).header("Content-Type", "application/json"), serverUnavailable},
        {"connection dropped inside a 422 body", Setup::Plain,
         [] {
             // A full JSON 422 whose connection is cut after 20 bytes; only the status survives in
             // the outcome.
             Reply r = Reply::json(422, R"({"error":"invalid_title","message":"x"})");
             r.fault = Fault::CloseMidBody;
             r.faultAfterBytes = 20;
             return r;
         }(),
         rejected(422)},
        {"untrusted certificate gets no body", Setup::UntrustedTls, Reply::json(200, R"({"result":"new"})"), offline, 0},
        // Redirects.
        {"307 followed with the same post", Setup::Plain, Reply::redirect(307, "/next"),
         SubmissionOutcome::Sent{SubmissionResult::attached}, 2},
        {"308 to another allowed address", Setup::Plain, Reply::redirect(308, "{witness}/moved"),
         SubmissionOutcome::Sent{SubmissionResult::existing}, 1, 1},
        {"303 followed with a get", Setup::Plain, Reply::redirect(303, "/next"),
         SubmissionOutcome::Sent{SubmissionResult::attached}, 2},
        {"redirect to a refused host is the answer", Setup::Plain,
         Reply::redirect(307, "http://127.0.0.2:{witness-port}/moved"), serverUnavailable},
        {"redirect to another scheme is the answer", Setup::Plain, Reply::redirect(307, "ftp://127.0.0.1/x"),
         serverUnavailable},
        {"https downgraded to http is the answer", Setup::TrustedTls, Reply::redirect(307, "{witness}/moved"),
         serverUnavailable, 1, 0},
        {"endless redirects stop after five hops", Setup::Plain, Reply::redirect(307, "/hook"), serverUnavailable, 6},
    };
}

} // namespace

class TestClient : public QObject {
    Q_OBJECT

private slots:
    void requestOnTheWire();
    void classification_data();
    void classification();
    void refusedBeforeSending_data();
    void refusedBeforeSending();
    void cancelInFlight();
    void contextGoneInFlight();
};

// The query's "%2F" must reach the server still encoded, and Content-Length must equal the size of
// the golden body.
void TestClient::requestOnTheWire()
{
    LocalServer server;
    server.setReply(Reply::json(200, R"({"result":"new"})"));
    const QUrl url = server.url(QStringLiteral("/webhook/tavrine-lo-app?k=v%2Fw"));

    QCOMPARE(submitTo(url, payload()), SubmissionOutcome(SubmissionOutcome::Sent{SubmissionResult::new_}));

    const QList<LocalServer::Request> requests = server.requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].method, QByteArrayLiteral("POST"));
    QCOMPARE(requests[0].target, QByteArrayLiteral("/webhook/tavrine-lo-app?k=v%2Fw"));
    QCOMPARE(requests[0].header("Content-Type"), QByteArrayLiteral("application/json"));
    QCOMPARE(requests[0].header("Content-Length"), QByteArray::number(goldenBody.size()));
    QCOMPARE(requests[0].body, goldenBody);
}

void TestClient::classification_data()
{
    // Each row carries only an index into cases(); classification() rebuilds the table and picks
    // its row.
    QTest::addColumn<int>("index");
    const std::vector<Case> all = cases();
    for (std::size_t i = 0; i < all.size(); ++i)
        QTest::newRow(all[i].name) << int(i);
}

void TestClient::classification()
{
    QFETCH(int, index);
    const Case c = cases()[std::size_t(index)];

    // A second plain server used as the redirect target; its request count shows whether a
    // redirect was followed.
    LocalServer witness;
    witness.setReply(Reply::json(200, R"({"result":"existing"})"));
    LocalServer server(c.setup == Setup::TrustedTls || c.setup == Setup::UntrustedTls ? LocalServer::Transport::Tls
                                                                                      : LocalServer::Transport::Plain);
    QVERIFY2(server.isListening(), qPrintable(server.errorString()));

    Reply reply = c.reply;
    for (LocalServer::Header &h : reply.headers) {
        h.value.replace("{witness}", witness.url(QString()).toEncoded());
        h.value.replace("{witness-port}", QByteArray::number(witness.port()));
    }
    server.setReply(QStringLiteral("/hook"), reply);
    // Relative redirects point at /next, which always answers "attached", so a followed 303 or 307
    // ends in Sent attached.
    server.setReply(QStringLiteral("/next"), Reply::json(200, R"({"result":"attached"})"));

    QUrl url = server.url(QStringLiteral("/hook"));
    // Binds a free localhost port and closes it again, so the client's connection is refused.
    if (c.setup == Setup::ClosedPort) {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        url.setPort(probe.serverPort());
        probe.close();
    }

    std::optional<ScopedTrust> trust;
    // The trust is held until the end of the test, covering the whole submission; UntrustedTls
    // leaves the certificate untrusted.
    if (c.setup == Setup::TrustedTls)
        trust.emplace();
    QCOMPARE(submitTo(url, payload(), c.timeout), std::optional(c.expected));
    QCOMPARE(server.requestCount(), c.requests);
    QCOMPARE(witness.requestCount(), c.witnessRequests);

    // A followed 307 or 308 repeats the post byte for byte; any other followed redirect
    // continues with a get.
    const QList<LocalServer::Request> seen = server.requests() + witness.requests();
    for (qsizetype i = 1; i < seen.size(); ++i) {
        // The status comes from the first three characters of the row's name, so only rows named
        // "303", "307" or "308" get these checks; the resend in "connection dropped at once", for
        // instance, is not checked.
        const QByteArray status = QByteArray(c.name).left(3);
        if (status == "307" || status == "308") {
            QCOMPARE(seen[i].method, QByteArrayLiteral("POST"));
            QCOMPARE(seen[i].body, seen[0].body);
        } else if (status == "303") {
            QCOMPARE(seen[i].method, QByteArrayLiteral("GET"));
            QCOMPARE(seen[i].body, QByteArray());
        }
    }
}

void TestClient::refusedBeforeSending_data()
{
    QTest::addColumn<qsizetype>("extraBytes");
    QTest::addColumn<double>("audioSeconds");
    QTest::addColumn<std::optional<SubmissionOutcome>>("expected");

    // A body of exactly maxBodyBytes is sent. One byte more gives TooLarge and a NaN duration
    // gives a status-0 "invalid_body" refusal, and in both cases the server sees no request.
    QTest::newRow("body of exactly the limit is sent") << qsizetype(0) << 61.0 << std::optional<SubmissionOutcome>();
    QTest::newRow("one byte more is too large")
        << qsizetype(1) << 61.0
        << std::optional<SubmissionOutcome>(SubmissionOutcome::Attention{AttentionReason::TooLarge{}});
    QTest::newRow("a duration that is not a number")
        << qsizetype(0) << std::nan("") << std::optional<SubmissionOutcome>(rejected(0, QStringLiteral("invalid_body")));
}

void TestClient::refusedBeforeSending()
{
    QFETCH(qsizetype, extraBytes);
    QFETCH(double, audioSeconds);
    QFETCH(std::optional<SubmissionOutcome>, expected);

    LocalServer server;
    server.setReply(Reply::json(200, R"({"result":"new"})"));

    // Grow the transcript until the body is exactly the limit (plus the extra bytes).
    SubmissionPayload p = payload();
    // The body is measured with an empty transcript and 60 s. Each 'a' then adds exactly one byte,
    // so a transcript of limit − base + extra characters brings the body to the limit plus the
    // extra bytes.
    p.transcript.clear();
    p.audioSeconds = 60;
    // A client with no network manager, used only to encode bodies.
    const APIClient sizing(server.url(), QStringLiteral("1.0.0-test"), nullptr, 10s);
    const qsizetype base = sizing.encodeBody(p)->size();
    p.transcript = QString(APIClient::maxBodyBytes - base + extraBytes, QLatin1Char('a'));
    QCOMPARE(sizing.encodeBody(p)->size(), APIClient::maxBodyBytes + extraBytes);
    // 61 encodes in as many characters as 60, so the size is unchanged; the NaN row fails before
    // any sending.
    p.audioSeconds = audioSeconds;

    const std::optional<SubmissionOutcome> outcome = submitTo(server.url(), p);
    if (expected) {
        QCOMPARE(outcome, expected);
        QCOMPARE(server.requestCount(), 0);
    } else {
        QCOMPARE(outcome, std::optional<SubmissionOutcome>(SubmissionOutcome::Sent{SubmissionResult::new_}));
        QCOMPARE(server.requestCount(), 1);
        QCOMPARE(server.requests().first().body.size(), APIClient::maxBodyBytes);
    }
}

void TestClient::cancelInFlight()
{
    LocalServer server;
    // The server never answers, and the 60 s time-out is far longer than the wait below, so only
    // the cancel can end the call.
    server.setReply(Reply::failing(Fault::Silence));
    QNetworkAccessManager manager;
    APIClient client(server.url(), QStringLiteral("1.0.0-test"), &manager, 60s);
    QObject context;
    CancelSource cancel;
    std::optional<SubmissionOutcome> outcome;
    client.submit(payload(), cancel.get_token(), &context, [&](SubmissionOutcome o) { outcome = std::move(o); });
    QTRY_COMPARE(server.requestCount(), 1);

    cancel.request_stop();
    QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 2000); // long before the 60 s time-out
    // A cancelled request is reported as offline.
    QCOMPARE(*outcome, offline);
}

void TestClient::contextGoneInFlight()
{
    LocalServer server;
    // The answer comes 200 ms after the request, leaving time to destroy the context while the
    // request is in flight.
    server.setReply(Reply::json(200, R"({"result":"new"})").after(200ms));
    QNetworkAccessManager manager;
    APIClient client(server.url(), QStringLiteral("1.0.0-test"), &manager, 60s);
    bool called = false;
    {
        QObject context;
        // This context is destroyed at the end of the block, so the callback must never run, even
        // when the answer arrives.
        client.submit(payload(), CancelToken(), &context, [&](SubmissionOutcome) { called = true; });
        QTRY_COMPARE(server.requestCount(), 1);
    }
    // A second submission, answered after the same delay and received later, ends after the
    // first answer would have come.
    QObject later;
    std::optional<SubmissionOutcome> sentinel;
    client.submit(payload(), CancelToken(), &later, [&](SubmissionOutcome o) { sentinel = std::move(o); });
    QTRY_VERIFY_WITH_TIMEOUT(sentinel.has_value(), 20000);
    QCOMPARE(*sentinel, SubmissionOutcome(SubmissionOutcome::Sent{SubmissionResult::new_}));
    QCOMPARE(server.requestCount(), 2);
    QVERIFY(!called);
    // After both answers, no QNetworkReply is left under the manager.
    QTRY_VERIFY(manager.findChildren<QNetworkReply *>().isEmpty());
}

QTEST_GUILESS_MAIN(TestClient)
#include "tst_client.moc"
