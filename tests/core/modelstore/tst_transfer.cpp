// The ranged transfer of a model download against a local HTTPS server with faults: dropped
// and stalled connections, servers that ignore or contradict the requested range, error
// statuses, redirects, an untrusted certificate, cancellation and an overlong body.

#include "ModelStoreTesting.h"

#include "Media/ModelDownload.h"

#include <QElapsedTimer>

#include <sys/stat.h>

using namespace tavrine;
using namespace tavrine::test;

namespace {

// Returns only the permission bits, including setuid, setgid and sticky. It returns 0 when stat
// fails, and 0 never equals an expected mode.
unsigned modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Builds a Content-Range value for a body that runs from first to the end. With first 1000 and the
// 3,146,505-byte model this is "bytes 1000-3146504/3146505".
QByteArray contentRange(qint64 first, qint64 total)
{
    return "bytes " + QByteArray::number(first) + '-' + QByteArray::number(total - 1) + '/' + QByteArray::number(total);
}

} // namespace

class TestTransfer : public QObject {
    Q_OBJECT

private slots:
    void droppedConnectionResumesWithRange();
    void serverIgnoringRangeRestartsCleanly();
    void serverAnswers_data();
    void serverAnswers();
    void redirects_data();
    void redirects();
    void untrustedCertificateIsRefused();
    void stalledTransferTimesOut_data();
    void stalledTransferTimesOut();
    void cancelledDownloadKeepsPartialFile();
    void overlongBodyIsCutAndFailsVerification();
    void rangeStart_data();
    void rangeStart();
};

// The umask is set to 022 first, so the 0600 checks show the store sets the mode itself. The first
// reply is queued to drop after 1 MiB + 13 bytes. The second call is served normally and must
// resume from the held size.
void TestTransfer::droppedConnectionResumesWithRange()
{
    ::umask(022); // the usual desktop umask, under which a new file comes out 0644
    ServedModel served;
    QVERIFY2(served.isValid(), qPrintable(served.error()));
    ModelStore store = served.store();
    const qint64 cut = 1024 * 1024 + 13;
    LocalServer::Reply dropping = LocalServer::Reply::file(served.served);
    dropping.fault = LocalServer::Fault::CloseMidBody;
    dropping.faultAfterBytes = cut;
    // The queued reply serves the first request only. The second call, which succeeds, gets the
    // normal file reply.
    served.server.enqueueReply(dropping);

    const Run first = download(store);
    QCOMPARE(first.outcome, QStringLiteral("network"));
    // What arrived before the drop is kept: a prefix of the model, up to the cut (the last
    // bytes sent can be lost with the connection, depending on when the client reads them).
    const QByteArray held = readFile(store.partialFile());
    // The second download resumes from held.size(), so the held bytes must be exactly a prefix,
    // whatever its length.
    QVERIFY(!held.isEmpty() && held.size() <= cut);
    QCOMPARE(held, served.bytes.left(held.size()));
    QVERIFY(!QFileInfo::exists(store.fileURL()));
    // The partial file is the user's alone.
    QCOMPARE(modeOf(store.partialFile()), 0600u);

    const Run second = download(store);
    QCOMPARE(second.outcome, QStringLiteral("ok"));
    const QList<LocalServer::Request> requests = served.server.requests();
    QCOMPARE(requests.size(), 2);
    // The resumed request asks for bytes from exactly the held size onward.
    QCOMPARE(requests[1].header("Range"), "bytes=" + QByteArray::number(held.size()) + '-');
    // Progress goes on from what was held, not from zero.
    QVERIFY(downloadingReports(second.reports).first().receivedBytes > held.size());
    QCOMPARE(readFile(store.fileURL()), served.bytes);
    QVERIFY(store.isInstalled());
    // The 0600 mode of the partial file carries over to the installed model.
    QCOMPARE(modeOf(store.fileURL()), 0600u);
}

// The server answers every request with 200 and the whole file, ignoring Range. The 300 KiB of 'z'
// held are not the model's bytes, so the store must drop them and write from byte 0.
void TestTransfer::serverIgnoringRangeRestartsCleanly()
{
    ServedModel served;
    QVERIFY2(served.isValid(), qPrintable(served.error()));
    ModelStore store = served.store();
    served.server.setReply(QStringLiteral("/models/ggml-test.bin"),
                           LocalServer::Reply::file(served.served, /*honourRange=*/false));
    // Bytes that are not the model's: appending to them could never verify.
    QVERIFY(served.putPartial(QByteArray(300 * 1024, 'z')));

    const Run run = download(store);
    QCOMPARE(run.outcome, QStringLiteral("ok"));
    // 300 × 1024 = 307200, so the request did ask to resume. Because the body started at 0, the
    // final report's receivedBytes equals the model size, not 307200 more.
    QCOMPARE(served.server.requests().first().header("Range"), QByteArray("bytes=307200-"));
    // Counting restarted from zero with the file.
    QCOMPARE(downloadingReports(run.reports).last(),
             (ModelState::Downloading{1.0, served.model.size, served.model.size}));
    QCOMPARE(readFile(store.fileURL()), served.bytes);
}

void TestTransfer::serverAnswers_data()
{
    QTest::addColumn<qint64>("held");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentRange"); // "-" for no header
    QTest::addColumn<qint64>("bodyFrom");         // the body is the model from here on; -1: a short text
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("partialAfter"); // "installed", "unchanged" or "deleted"

    // 3 × 1024 × 1024 + 777 = 3,146,505 bytes.
    const qint64 n = 3 * 1024 * 1024 + 777; // ServedModel's default size
    // The 206 rows show the rule: a Content-Range starting at the held size appends, and one
    // starting at 0 rewrites from scratch.
    QTest::newRow("206 from the held size: appended")
        << qint64(1000) << 206 << contentRange(1000, n) << qint64(1000) << "ok"
        << "installed";
    QTest::newRow("206 from 0 after asking for 1000: rewritten")
        << qint64(1000) << 206 << contentRange(0, n) << qint64(0) << "ok"
        << "installed";
    QTest::newRow("206 from 0 without a range asked: whole file")
        << qint64(0) << 206 << contentRange(0, n) << qint64(0) << "ok"
        << "installed";
    // Any other start, or no start that can be read, cannot be placed against the held bytes. The
    // partial file is deleted and the run fails as "network".
    QTest::newRow("206 from another position: deleted")
        << qint64(1000) << 206 << contentRange(500, n) << qint64(500) << "network"
        << "deleted";
    QTest::newRow("206 without Content-Range: deleted")
        << qint64(1000) << 206 << QByteArray("-") << qint64(1000) << "network"
        << "deleted";
    QTest::newRow("206 with an unsatisfied range form: deleted")
        << qint64(1000) << 206 << ("bytes */" + QByteArray::number(n)) << qint64(1000) << "network"
        << "deleted";
    // With nothing held, a body starting at byte 1000 cannot be placed either, so it is refused.
    QTest::newRow("206 from a later position without a range asked")
        << qint64(0) << 206 << contentRange(1000, n) << qint64(1000) << "network"
        << "deleted";
    // A status that delivers no usable body leaves the held bytes exactly as they were. This
    // covers the 404, 416, 500 and 204 rows.
    QTest::newRow("404: untouched") << qint64(1000) << 404 << QByteArray("-") << qint64(-1) << "network"
                                    << "unchanged";
    QTest::newRow("416: untouched") << qint64(1000) << 416 << ("bytes */" + QByteArray::number(n)) << qint64(-1)
                                    << "network"
                                    << "unchanged";
    QTest::newRow("500: untouched") << qint64(1000) << 500 << QByteArray("-") << qint64(-1) << "network"
                                    << "unchanged";
    QTest::newRow("204: untouched") << qint64(1000) << 204 << QByteArray("-") << qint64(-1) << "network"
                                    << "unchanged";
}

void TestTransfer::serverAnswers()
{
    QFETCH(qint64, held);
    QFETCH(int, status);
    QFETCH(QByteArray, contentRange);
    QFETCH(qint64, bodyFrom);
    QFETCH(QString, outcome);
    QFETCH(QString, partialAfter);

    ServedModel served;
    QVERIFY2(served.isValid(), qPrintable(served.error()));
    QCOMPARE(served.model.size, 3 * 1024 * 1024 + 777);
    ModelStore store = served.store();
    if (held > 0)
        QVERIFY(served.putPartial(served.bytes.left(held)));
    // bodyFrom −1 sends a short text instead of model bytes. The text must never be written into
    // the partial file.
    LocalServer::Reply reply = LocalServer::Reply::withStatus(status, bodyFrom >= 0 ? served.bytes.mid(bodyFrom)
                                                                                    : QByteArray("no such thing\n"));
    if (contentRange != "-")
        reply.header("Content-Range", contentRange);
    served.server.setReply(QStringLiteral("/models/ggml-test.bin"), reply);

    const Run run = download(store);
    QCOMPARE(run.outcome, outcome);
    // A Range header is sent if and only if bytes were held.
    QCOMPARE(served.server.requests().first().hasHeader("Range"), held > 0);
    if (partialAfter == QStringLiteral("installed")) {
        QCOMPARE(readFile(store.fileURL()), served.bytes);
        QVERIFY(store.isInstalled());
    } else if (partialAfter == QStringLiteral("unchanged")) {
        QCOMPARE(readFile(store.partialFile()), served.bytes.left(held));
    } else {
        QVERIFY(!QFileInfo::exists(store.partialFile()));
    }
    // No failure ever leaves a model file in place.
    if (outcome != QStringLiteral("ok"))
        QVERIFY(!QFileInfo::exists(store.fileURL()));
}

void TestTransfer::redirects_data()
{
    QTest::addColumn<QString>("target"); // what the Location header points at
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("outcome");

    QTest::newRow("302, relative, same server") << "relative" << 302 << "ok";
    QTest::newRow("307, absolute https") << "https" << 307 << "ok";
    QTest::newRow("301 to plain http") << "http" << 301 << "network";
    QTest::newRow("308 to plain http") << "http" << 308 << "network";
    QTest::newRow("302 without Location") << "none" << 302 << "network";
    QTest::newRow("302 to a file URL") << "file" << 302 << "network";
    QTest::newRow("endless 302") << "loop" << 302 << "network";
}

// A plain-HTTP server also serves the model, so any downgrade would be visible. Its connection
// count must stay 0 in every row, including the rows that redirect to it.
void TestTransfer::redirects()
{
    QFETCH(QString, target);
    QFETCH(int, status);
    QFETCH(QString, outcome);

    ServedModel served;
    QVERIFY2(served.isValid(), qPrintable(served.error()));
    LocalServer plain(LocalServer::Transport::Plain);
    QVERIFY2(plain.isListening(), qPrintable(plain.errorString()));
    plain.setReply(LocalServer::Reply::file(served.served));
    served.server.setReply(QStringLiteral("/moved/ggml-test.bin"), LocalServer::Reply::file(served.served));
    ModelStore store = served.store();
    // 1000 bytes are held, so the followed request can be checked for the same Range.
    QVERIFY(served.putPartial(served.bytes.left(1000)));

    QByteArray location;
    if (target == QStringLiteral("relative"))
        location = "/moved/ggml-test.bin";
    else if (target == QStringLiteral("https"))
        location = served.server.url(QStringLiteral("/moved/ggml-test.bin")).toEncoded();
    else if (target == QStringLiteral("http"))
        location = plain.url(QStringLiteral("/moved/ggml-test.bin")).toEncoded();
    else if (target == QStringLiteral("file"))
        location = QUrl::fromLocalFile(served.served).toEncoded();
    else if (target == QStringLiteral("loop"))
        location = "/models/ggml-test.bin";
    // The "none" row sends the redirect status with no Location header. "loop" points back at the
    // requested path, so every answer redirects again.
    LocalServer::Reply redirect = target == QStringLiteral("none") ? LocalServer::Reply::withStatus(status)
                                                                   : LocalServer::Reply::redirect(status, location);
    served.server.setReply(QStringLiteral("/models/ggml-test.bin"), redirect);

    const Run run = download(store);
    QCOMPARE(run.outcome, outcome);
    const QList<LocalServer::Request> requests = served.server.requests();
    QCOMPARE(plain.connectionCount(), 0);
    if (outcome == QStringLiteral("ok")) {
        QCOMPARE(requests.size(), 2);
        // The followed request still asks only for what is missing.
        QCOMPARE(requests[1].path(), QByteArray("/moved/ggml-test.bin"));
        QCOMPARE(requests[1].header("Range"), QByteArray("bytes=1000-"));
        QCOMPARE(readFile(store.fileURL()), served.bytes);
    } else {
        // In the loop, the first request and ModelDownload::maxRedirects followed ones reach the
        // server, and then the store gives up. Every failure keeps the 1000 held bytes.
        QCOMPARE(requests.size(), target == QStringLiteral("loop") ? 1 + ModelDownload::maxRedirects : 1);
        QCOMPARE(readFile(store.partialFile()), served.bytes.left(1000));
    }
}

void TestTransfer::untrustedCertificateIsRefused()
{
    ServedModel served;
    QVERIFY2(served.isValid(), qPrintable(served.error()));
    QVERIFY(served.putPartial(served.bytes.left(1000)));
    // The process's default TLS configuration: the test certificate is not trusted.
    ModelStore store(served.model, served.folder, ModelStore::Configuration{},
                     [](const QString &) { return std::optional<qint64>(); });

    // The handshake fails: a connection is counted, but the server never reads a request, and the
    // held bytes stay untouched.
    const Run run = download(store);
    QCOMPARE(run.outcome, QStringLiteral("network"));
    QVERIFY(served.server.connectionCount() >= 1);
    QCOMPARE(served.server.requestCount(), 0);
    QCOMPARE(readFile(store.partialFile()), served.bytes.left(1000));
}

void TestTransfer::stalledTransferTimesOut_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<qint64>("sentBefore");

    // Silence sends nothing. StallMidBody stops after 1 MiB of body and keeps the connection open,
    // so only the inactivity limit can end either transfer.
    QTest::newRow("no answer at all") << int(LocalServer::Fault::Silence) << qint64(0);
    QTest::newRow("stalls mid-body") << int(LocalServer::Fault::StallMidBody) << qint64(1024 * 1024);
}

void TestTransfer::stalledTransferTimesOut()
{
    QFETCH(int, fault);
    QFETCH(qint64, sentBefore);

    ServedModel served;
    QVERIFY2(served.isValid(), qPrintable(served.error()));
    LocalServer::Reply stalling = LocalServer::Reply::file(served.served);
    stalling.fault = LocalServer::Fault(fault);
    stalling.faultAfterBytes = sentBefore;
    served.server.setReply(QStringLiteral("/models/ggml-test.bin"), stalling);
    // The store is given a 1-second inactivity limit, so the stall must end the run as "network"
    // well within 20 seconds.
    ModelStore store = served.store(1s);

    QElapsedTimer timer;
    timer.start();
    const Run run = download(store);
    QCOMPARE(run.outcome, QStringLiteral("network"));
    QVERIFY2(timer.elapsed() < 20'000, qPrintable(QString::number(timer.elapsed())));
    // For a mid-body stall, exactly the bytes sent before it are kept. With silence there is
    // nothing to compare.
    if (sentBefore > 0)
        QCOMPARE(readFile(store.partialFile()), served.bytes.left(sentBefore));
    QVERIFY(!QFileInfo::exists(store.fileURL()));
}

void TestTransfer::cancelledDownloadKeepsPartialFile()
{
    ServedModel served;
    QVERIFY2(served.isValid(), qPrintable(served.error()));
    const qint64 sent = 1024 * 1024;
    LocalServer::Reply stalling = LocalServer::Reply::file(served.served);
    stalling.fault = LocalServer::Fault::StallMidBody;
    stalling.faultAfterBytes = sent;
    served.server.enqueueReply(stalling);
    // The default inactivity limit: only the cancellation can end this transfer soon.
    ModelStore store = served.store(60s);

    Downloader downloader;
    downloader.start(store);
    // Polls until exactly the 1 MiB sent before the stall is on disk, up to 20 seconds. The
    // cancellation then lands mid-transfer with known contents.
    QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(store.partialFile()).size(), sent, 20'000);
    QElapsedTimer timer;
    timer.start();
    downloader.cancel();
    QVERIFY(downloader.wait(20s));
    // The limit is 60 seconds, so finishing within 5 seconds can only come from the cancellation.
    QVERIFY2(timer.elapsed() < 5'000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(describe(*downloader.result), QStringLiteral("network"));
    QCOMPARE(readFile(store.partialFile()), served.bytes.left(sent));
    QCOMPARE(foldedKinds(downloader.arrived), QStringList{QStringLiteral("downloading")});

    // The next call resumes after the kept bytes.
    const Run next = download(store);
    QCOMPARE(next.outcome, QStringLiteral("ok"));
    // The next call's request starts exactly at the 1 MiB kept by the cancelled run.
    QCOMPARE(served.server.requests().last().header("Range"), "bytes=" + QByteArray::number(sent) + '-');
    QCOMPARE(readFile(store.fileURL()), served.bytes);
}

void TestTransfer::overlongBodyIsCutAndFailsVerification()
{
    ServedModel served;
    QVERIFY2(served.isValid(), qPrintable(served.error()));
    ModelStore store = served.store();
    const QByteArray overlong = served.bytes + QByteArray(8 * 1024 * 1024, 'x');
    // A 200 reply carrying the model followed by 8 MiB of 'x': more bytes than the model's size.
    served.server.setReply(QStringLiteral("/models/ggml-test.bin"), LocalServer::Reply::withStatus(200, overlong));

    const Run run = download(store);
    QCOMPARE(run.outcome, QStringLiteral("checksumMismatch"));
    QVERIFY(!QFileInfo::exists(store.partialFile()));
    // No report may claim more than the whole, even though the server sends more bytes than the
    // model has.
    for (const ModelState::Downloading &step : downloadingReports(run.reports))
        QVERIFY2(step.progress <= 1.0, qPrintable(describe(step)));
}

void TestTransfer::rangeStart_data()
{
    QTest::addColumn<std::optional<QByteArray>>("header");
    QTest::addColumn<std::optional<qint64>>("start");

    using Text = std::optional<QByteArray>;
    using Start = std::optional<qint64>;
    QTest::newRow("standard form") << Text("bytes 1000-1999/2000") << Start(1000);
    QTest::newRow("from zero") << Text("bytes 0-99/100") << Start(0);
    QTest::newRow("unknown total") << Text("bytes 5-9/*") << Start(5);
    QTest::newRow("extra blanks") << Text("  bytes   42-99/100 ") << Start(42);
    // 5,000,000,000 is above 2^32 = 4,294,967,296, so the position must be parsed as 64-bit.
    QTest::newRow("beyond 32 bits") << Text("bytes 5000000000-5000000001/5000000002") << Start(5000000000);
    QTest::newRow("unsatisfied form") << Text("bytes */2000") << Start();
    QTest::newRow("absent") << Text() << Start();
    QTest::newRow("empty") << Text("") << Start();
    QTest::newRow("not a number") << Text("bytes x-9/10") << Start();
}

void TestTransfer::rangeStart()
{
    QFETCH(std::optional<QByteArray>, header);
    QFETCH(std::optional<qint64>, start);
    QCOMPARE(ModelDownload::rangeStart(header), start);
}

QTEST_GUILESS_MAIN(TestTransfer)
#include "tst_transfer.moc"
