#include "Engine/OpenFileCheck.h"

#include "Support/NativeName.h"

#include <QFile>

#include <cerrno>
#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrine::OpenFileCheck {

namespace {

enum class Scan { holderFound, noHolder, someUnreadable };

bool isProcessId(const char *name)
{
    if (!*name)
        return false;
    for (; *name; ++name) {
        if (*name < '0' || *name > '9')
            return false;
    }
    return true;
}

// Compares every open descriptor of every process with the file. A process that ends during the
// scan counts as read; one whose descriptors we may not read (another user's) as unreadable.
Scan scanProcesses(const struct stat &target)
{
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return Scan::someUnreadable;
    bool unreadable = false;
    bool found = false;
    while (!found) {
        const dirent *process = ::readdir(proc);
        if (!process)
            break;
        if (!isProcessId(process->d_name))
            continue;
        char fdFolder[300];
        std::snprintf(fdFolder, sizeof fdFolder, "%s/fd", process->d_name);
        const int fdDir = ::openat(::dirfd(proc), fdFolder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fdDir < 0) {
            if (errno != ENOENT && errno != ESRCH)
                unreadable = true;
            continue;
        }
        DIR *descriptors = ::fdopendir(fdDir);
        if (!descriptors) {
            ::close(fdDir);
            unreadable = true;
            continue;
        }
        while (const dirent *descriptor = ::readdir(descriptors)) {
            if (descriptor->d_name[0] == '.')
                continue;
            // Follows the descriptor's link to what it holds open, so a file renamed or moved
            // since it was opened is still recognised by its device and inode.
            struct stat held {};
            if (::fstatat(fdDir, descriptor->d_name, &held, 0) == 0 && held.st_ino == target.st_ino &&
                held.st_dev == target.st_dev) {
                found = true;
                break;
            }
        }
        ::closedir(descriptors);
    }
    ::closedir(proc);
    if (found)
        return Scan::holderFound;
    return unreadable ? Scan::someUnreadable : Scan::noHolder;
}

// The kernel grants a read lease only while nobody has the file open for writing; it needs the
// caller to own the file (or CAP_LEASE).
std::optional<bool> askForLease(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) // EWOULDBLOCK: someone holds a write lease, so has it open
        return errno == EWOULDBLOCK ? std::optional<bool>(true) : std::nullopt;
    std::optional<bool> answer;
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        answer = false;
    } else if (errno == EAGAIN) {
        answer = true;
    }
    ::close(fd);
    return answer;
}

} // namespace

std::optional<bool> isOpen(const QString &path)
{
    const QByteArray native = nativename::encode(path);
    struct stat target {};
    if (::stat(native.constData(), &target) != 0)
        return std::nullopt;
    switch (scanProcesses(target)) {
    case Scan::holderFound:
        return true;
    case Scan::noHolder:
        return false;
    case Scan::someUnreadable:
        break;
    }
    return askForLease(native);
}

} // namespace tavrine::OpenFileCheck
