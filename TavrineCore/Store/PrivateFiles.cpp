#include "Store/PrivateFiles.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrine::privatefiles {

Result<void, QString> makeFolders(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // Each prefix that ends before a "/" (and the whole path) in turn, shortest first.
    for (qsizetype end = 1; end <= native.size(); ++end) {
        if (end < native.size() && native.at(end) != '/')
            continue;
        if (native.at(end - 1) == '/')
            continue; // a repeated or trailing separator
        const QByteArray prefix = native.left(end);
        if (::mkdir(prefix.constData(), folderMode) == 0 || errno == EEXIST) {
            struct stat st {};
            if (::stat(prefix.constData(), &st) == 0 && S_ISDIR(st.st_mode))
                continue;
            errno = ENOTDIR;
        }
        return failure(
            QStringLiteral("%1: %2").arg(QFile::decodeName(prefix), QString::fromLocal8Bit(std::strerror(errno))));
    }
    return {};
}

namespace {

int tighten(const char *path, const struct stat *st, int type, FTW *)
{
    if (st->st_uid != ::getuid() || (type != FTW_F && type != FTW_D && type != FTW_DP))
        return 0;
    if (S_ISDIR(st->st_mode) || S_ISREG(st->st_mode)) {
        const mode_t kept = st->st_mode & 07700 & ~mode_t(S_ISUID | S_ISGID);
        if ((st->st_mode & 07777) != kept)
            ::chmod(path, kept);
    }
    return 0;
}

} // namespace

void restrictToOwner(const QString &folder)
{
    const QByteArray native = QFile::encodeName(folder);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return;
    // FTW_PHYS: links are reported as links (and skipped), never followed; FTW_MOUNT: stays on
    // the data folder's own file system.
    ::nftw(native.constData(), &tighten, 16, FTW_PHYS | FTW_MOUNT);
}

} // namespace tavrine::privatefiles
