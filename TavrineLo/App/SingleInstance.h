#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QString>

namespace tavrine {

// One running application per user session. The first launch holds a lock and listens on a
// local socket, both in the user's runtime folder ($XDG_RUNTIME_DIR, or a private per-user
// folder when it is unset); a later launch finds the lock taken, sends "reopen" to the first
// and exits.
//
// The lock is a kernel lock (flock), so a killed first launch never leaves it held, and the
// socket it left behind is replaced by the next first launch.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        first,      // this process holds the lock and listens
        handedOver, // another process holds the lock and was asked to reopen: exit
        alone,      // no usable runtime folder, lock or socket: run without the check
        noAnswer,   // another process holds the lock but never took the message
    };

    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // Takes the lock and listens, or sends "reopen" to the process that holds the lock.
    // Tries again for up to `timeoutMs` while that process cannot take the message: it takes
    // the lock a moment before it listens, and stops listening a moment before it ends (after
    // which the lock is free for this one). Call once.
    [[nodiscard]] Outcome claim(int timeoutMs = 5000);

    // Where the lock and the socket live; empty when no private folder can be had.
    [[nodiscard]] static QString runtimeFolder();
    [[nodiscard]] static QString socketPath();

signals:
    // A later launch asked for the main window.
    void reopenRequested();

private:
    enum class Lock { taken, heldElsewhere, failed };
    [[nodiscard]] Lock tryLock(const QString &path);
    [[nodiscard]] static bool sendReopen(const QString &socket);
    void acceptConnections();

    QLocalServer m_server;
    int m_lockFd = -1;
};

} // namespace tavrine
