// The model store: installation states, free space, verification and the move into place,
// against a local HTTPS server that serves a few megabytes standing in for the model.

#include "ModelStoreTesting.h"

#include "Store/AppPaths.h"

#include <QRegularExpression>

using namespace tavrine;
using namespace tavrine::test;

namespace {

// Compares the model file's modification time before and after the second download. This shows
// that an installed model is not rewritten.
QDateTime modified(const QString &path)
{
    return QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
}

} // namespace

class TestModelStore : public QObject {
    Q_OBJECT

private slots:
    void fullDownloadInstallsAndReportsInOrder();
    void installedCheck_data();
    void installedCheck();
    void modelInPlaceWithoutMarker_data();
    void modelInPlaceWithoutMarker();
    void freeSpace_data();
    void freeSpace();
    void heldPartialFile_data();
    void heldPartialFile();
    void wrongDigestDeletesAndNextCallStartsOver();
    void failedMoveKeepsPartialFile();
    void sha256_data();
    void sha256();
    void sha256OfMissingFileFails();
    void availableBytes();
    void productionModel();
};

// Runs one full download on a Downloader and checks, in turn, the reports, the files left on disk,
// the single request sent, and a second call that finds the model installed.
void TestModelStore::fullDownloadInstallsAndReportsInOrder()
{
    ServedModel served;
    QVERIFY2(served.isValid(), qPrintable(served.error()));
    ModelStore store = served.store();

    Downloader downloader;
    downloader.start(store);
    QVERIFY(downloader.wait());
    QCOMPARE(describe(*downloader.result), QStringLiteral("ok"));

    // Every report reached the main thread, in the order made, the ready state last.
    QCOMPARE(downloader.arrived, downloader.made());
    // foldedKinds reduces the reports to their kinds. After that the sequence must be exactly
    // downloading, verifying, ready, with nothing after ready.
    QCOMPARE(foldedKinds(downloader.arrived),
             (QStringList{QStringLiteral("downloading"), QStringLiteral("verifying"), QStringLiteral("ready")}));
    const QList<ModelState::Downloading> steps = downloadingReports(downloader.arrived);
    // Each downloading report's progress must equal receivedBytes / model size exactly, with no
    // rounding of its own. receivedBytes must also rise strictly from one report to the next.
    for (qsizetype i = 0; i < steps.size(); ++i) {
        QCOMPARE(steps[i].totalBytes, served.model.size);
        QVERIFY(steps[i].progress <= 1.0);
        QCOMPARE(steps[i].progress, double(steps[i].receivedBytes) / double(served.model.size));
        // Only the reports between the first and the last must be at least 0.005 apart. The final
        // 1.0 report may follow the one before it closely.
        if (i > 0 && i + 1 < steps.size())
            QVERIFY2(steps[i].progress - steps[i - 1].progress >= 0.005, qPrintable(describe(steps[i])));
        if (i > 0)
            QVERIFY(steps[i].receivedBytes > steps[i - 1].receivedBytes);
    }
    // Steps 0.005 apart allow at most about 200 reports between 0 and 1. Adding the first and the
    // last gives the bound of 202.
    QVERIFY(steps.size() <= 202);
    // The last downloading report is exactly complete: progress 1.0 and receivedBytes equal to
    // totalBytes.
    QCOMPARE(steps.last(), (ModelState::Downloading{1.0, served.model.size, served.model.size}));

    // After a successful install the model holds the served bytes, the marker holds the lowercase
    // digest text with nothing after it, and the partial file is gone.
    QCOMPARE(readFile(store.fileURL()), served.bytes);
    QCOMPARE(readFile(store.markerFile()), served.model.sha256.toUtf8());
    QVERIFY(!QFileInfo::exists(store.partialFile()));
    QVERIFY(store.isInstalled());

    // A fresh download sends a single GET with no Range. It also asks for the identity encoding,
    // so the bytes counted and any later Range offsets refer to the file's own bytes.
    const QList<LocalServer::Request> requests = served.server.requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].method, QByteArray("GET"));
    QCOMPARE(requests[0].path(), QByteArray("/models/ggml-test.bin"));
    QVERIFY(!requests[0].hasHeader("Range"));
    QCOMPARE(requests[0].header("Accept-Encoding"), QByteArray("identity"));

    // Installed: ready at once, nothing touched, no network.
    const QDateTime before = modified(store.fileURL());
    const Run again = download(store);
    QCOMPARE(again.outcome, QStringLiteral("ok"));
    QCOMPARE(foldedKinds(again.reports), QStringList{QStringLiteral("ready")});
    // The count is still 1 from the first download, so the installed check ran without any
    // connection.
    QCOMPARE(served.server.connectionCount(), 1);
    QCOMPARE(modified(store.fileURL()), before);
}

// isInstalled needs two things: a model file of exactly model.size bytes, and a marker whose bytes
// equal the digest. A trailing newline, an upper-case digest, another digest, an empty marker or
// no marker all count as not installed.
void TestModelStore::installedCheck_data()
{
    QTest::addColumn<qint64>("sizeDelta"); // the model file's size minus the model's
    QTest::addColumn<bool>("modelPresent");
    QTest::addColumn<QString>("marker"); // how the marker file relates to the digest
    QTest::addColumn<bool>("installed");

    QTest::newRow("right size, exact marker") << qint64(0) << true << QStringLiteral("exact") << true;
    QTest::newRow("marker followed by a line end") << qint64(0) << true << QStringLiteral("line end") << false;
    QTest::newRow("marker in upper case") << qint64(0) << true << QStringLiteral("upper case") << false;
    QTest::newRow("marker of another model") << qint64(0) << true << QStringLiteral("other") << false;
    QTest::newRow("empty marker") << qint64(0) << true << QStringLiteral("empty") << false;
    QTest::newRow("no marker") << qint64(0) << true << QStringLiteral("none") << false;
    QTest::newRow("model one byte short") << qint64(-1) << true << QStringLiteral("exact") << false;
    QTest::newRow("model one byte long") << qint64(1) << true << QStringLiteral("exact") << false;
    QTest::newRow("no model file") << qint64(0) << false << QStringLiteral("exact") << false;
}

void TestModelStore::installedCheck()
{
    QFETCH(qint64, sizeDelta);
    QFETCH(bool, modelPresent);
    QFETCH(QString, marker);
    QFETCH(bool, installed);

    QTemporaryDir dir;
    // The URL is never contacted: isInstalled reads only local files, so no server is started for
    // this test.
    const WhisperModel model{QStringLiteral("m.bin"), QUrl(QStringLiteral("https://127.0.0.1:9/m.bin")),
                             QStringLiteral("3f5c6ad7e1b2c4d5e6f708192a3b4c5d6e7f8091a2b3c4d5e6f708192a3b4c5d"), 4096};
    // With the rows above, the model file is 4095, 4096 or 4097 bytes of 'x'. Content never
    // matters here.
    const ModelStore store(model, dir.path(), ModelStore::Configuration{});
    // The content is never looked at: only the size and the marker count.
    if (modelPresent)
        QVERIFY(writeFile(store.fileURL(), QByteArray(model.size + sizeDelta, 'x')));
    const QByteArray digest = model.sha256.toUtf8();
    // "none" is not a key here, so for that row no marker file is written at all.
    const QMap<QString, QByteArray> markers{
        {QStringLiteral("exact"), digest},
        {QStringLiteral("line end"), digest + '\n'},
        {QStringLiteral("upper case"), digest.toUpper()},
        {QStringLiteral("other"), QByteArray(64, 'a')},
        {QStringLiteral("empty"), QByteArray()},
    };
    if (markers.contains(marker))
        QVERIFY(writeFile(store.markerFile(), markers.value(marker)));
    QCOMPARE(store.isInstalled(), installed);
}

void TestModelStore::modelInPlaceWithoutMarker_data()
{
    QTest::addColumn<bool>("rightDigest");
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<int>("requests");

    // A model already in place with no marker is hashed first. If the hash matches, only the
    // marker is written and no request is made.
    QTest::newRow("right digest: marked, no network")
        << true << QStringList{QStringLiteral("verifying"), QStringLiteral("ready")} << 0;
    // If the hash does not match, the file is deleted and fetched again from byte 0. This gives a
    // second verifying phase before ready.
    QTest::newRow("wrong digest: deleted, downloaded again")
        << false
        << QStringList{QStringLiteral("verifying"), QStringLiteral("downloading"), QStringLiteral("verifying"),
                       QStringLiteral("ready")}
        << 1;
}

void TestModelStore::modelInPlaceWithoutMarker()
{
    QFETCH(bool, rightDigest);
    QFETCH(QStringList, kinds);
    QFETCH(int, requests);

    ServedModel served;
    QVERIFY2(served.isValid(), qPrintable(served.error()));
    ModelStore store = served.store();
    QVERIFY(QDir().mkpath(served.folder));
    QByteArray inPlace = served.bytes;
    // Flipping the lowest bit of the middle byte keeps the size right but changes the digest. Only
    // the hash check can catch it.
    if (!rightDigest)
        inPlace[inPlace.size() / 2] = char(inPlace[inPlace.size() / 2] ^ 0x01);
    QVERIFY(writeFile(store.fileURL(), inPlace));

    const Run run = download(store);
    QCOMPARE(run.outcome, QStringLiteral("ok"));
    QCOMPARE(foldedKinds(run.reports), kinds);
    QCOMPARE(served.server.connectionCount(), requests);
    // A mismatched model file is not treated as a partial to resume, so the download must not
    // carry a Range header.
    if (requests > 0)
        QVERIFY(!served.server.requests().first().hasHeader("Range"));
    QCOMPARE(readFile(store.fileURL()), served.bytes);
    QCOMPARE(readFile(store.markerFile()), served.model.sha256.toUtf8());
    QVERIFY(store.isInstalled());
}

// The rows put the threshold at exactly 2,000,000,000 free bytes: 1,999,999,999 refuses,
// 2,000,000,000 proceeds. An unknown amount ("cannot be told") lets the download go ahead.
void TestModelStore::freeSpace_data()
{
    QTest::addColumn<std::optional<qint64>>("free");
    QTest::addColumn<QString>("outcome");

    QTest::newRow("cannot be told") << std::optional<qint64>() << QStringLiteral("ok");
    QTest::newRow("one byte short") << std::optional<qint64>(1'999'999'999) << QStringLiteral("insufficientDisk");
    QTest::newRow("nothing free") << std::optional<qint64>(0) << QStringLiteral("insufficientDisk");
    QTest::newRow("exactly enough") << std::optional<qint64>(2'000'000'000) << QStringLiteral("ok");
}

void TestModelStore::freeSpace()
{
    QFETCH(std::optional<qint64>, free);
    QFETCH(QString, outcome);

    ServedModel served;
    QVERIFY2(served.isValid(), qPrintable(served.error()));
    // The bytes already held do not count against the requirement, and a refusal leaves them.
    const QByteArray held = served.bytes.left(1000);
    // 1000 bytes are held before the run. They must not lower the requirement, and a refusal must
    // leave them as they are.
    QVERIFY(served.putPartial(held));
    QStringList asked;
    ModelStore::Configuration configuration;
    configuration.tls = TestCertificate::shared().trustingConfiguration();
    // The stub records each folder it is asked about, through the captured reference, and returns
    // the row's value. The test then checks it was called exactly once, for the model folder.
    ModelStore store(served.model, served.folder, configuration, [&asked, free](const QString &folder) {
        asked.append(folder);
        return free;
    });

    const Run run = download(store);
    QCOMPARE(run.outcome, outcome);
    QCOMPARE(asked, QStringList{served.folder});
    // A refusal happens before any report or connection. It keeps the held bytes and installs
    // nothing.
    if (outcome == QStringLiteral("insufficientDisk")) {
        QVERIFY(run.reports.isEmpty());
        QCOMPARE(served.server.connectionCount(), 0);
        QCOMPARE(readFile(store.partialFile()), held);
        QVERIFY(!QFileInfo::exists(store.fileURL()));
    } else {
        QVERIFY(store.isInstalled());
    }
}

void TestModelStore::heldPartialFile_data()
{
    QTest::addColumn<QByteArray>("held");  // "@prefix:N" for the model's first N bytes, "@whole", "@longer"
    QTest::addColumn<QByteArray>("range"); // the Range header sent; "-" for none; "no request"
    QTest::addColumn<QStringList>("kinds");

    const QStringList full{QStringLiteral("downloading"), QStringLiteral("verifying"), QStringLiteral("ready")};
    QTest::newRow("100 bytes held: the rest from byte 100")
        << QByteArray("@prefix:100") << QByteArray("bytes=100-") << full;
    QTest::newRow("one byte held") << QByteArray("@prefix:1") << QByteArray("bytes=1-") << full;
    // An empty partial file counts as nothing held, so the request has no Range header rather than
    // "bytes=0-".
    QTest::newRow("empty partial file: whole file") << QByteArray("@prefix:0") << QByteArray("-") << full;
    // A partial file longer than the model cannot be a prefix of it. It is deleted and the whole
    // file is requested.
    QTest::newRow("larger than the model: deleted, from 0") << QByteArray("@longer") << QByteArray("-") << full;
    // A partial file of exactly the model's size is verified and moved into place without any
    // request.
    QTest::newRow("complete: no transfer") << QByteArray("@whole") << QByteArray("no request")
                                           << QStringList{QStringLiteral("verifying"), QStringLiteral("ready")};
}

void TestModelStore::heldPartialFile()
{
    QFETCH(QByteArray, held);
    QFETCH(QByteArray, range);
    QFETCH(QStringList, kinds);

    ServedModel served;
    QVERIFY2(served.isValid(), qPrintable(served.error()));
    ModelStore store = served.store();
    QByteArray content;
    // "@prefix:" is 8 characters, so mid(8) is the count. For example, "@prefix:100" holds the
    // first 100 model bytes. "@longer" is the whole model plus 10 'z' bytes.
    if (held.startsWith("@prefix:"))
        content = served.bytes.left(held.mid(8).toLongLong());
    else if (held == "@whole")
        content = served.bytes;
    else
        content = served.bytes + QByteArray(10, 'z');
    QVERIFY(served.putPartial(content));

    const Run run = download(store);
    QCOMPARE(run.outcome, QStringLiteral("ok"));
    QCOMPARE(foldedKinds(run.reports), kinds);
    const QList<LocalServer::Request> requests = served.server.requests();
    if (range == "no request") {
        QCOMPARE(served.server.connectionCount(), 0);
    } else {
        QCOMPARE(requests.size(), 1);
        // An absent Range header is compared as "-", so a row can demand that none was sent.
        QCOMPARE(requests[0].hasHeader("Range") ? requests[0].header("Range") : QByteArray("-"), range);
        // The first report already counts the bytes held before the transfer.
        const ModelState::Downloading first = downloadingReports(run.reports).first();
        // The first report must exceed the bytes held. When resuming, this means it counts the
        // held bytes plus new ones. With no Range it just has to be above zero.
        QVERIFY(first.receivedBytes > (range == "-" ? 0 : content.size()));
    }
    QCOMPARE(readFile(store.fileURL()), served.bytes);
    QVERIFY(store.isInstalled());
    QVERIFY(!QFileInfo::exists(store.partialFile()));
}

// The store is told a digest that the served bytes can never match. After the mismatch, all three
// files must be gone. The next call then starts again from byte 0, with no Range, and fails the
// same way.
void TestModelStore::wrongDigestDeletesAndNextCallStartsOver()
{
    ServedModel served;
    QVERIFY2(served.isValid(), qPrintable(served.error()));
    WhisperModel described = served.model;
    described.sha256 = QString::fromLatin1(QCryptographicHash::hash("another file", QCryptographicHash::Sha256).toHex());
    ModelStore store = served.storeWith(described);

    const Run run = download(store);
    QCOMPARE(run.outcome, QStringLiteral("checksumMismatch"));
    QCOMPARE(foldedKinds(run.reports), (QStringList{QStringLiteral("downloading"), QStringLiteral("verifying")}));
    QVERIFY(!QFileInfo::exists(store.partialFile()));
    QVERIFY(!QFileInfo::exists(store.fileURL()));
    QVERIFY(!QFileInfo::exists(store.markerFile()));

    // Clearing the log lets the second call's request be checked on its own.
    served.server.clearRequests();
    QCOMPARE(download(store).outcome, QStringLiteral("checksumMismatch"));
    const QList<LocalServer::Request> requests = served.server.requests();
    QCOMPARE(requests.size(), 1);
    QVERIFY(!requests[0].hasHeader("Range"));
}

void TestModelStore::failedMoveKeepsPartialFile()
{
    ServedModel served;
    QVERIFY2(served.isValid(), qPrintable(served.error()));
    ModelStore store = served.store();
    // The held partial file is already complete, so the run goes straight to verifying and moving
    // it.
    QVERIFY(served.putPartial(served.bytes));
    // A folder where the model file belongs cannot be replaced by a file.
    QVERIFY(QDir().mkpath(store.fileURL() + QStringLiteral("/inside")));

    // When the move fails, the expected outcome is checksumMismatch. The complete partial file
    // stays for another attempt, and no marker is written.
    const Run run = download(store);
    QCOMPARE(run.outcome, QStringLiteral("checksumMismatch"));
    QCOMPARE(readFile(store.partialFile()), served.bytes);
    QVERIFY(!QFileInfo::exists(store.markerFile()));
    QVERIFY(!store.isInstalled());
}

void TestModelStore::sha256_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("digest");

    // The first two rows use fixed expected digests. The third is computed with
    // QCryptographicHash, so it only checks that hashing in chunks agrees with hashing in one
    // piece.
    QTest::newRow("empty") << QByteArray()
                           << QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    QTest::newRow("abc") << QByteArray("abc")
                         << QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Across the reading chunks: two full ones and a byte.
    const QByteArray large(2 * 8 * 1024 * 1024 + 1, 'a');
    // 2 × 8 MiB + 1 = 16,777,217 bytes of 'a'.
    QTest::newRow("two chunks and a byte")
        << large << QString::fromLatin1(QCryptographicHash::hash(large, QCryptographicHash::Sha256).toHex());
}

void TestModelStore::sha256()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, digest);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f"));
    QVERIFY(writeFile(path, content));
    const Result<QString, QString> result = ModelStore::sha256(path);
    QVERIFY(result.ok());
    QCOMPARE(result.value(), digest);
    // The digest must be exactly 64 lowercase hex characters, the same form the marker file and
    // the model description use.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(result.value()).hasMatch());
}

void TestModelStore::sha256OfMissingFileFails()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing"));
    const Result<QString, QString> result = ModelStore::sha256(missing);
    QVERIFY(!result.ok());
    // The error text must name the path that could not be read.
    QVERIFY2(result.error().contains(missing), qPrintable(result.error()));
}

void TestModelStore::availableBytes()
{
    QTemporaryDir dir;
    // An existing folder reports a known, positive amount. A missing path gives no value rather
    // than zero, which the store treats as "cannot be told".
    const std::optional<qint64> free = ModelStore::availableBytes(dir.path());
    QVERIFY(free.has_value());
    QVERIFY(*free > 0);
    QCOMPARE(ModelStore::availableBytes(dir.filePath(QStringLiteral("missing"))), std::nullopt);
}

// Fixes the values the shipped model description must keep: name, size, https scheme, a URL whose
// file name is the model name and that contains a fixed revision segment, and a lowercase hex
// digest.
void TestModelStore::productionModel()
{
    const WhisperModel &turbo = WhisperModel::turbo();
    QCOMPARE(turbo.name, QStringLiteral("ggml-large-v3-turbo-q5_0.bin"));
    QCOMPARE(turbo.size, qint64(574041195));
    QCOMPARE(turbo.url.scheme(), QStringLiteral("https"));
    QCOMPARE(turbo.url.fileName(), turbo.name);
    QVERIFY(turbo.url.path().contains(QStringLiteral("/resolve/5359861c739e955e79d9a303bcbc70fb988958b1/")));
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(turbo.sha256).hasMatch());

    // As the expected path shows, models() is the data folder plus "/models". The partial and
    // marker files sit beside the model with ".partial" and ".sha256" appended.
    const AppPaths paths(QStringLiteral("/home/u/.local/share/Tavrine Lo"));
    const ModelStore store(turbo, paths.models(), ModelStore::Configuration{});
    QCOMPARE(store.fileURL(), QStringLiteral("/home/u/.local/share/Tavrine Lo/models/ggml-large-v3-turbo-q5_0.bin"));
    QCOMPARE(store.partialFile(), store.fileURL() + QStringLiteral(".partial"));
    QCOMPARE(store.markerFile(), store.fileURL() + QStringLiteral(".sha256"));
}

QTEST_GUILESS_MAIN(TestModelStore)
#include "tst_store.moc"
