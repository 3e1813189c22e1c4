#include "App/SingleInstance.h"

#include "App/ShellLogging.h"

#include "TavrineBuildInfo.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrine {

namespace {

const QByteArray reopenMessage = QByteArrayLiteral("reopen");
// Longer messages are not ours: the connection is dropped.
constexpr qsizetype maxMessageSize = 64;
// A connection that says nothing for this long is dropped.
constexpr int connectionTimeoutMs = 5000;

QString pathIn(const QString &folder, const char *suffix)
{
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QString::fromLatin1(build::applicationId) + QLatin1String(suffix));
}

} // namespace

SingleInstance::SingleInstance(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

SingleInstance::~SingleInstance()
{
    // Removes the socket file before the lock is released, so the next first launch never
    // meets a socket nobody listens on.
    m_server.close();
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

QString SingleInstance::runtimeFolder()
{
    // $XDG_RUNTIME_DIR, or (when unset) a per-user folder Qt makes in the temporary folder.
    // Either way it must be the user's own and closed to everyone else: the socket in it
    // takes commands.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return {};
    struct stat info {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid() || (info.st_mode & 077) != 0) {
        qCWarning(lcShell, "runtime folder %s is not a private folder of this user", qPrintable(folder));
        return {};
    }
    return folder;
}

QString SingleInstance::socketPath()
{
    return pathIn(runtimeFolder(), ".socket");
}

SingleInstance::Lock SingleInstance::tryLock(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        qCWarning(lcShell, "cannot open %s: %s", qPrintable(path), std::strerror(errno));
        return Lock::failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Lock::heldElsewhere;
        qCWarning(lcShell, "cannot lock %s: %s", qPrintable(path), std::strerror(error));
        return Lock::failed;
    }
    m_lockFd = fd;
    return Lock::taken;
}

bool SingleInstance::sendReopen(const QString &path)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(reopenMessage + '\n');
    const bool sent = socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
    return sent;
}

SingleInstance::Outcome SingleInstance::claim(int timeoutMs)
{
    const QString folder = runtimeFolder();
    if (folder.isEmpty())
        return Outcome::alone;
    const QString lockPath = pathIn(folder, ".lock");
    const QString socket = pathIn(folder, ".socket");

    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        switch (tryLock(lockPath)) {
        case Lock::failed:
            return Outcome::alone;
        case Lock::taken:
            // Holding the lock, a socket file that is already there was left by a process
            // that ended without removing it.
            QLocalServer::removeServer(socket);
            m_server.setSocketOptions(QLocalServer::UserAccessOption);
            if (!m_server.listen(socket)) {
                qCWarning(lcShell, "cannot listen on %s: %s", qPrintable(socket), qPrintable(m_server.errorString()));
                ::close(std::exchange(m_lockFd, -1));
                return Outcome::alone;
            }
            return Outcome::first;
        case Lock::heldElsewhere:
            if (sendReopen(socket))
                return Outcome::handedOver;
            break;
        }
        if (deadline.hasExpired()) {
            qCWarning(lcShell, "another Tavrine Lo holds %s but does not answer on %s", qPrintable(lockPath),
                      qPrintable(socket));
            return Outcome::noAnswer;
        }
        QThread::msleep(50);
    }
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, socket, [socket, received] {
            received->append(socket->read(maxMessageSize + 1 - received->size()));
            if (received->size() > maxMessageSize) {
                received->clear();
                socket->abort();
            }
        });
        // The message is complete when the sender hangs up.
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, received] {
            received->append(socket->read(maxMessageSize + 1 - received->size()));
            socket->deleteLater();
            if (received->trimmed() == reopenMessage) {
                qCDebug(lcShell, "reopen requested by a later launch");
                emit reopenRequested();
            }
        });
        QTimer::singleShot(connectionTimeoutMs, socket, [socket] { socket->abort(); });
    }
}

} // namespace tavrine
