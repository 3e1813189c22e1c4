// The model store's two costs that grow with the model's size:
//  - verification: the store's SHA-256 of a 256 MiB file against OpenSSL's own command,
//    `openssl dgst -sha256`, on the same file (both from the page cache): the floor is the
//    hash itself, and the goal is at most 1.3;
//  - memory: the peak resident memory a whole download adds (HTTPS from a local server,
//    streamed to disk, then verified and moved into place), against the file's size. The file
//    is at least ten times the process's resident memory before the download, so a download
//    that held the file in memory could not hide in the noise.

#include "Media/ModelStore.h"

#include "support/LocalServer.h"
#include "support/TestCertificate.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

using namespace tavrine;
using namespace tavrine::test;

namespace {

constexpr int kRuns = 5;
constexpr qint64 kMiB = 1024 * 1024;

// Kibibytes of resident memory: "VmRSS" now, or "VmHWM", the peak since the last reset.
qint64 residentKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Makes the kernel's peak count start again from the current resident size.
bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Writes `bytes` of incompressible data in 1 MiB pieces; returns its SHA-256 as hex.
QString writeLargeFile(const QString &path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray piece(kMiB, Qt::Uninitialized);
    QRandomGenerator generator(109);
    for (qint64 written = 0; written < bytes;) {
        generator.fillRange(reinterpret_cast<quint32 *>(piece.data()), piece.size() / 4);
        const qint64 n = std::min<qint64>(piece.size(), bytes - written);
        if (file.write(piece.constData(), n) != n)
            return {};
        hash.addData(QByteArrayView(piece.constData(), n));
        written += n;
    }
    return QString::fromLatin1(hash.result().toHex());
}

void readOnce(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return;
    QByteArray buffer(8 * kMiB, Qt::Uninitialized);
    while (file.read(buffer.data(), buffer.size()) > 0) {
    }
}

// `openssl dgst -sha256 <path>` from start to exit; its digest goes to `digest`. -1 when it
// failed.
double opensslCommandMs(const QString &path, QString &digest)
{
    QProcess openssl;
    openssl.setStandardInputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    openssl.start(QStringLiteral("openssl"), {QStringLiteral("dgst"), QStringLiteral("-sha256"), path});
    if (!openssl.waitForFinished(-1) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
        return -1;
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    // "SHA2-256(<path>)= <hex>"
    digest = QString::fromLatin1(openssl.readAllStandardOutput()).section(u'=', -1).trimmed();
    return ms;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    LocalServer server(LocalServer::Transport::Tls);
    if (!dir.isValid() || !server.isListening()) {
        std::fprintf(stderr, "cannot set up: %s\n", qPrintable(server.errorString()));
        return 1;
    }

    // TLS set up first, so that the baseline holds what a download needs besides its data.
    ModelStore::Configuration configuration;
    configuration.tls = TestCertificate::shared().trustingConfiguration();
    const qint64 baselineKiB = residentKiB("VmRSS:");
    const qint64 fileBytes = std::max<qint64>(256 * kMiB, (baselineKiB * 1024 * 10 + kMiB - 1) / kMiB * kMiB);
    const QString served = dir.filePath(QStringLiteral("served.bin"));
    const QString digest = writeLargeFile(served, fileBytes);
    if (digest.isEmpty()) {
        std::fprintf(stderr, "cannot write the served file\n");
        return 1;
    }

    // The store's hash against the command, interleaved, the file in the page cache.
    readOnce(served);
    std::vector<double> hashMs;
    std::vector<double> commandMs;
    for (int run = 0; run < kRuns; ++run) {
        QString commandDigest;
        commandMs.push_back(opensslCommandMs(served, commandDigest));
        QElapsedTimer timer;
        timer.start();
        const Result<QString, QString> hashed = ModelStore::sha256(served);
        hashMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!hashed || hashed.value() != digest || commandDigest != digest || commandMs.back() < 0) {
            std::fprintf(stderr, "the digest is wrong (or openssl failed)\n");
            return 1;
        }
    }

    // A whole download.
    server.setReply(QStringLiteral("/model.bin"), LocalServer::Reply::file(served));
    const WhisperModel model{QStringLiteral("model.bin"), server.url(QStringLiteral("/model.bin")), digest, fileBytes};
    ModelStore store(model, dir.filePath(QStringLiteral("models")), configuration);
    const qint64 beforeKiB = residentKiB("VmRSS:");
    if (!resetPeak()) {
        std::fprintf(stderr, "cannot reset the peak resident memory count\n");
        return 1;
    }
    int reports = 0;
    std::optional<Result<void, ModelFailure>> outcome;
    QElapsedTimer timer;
    timer.start();
    std::thread downloading([&] { outcome = store.download([&reports](const ModelState &) { ++reports; }, {}); });
    downloading.join();
    const double downloadMs = double(timer.nsecsElapsed()) / 1e6;
    const qint64 peakKiB = residentKiB("VmHWM:");
    if (!outcome || !*outcome || !store.isInstalled()) {
        std::fprintf(stderr, "the download failed\n");
        return 1;
    }

    const double growthBytes = double(std::max<qint64>(peakKiB - beforeKiB, 0)) * 1024.0;
    std::printf("# %lld MiB file; medians of %d runs in ms: store's SHA-256 %.1f, openssl dgst -sha256 %.1f\n",
                static_cast<long long>(fileBytes / kMiB), kRuns, median(hashMs), median(commandMs));
    std::printf("# download %.0f ms, %d reports; resident memory before %lld MiB (at start %lld MiB), peak %lld MiB\n",
                downloadMs, reports, static_cast<long long>(beforeKiB / 1024),
                static_cast<long long>(baselineKiB / 1024), static_cast<long long>(peakKiB / 1024));
    std::printf("model SHA-256 / openssl dgst -sha256 (goal 1.3): %.2f\n",
                median(hashMs) / std::max(median(commandMs), 1e-6));
    std::printf("model download peak memory growth / file size: %.4f\n", growthBytes / double(fileBytes));
    return 0;
}
