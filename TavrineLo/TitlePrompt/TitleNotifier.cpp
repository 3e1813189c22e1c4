/*
 * Posts and closes desktop notifications over D-Bus for recordings waiting for a title, and maps
 * the server's broadcast signals back to them. notify() records the recording in m_notified, sends
 * Notify asynchronously and parks the recording in m_inFlight until the reply carries the server's
 * numeric id, which then moves to m_ids. clear() either flags the in-flight entry or closes the
 * shown notification. ActionInvoked for a held id raises promptRequested(), and NotificationClosed
 * drops the id.
 */
#include "TitlePrompt/TitleNotifier.h"

#include "Presentation/RecordingDescription.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>
#include <QVariantMap>

namespace tavrine {

namespace {

Q_LOGGING_CATEGORY(lcNotifications, "tavrine.notifications")

const QString defaultAction = QStringLiteral("default");

} // namespace

TitleNotifier::TitleNotifier(QDBusConnection bus, std::function<LocalDay()> today, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_today(std::move(today))
{
    // Without a connection the signals are never subscribed. notify() checks the same condition,
    // so nothing is posted either.
    if (!m_bus.isConnected())
        return;
    // Any sender: naming the service would make the bus resolve its owner with a blocking call.
    m_bus.connect(QString(), path, interface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(QString(), path, interface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onNotificationClosed(uint, uint)));
}

TitleNotifier::~TitleNotifier() = default;

void TitleNotifier::notify(const Recording &recording)
{
    if (!m_bus.isConnected())
        return;
    if (m_notified.contains(recording.id))
        return;
    // Marked before the call is sent, so a post that fails is not retried later in this run.
    m_notified.insert(recording.id);

    const QString body = RecordingDescription::when(recording, m_today()) +
                         QStringLiteral(". Clique para informar o título.");
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    // Notify arguments in order: app name, replaces_id 0 for a new notification, no icon, summary,
    // body, actions as key/label pairs where "default" is activation, hints with the sound, and
    // expire timeout -1 for the server's default.
    call << QStringLiteral("Tavrine Lo") << uint(0) << QString() << QStringLiteral("Título da tavrine?") << body
         << QStringList{defaultAction, QStringLiteral("Informar título")}
         << QVariantMap{{QStringLiteral("sound-name"), QStringLiteral("message-new-instant")}} << int(-1);

    const QUuid id = recording.id;
    // Starts as false, meaning no clear has been asked yet. m_notified ensures a second notify for
    // the same id never reaches this line.
    m_inFlight.insert(id, false);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, id](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        const QDBusPendingReply<uint> reply = *finished;
        // take() removes the in-flight entry whatever the reply, so any clear() from here on looks
        // in m_ids instead.
        const bool clearAsked = m_inFlight.take(id);
        if (reply.isError()) {
            qCDebug(lcNotifications, "not posted: %s", qPrintable(reply.error().message()));
            return;
        }
        // A clear arrived while the post was pending, so the notification is closed at once
        // instead of its id being remembered.
        if (clearAsked)
            closeNotification(reply.value());
        else
            m_ids.insert(id, reply.value());
    });
}

void TitleNotifier::clear(const QUuid &id)
{
    // Still in flight: only flag it, and the reply handler does the closing once the server's id
    // is known.
    if (const auto inFlight = m_inFlight.find(id); inFlight != m_inFlight.end()) {
        *inFlight = true;
        return;
    }
    if (const auto shown = m_ids.find(id); shown != m_ids.end()) {
        const uint serverID = *shown;
        // Erased before closing so the NotificationClosed that follows finds nothing. An id that
        // is neither in flight nor shown does nothing.
        m_ids.erase(shown);
        closeNotification(serverID);
    }
}

void TitleNotifier::closeNotification(uint id)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("CloseNotification"));
    call << id;
    // No reply is awaited; an error changes nothing.
    m_bus.send(call);
}

void TitleNotifier::onActionInvoked(uint id, const QString &actionKey)
{
    // Only the activation action counts. Ids missing from m_ids belong to other clients or to
    // notifications already gone.
    if (actionKey != defaultAction)
        return;
    for (auto it = m_ids.cbegin(); it != m_ids.cend(); ++it) {
        if (it.value() == id) {
            emit promptRequested();
            return;
        }
    }
}

void TitleNotifier::onNotificationClosed(uint id, uint)
{
    // A linear search by value. Removing the entry means a later clear() sends no close for a
    // notification that is already gone.
    for (auto it = m_ids.begin(); it != m_ids.end(); ++it) {
        if (it.value() == id) {
            m_ids.erase(it);
            return;
        }
    }
}

} // namespace tavrine
