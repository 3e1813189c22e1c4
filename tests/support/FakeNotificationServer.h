#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace tavrine::test {

// A stand-in for the desktop's notification server (org.freedesktop.Notifications) on a
// connection of its own, usually to a PrivateBus: records every Notify and CloseNotification,
// hands out ids from 1, and emits the server's two signals when the test says so. Its replies
// to Notify can be held back and sent later, to play a slow server.
class FakeNotificationServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notification {
        uint id = 0;
        QString sender; // the unique bus name of the client that posted it
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
    };

    explicit FakeNotificationServer(QDBusConnection connection, QObject *parent = nullptr);
    ~FakeNotificationServer() override;

    // Takes the service name and the object path; false when either is taken.
    bool start();

    QList<Notification> notifications; // every Notify, in order
    QList<uint> closeRequests;         // every CloseNotification's id, in order

    // While set, Notify answers are kept until releaseReplies().
    bool holdReplies = false;
    void releaseReplies();

    // The server's signals, broadcast to every client as a real server does.
    void invokeAction(uint id, const QString &actionKey);
    void close(uint id, uint reason);

public slots:
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout);
    void CloseNotification(uint id);
    QStringList GetCapabilities();

signals:
    void ActionInvoked(uint id, const QString &actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    QDBusConnection m_connection;
    QList<QDBusMessage> m_heldReplies;
    uint m_nextId = 1;
};

} // namespace tavrine::test
