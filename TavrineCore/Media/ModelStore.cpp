#include "Media/ModelStore.h"

#include "Media/ModelDownload.h"
#include "Store/AtomicFile.h"
#include "Store/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cstdio>
#include <memory>
#include <openssl/evp.h>
#include <fcntl.h>
#include <unistd.h>

namespace tavrine {

namespace {

// Large enough that the hash, not the system calls, sets the pace.
constexpr qint64 hashChunkBytes = 8 * 1024 * 1024;

std::optional<qint64> sizeOf(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? std::optional(info.size()) : std::nullopt;
}

// OpenSSL's digest context, freed on every path.
struct DigestContextFree {
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};
using DigestContext = std::unique_ptr<EVP_MD_CTX, DigestContextFree>;

// The digest of the file, or the reason there is none. A stopped token ends the reading
// between two chunks. The hash is OpenSSL's, which uses the processor's SHA instructions
// where it has them: a model of half a gigabyte is checked in well under a second.
Result<QString, QString> hashFile(const QString &path, const CancelToken &cancel)
{
    QFile file(path);
    // Unbuffered: the chunks go straight from the kernel into our buffer.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return failure(QStringLiteral("%1: %2").arg(path, file.errorString()));
    ::posix_fadvise(file.handle(), 0, 0, POSIX_FADV_SEQUENTIAL);
    const DigestContext context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return failure(QStringLiteral("%1: SHA-256 is not available").arg(path));
    QByteArray chunk(hashChunkBytes, Qt::Uninitialized);
    for (;;) {
        if (cancel.stop_requested())
            return failure(QStringLiteral("cancelled"));
        const qint64 n = file.read(chunk.data(), chunk.size());
        if (n < 0)
            return failure(QStringLiteral("%1: %2").arg(path, file.errorString()));
        if (n == 0)
            break;
        if (EVP_DigestUpdate(context.get(), chunk.constData(), std::size_t(n)) != 1)
            return failure(QStringLiteral("%1: SHA-256 failed").arg(path));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return failure(QStringLiteral("%1: SHA-256 failed").arg(path));
    return QString::fromLatin1(QByteArray::fromRawData(reinterpret_cast<const char *>(digest), int(length)).toHex());
}

// Asks the kernel to put the file's data on disk, so that the marker written after it can
// never survive a power loss that the data did not. Best effort, as a file system without
// sync support still holds the data.
void syncToDisk(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

ModelStore::ModelStore(WhisperModel model, QString directory, Configuration configuration, FreeBytes freeBytes)
    : m_model(std::move(model)), m_directory(std::move(directory)), m_configuration(std::move(configuration)),
      m_freeBytes(std::move(freeBytes))
{
}

QString ModelStore::fileURL() const
{
    return QDir::cleanPath(m_directory + QLatin1Char('/') + m_model.name);
}

QString ModelStore::partialFile() const
{
    return fileURL() + QStringLiteral(".partial");
}

QString ModelStore::markerFile() const
{
    return fileURL() + QStringLiteral(".sha256");
}

bool ModelStore::isInstalled() const
{
    if (sizeOf(fileURL()) != m_model.size)
        return false;
    QFile marker(markerFile());
    if (!marker.open(QIODevice::ReadOnly))
        return false;
    const QByteArray expected = m_model.sha256.toUtf8();
    // One byte more than the digest, so that anything after it shows.
    return marker.read(expected.size() + 1) == expected;
}

Result<void, ModelFailure> ModelStore::download(const Progress &progress, const CancelToken &cancel)
{
    const auto report = [&progress](const ModelState &state) {
        if (progress)
            progress(state);
    };

    if (isInstalled()) {
        report(ModelState::Ready{});
        return {};
    }
    (void)privatefiles::makeFolders(m_directory);

    // A file moved into place whose marker was lost (or never written).
    const QString modelFile = fileURL();
    if (sizeOf(modelFile) == m_model.size) {
        report(ModelState::Verifying{});
        const Result<QString, QString> digest = hashFile(modelFile, cancel);
        if (cancel.stop_requested())
            return failure(ModelFailure::network);
        if (digest && digest.value() == m_model.sha256) {
            writeMarker();
            report(ModelState::Ready{});
            return {};
        }
        QFile::remove(modelFile);
    }

    if (const std::optional<qint64> free = m_freeBytes ? m_freeBytes(m_directory) : std::nullopt;
        free && *free < requiredFreeBytes)
        return failure(ModelFailure::insufficientDisk);

    const QString partial = partialFile();
    qint64 held = sizeOf(partial).value_or(0);
    if (held > m_model.size) {
        QFile::remove(partial);
        held = 0;
    }
    if (held < m_model.size) {
        const ModelDownload transfer{m_model.url, partial, held, m_model.size};
        if (!transfer.run(m_configuration, progress, cancel))
            return failure(ModelFailure::network);
    }

    report(ModelState::Verifying{});
    const bool rightSize = sizeOf(partial) == m_model.size;
    const Result<QString, QString> digest = rightSize ? hashFile(partial, cancel) : failure(QStringLiteral("wrong size"));
    // A verification cut short says nothing about the file: it stays for the next attempt.
    if (cancel.stop_requested())
        return failure(ModelFailure::network);
    if (!digest || digest.value() != m_model.sha256) {
        QFile::remove(partial);
        return failure(ModelFailure::checksumMismatch);
    }

    syncToDisk(partial);
    // rename(2) replaces any model file in one step.
    if (::rename(QFile::encodeName(partial).constData(), QFile::encodeName(modelFile).constData()) != 0)
        return failure(ModelFailure::checksumMismatch);
    writeMarker();
    report(ModelState::Ready{});
    return {};
}

Result<QString, QString> ModelStore::sha256(const QString &path)
{
    return hashFile(path, CancelToken());
}

std::optional<qint64> ModelStore::availableBytes(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return std::nullopt;
    const QStorageInfo storage(folder);
    if (!storage.isValid() || !storage.isReady())
        return std::nullopt;
    const qint64 bytes = storage.bytesAvailable();
    return bytes >= 0 ? std::optional(bytes) : std::nullopt;
}

void ModelStore::writeMarker() const
{
    // A failed write only costs a verification at the next download.
    (void)writeFileAtomically(markerFile(), m_model.sha256.toUtf8());
}

} // namespace tavrine
