/*
 * Serves the Notify, CloseNotification and GetCapabilities slots on the given connection. The
 * object path and service name are claimed by start() and released in the destructor. Each Notify
 * is recorded along with the caller's bus name. A held reply is built from the incoming message
 * and sent later by releaseReplies(). The test fires the two signals directly through invokeAction
 * and close.
 */
#include "support/FakeNotificationServer.h"

namespace tavrine::test {

namespace {

const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

FakeNotificationServer::FakeNotificationServer(QDBusConnection connection, QObject *parent)
    : QObject(parent), m_connection(std::move(connection))
{
}

FakeNotificationServer::~FakeNotificationServer()
{
    // Releases both, so they can be registered again on this connection.
    m_connection.unregisterObject(objectPath);
    m_connection.unregisterService(serviceName);
}

bool FakeNotificationServer::start()
{
    // The object is exported before the name is claimed, so a client that sees the name can
    // already reach the slots; because of the short-circuit, a failed export claims no name.
    return m_connection.registerObject(objectPath, this,
                                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
           m_connection.registerService(serviceName);
}

uint FakeNotificationServer::Notify(const QString &appName, uint replacesId, const QString &appIcon,
                                    const QString &summary, const QString &body, const QStringList &actions,
                                    const QVariantMap &hints, int expireTimeout)
{
    // A nonzero replacesId is echoed back as the id and does not advance the counter; otherwise
    // ids run 1, 2, 3 in call order.
    const uint id = replacesId != 0 ? replacesId : m_nextId++;
    notifications.append(
        {id, message().service(), appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout});
    if (holdReplies) {
        // With a delayed reply, Qt sends nothing for the return value; the stored reply carries
        // the same id and goes out in releaseReplies().
        setDelayedReply(true);
        m_heldReplies.append(message().createReply(QVariant::fromValue(id)));
    }
    return id;
}

void FakeNotificationServer::releaseReplies()
{
    for (const QDBusMessage &reply : std::as_const(m_heldReplies))
        m_connection.send(reply);
    m_heldReplies.clear();
}

void FakeNotificationServer::CloseNotification(uint id)
{
    closeRequests.append(id);
    // Closed by a call: reason 3.
    emit NotificationClosed(id, 3);
}

QStringList FakeNotificationServer::GetCapabilities()
{
    return {QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("sound")};
}

void FakeNotificationServer::invokeAction(uint id, const QString &actionKey)
{
    emit ActionInvoked(id, actionKey);
}

void FakeNotificationServer::close(uint id, uint reason)
{
    emit NotificationClosed(id, reason);
}

} // namespace tavrine::test
