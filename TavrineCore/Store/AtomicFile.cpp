#include "Store/AtomicFile.h"

#include "Store/PrivateFiles.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrine {

namespace {

QString describe(const QString &path, const QString &reason)
{
    return QStringLiteral("%1: %2").arg(path, reason);
}

// Makes the rename itself durable. Best effort: the data is already safe on disk, and a
// folder that cannot be synced keeps the old or the new file, both whole.
void syncFolderOf(const QString &path)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

Result<void, QString> writeFileAtomically(const QString &path, QByteArrayView bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failure(describe(path, file.errorString()));
    // QSaveFile gives a new file the umask's mode (0644 as a rule) and a replacement the old
    // file's: every file this application writes is the user's alone.
    if (::fchmod(file.handle(), privatefiles::fileMode) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        file.cancelWriting();
        return failure(describe(path, reason));
    }
    if (file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return failure(describe(path, reason));
    }
    // The data must be on disk before the rename makes it the target; otherwise a power loss
    // right after the rename can leave an empty or partial file under the final name.
    if (::fsync(file.handle()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        file.cancelWriting();
        return failure(describe(path, reason));
    }
    if (!file.commit())
        return failure(describe(path, file.errorString()));
    syncFolderOf(path);
    return {};
}

} // namespace tavrine
