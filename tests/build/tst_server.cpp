/*
 * Exercises LocalServer, the test HTTP server. Tests script replies per path or for all paths,
 * send requests with QNetworkAccessManager, then compare the reply and the server's record of each
 * request. The TLS case shows that the throw-away certificate is refused by default and accepted
 * through a trusting configuration or a ScopedTrust. File replies are checked for how they answer
 * Range headers.
 */
#include "support/LocalServer.h"
#include "support/TestCertificate.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace tavrine::test;

namespace {

// Waits for the reply and hands it back; the caller owns it.
std::unique_ptr<QNetworkReply> finished(QNetworkReply *reply)
{
    // Taking ownership before the wait frees the reply on every exit, including a failed QCOMPARE
    // returning early.
    std::unique_ptr<QNetworkReply> owned(reply);
    // A reply that has already finished will not emit finished again, so waiting on it would only
    // use up the ten seconds.
    if (!reply->isFinished())
        QSignalSpy(reply, &QNetworkReply::finished).wait(10000);
    return owned;
}

} // namespace

class TestServer : public QObject {
    Q_OBJECT

private slots:
    void answersOverHttp();
    void answersOverHttps();
    void rangedAnswers_data();
    void rangedAnswers();
};

void TestServer::answersOverHttp()
{
    LocalServer server;
    QVERIFY2(server.isListening(), qPrintable(server.errorString()));
    // The reply is keyed by path alone, while the request below carries a query, so matching
    // ignores the query.
    server.setReply(QStringLiteral("/hook"), LocalServer::Reply::json(201, R"({"ok":true})"));

    QNetworkAccessManager manager;
    QNetworkRequest request(server.url(QStringLiteral("/hook?x=1")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    const auto reply = finished(manager.post(request, QByteArrayLiteral(R"({"a":"b/c"})")));

    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201);
    QCOMPARE(reply->readAll(), QByteArrayLiteral(R"({"ok":true})"));

    const QList<LocalServer::Request> requests = server.requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].method, QByteArrayLiteral("POST"));
    // target keeps the query string as sent; path() drops it.
    QCOMPARE(requests[0].target, QByteArrayLiteral("/hook?x=1"));
    QCOMPARE(requests[0].path(), QByteArrayLiteral("/hook"));
    // The client sets the header through ContentTypeHeader, but the lookup uses a lower-case name.
    QCOMPARE(requests[0].header("content-type"), QByteArrayLiteral("application/json"));
    QCOMPARE(requests[0].body, QByteArrayLiteral(R"({"a":"b/c"})"));
    // raw is the whole request as received, headers and then the body after the blank CRLF line.
    QVERIFY(requests[0].raw.endsWith("\r\n\r\n"
                                     R"({"a":"b/c"})"));
    QVERIFY(!requests[0].tls);

    // A path without a scripted reply gets a 404 rather than some accidental success.
    const auto unscripted = finished(manager.get(QNetworkRequest(server.url(QStringLiteral("/other")))));
    QCOMPARE(unscripted->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
}

void TestServer::answersOverHttps()
{
    LocalServer server(LocalServer::Transport::Tls);
    QVERIFY2(server.isListening(), qPrintable(server.errorString()));
    QCOMPARE(server.url().scheme(), QStringLiteral("https"));
    // Given no path, this reply answers every path, both the root and /x below.
    server.setReply(LocalServer::Reply::withStatus(200, "secret"));

    {
        // The default configuration does not know the throw-away certificate: the handshake
        // fails and the request never reaches the server.
        QNetworkAccessManager manager;
        const auto reply = finished(manager.get(QNetworkRequest(server.url())));
        QCOMPARE(reply->error(), QNetworkReply::SslHandshakeFailedError);
        QCOMPARE(server.requestCount(), 0);
        // No request was parsed, but the TCP connection was still accepted before the handshake
        // failed.
        QVERIFY(server.connectionCount() >= 1);
    }
    {
        QNetworkAccessManager manager;
        QNetworkRequest request(server.url(QStringLiteral("/x")));
        request.setSslConfiguration(TestCertificate::shared().trustingConfiguration());
        const auto reply = finished(manager.get(request));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->readAll(), QByteArrayLiteral("secret"));
        QCOMPARE(server.requestCount(), 1);
        QVERIFY(server.requests().first().tls);
    }
    {
        // The same through the process-wide default, for code that builds its own requests.
        const ScopedTrust trust;
        // Within ScopedTrust's scope, a request with no SSL configuration of its own gets through.
        QNetworkAccessManager manager;
        const auto reply = finished(manager.get(QNetworkRequest(server.url())));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
    }
}

// honour is passed to Reply::file and decides whether Range is read at all. Worked cases on the
// 10-byte body: suffix -3 gives bytes 7-9, and an end of 100 is cut to 9.
void TestServer::rangedAnswers_data()
{
    QTest::addColumn<bool>("honour");
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentRange");
    QTest::addColumn<QByteArray>("body");

    // The body is the ten digits 0123456789.
    QTest::newRow("no range") << true << QByteArray() << 200 << QByteArray() << QByteArray("0123456789");
    QTest::newRow("open range") << true << QByteArray("bytes=4-") << 206 << QByteArray("bytes 4-9/10")
                                << QByteArray("456789");
    QTest::newRow("closed range") << true << QByteArray("bytes=2-3") << 206 << QByteArray("bytes 2-3/10")
                                  << QByteArray("23");
    QTest::newRow("end past the body") << true << QByteArray("bytes=8-100") << 206 << QByteArray("bytes 8-9/10")
                                       << QByteArray("89");
    QTest::newRow("suffix") << true << QByteArray("bytes=-3") << 206 << QByteArray("bytes 7-9/10") << QByteArray("789");
    QTest::newRow("start at the end") << true << QByteArray("bytes=10-") << 416 << QByteArray("bytes */10")
                                      << QByteArray();
    // Several ranges are not served in part; the whole body comes back with 200.
    QTest::newRow("several ranges") << true << QByteArray("bytes=0-1,4-5") << 200 << QByteArray()
                                    << QByteArray("0123456789");
    QTest::newRow("ignored") << false << QByteArray("bytes=4-") << 200 << QByteArray() << QByteArray("0123456789");
}

void TestServer::rangedAnswers()
{
    QFETCH(bool, honour);
    QFETCH(QByteArray, range);
    QFETCH(int, status);
    QFETCH(QByteArray, contentRange);
    QFETCH(QByteArray, body);

    // The body is read from disk when the request arrives, so it is written to a private temporary
    // folder first.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("body.bin")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("0123456789");
    // Closing flushes the ten bytes before the server opens the file.
    file.close();

    LocalServer server;
    server.setReply(LocalServer::Reply::file(file.fileName(), honour));
    QNetworkAccessManager manager;
    QNetworkRequest request(server.url());
    // An empty range column means no Range header is sent at all.
    if (!range.isEmpty())
        request.setRawHeader("Range", range);
    const auto reply = finished(manager.get(request));

    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
    // rawHeader gives an empty array when the header is absent, which matches the empty
    // contentRange in the 200 rows.
    QCOMPARE(reply->rawHeader("Content-Range"), contentRange);
    QCOMPARE(reply->readAll(), body);
}

QTEST_GUILESS_MAIN(TestServer)
#include "tst_server.moc"
