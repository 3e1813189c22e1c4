#pragma once

#include "Context/TitleNotifying.h"
#include "Model/LocalDay.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>

namespace tavrine {

// The desktop notifications that ask for a recording's title, posted to the desktop's
// notification server (org.freedesktop.Notifications) on the bus it is handed. One
// notification per recording per run: a recording announced once is not announced again,
// even after its notification was removed. Activating a notification asks for the title
// prompt (promptRequested()).
//
// Every call is asynchronous and fire-and-forget: nothing waits for the server, and no error
// reaches the caller. Without a connected bus nothing is posted. The server's numeric id for
// each recording is kept so that clear() closes the right notification, also when the id
// arrives after the clear was asked. Main thread only.
class TitleNotifier : public QObject, public TitleNotifying {
    Q_OBJECT

public:
    static inline const QString service = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString path = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString interface = QStringLiteral("org.freedesktop.Notifications");

    // `today` gives the engine's current day, which the notification's text names the
    // recording's day against.
    TitleNotifier(QDBusConnection bus, std::function<LocalDay()> today, QObject *parent = nullptr);
    ~TitleNotifier() override;

    // Posts "Título da tavrine?" with when the recording was made, the default sound and one
    // action (activating the notification), unless the recording was announced before.
    void notify(const Recording &recording) override;
    // Closes the recording's notification, now or as soon as the server has said its id.
    void clear(const QUuid &id) override;
    // The notification server has no permission to ask for: does nothing.
    void requestAuthorization() override {}

signals:
    // The user activated one of this notifier's notifications.
    void promptRequested();

private slots:
    // Broadcast by the server to every client: only ids this notifier holds count.
    void onActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    void closeNotification(uint id);

    QDBusConnection m_bus;
    std::function<LocalDay()> m_today;
    // Recordings announced in this run; only ever grows.
    QSet<QUuid> m_notified;
    // The server's id of each recording's notification while it is shown.
    QHash<QUuid, uint> m_ids;
    // Posted, the server's id not known yet; true when a clear was asked meanwhile.
    QHash<QUuid, bool> m_inFlight;
};

} // namespace tavrine
