/*
 * Keeps the system from going idle or suspending while an Activity lives, over D-Bus. HeldActivity
 * creates an Inhibition and begins it at construction, and releases it at destruction. begin()
 * asks the desktop portal on the session bus, and falls back to logind on the system bus when
 * there is no session bus or the portal answers with an error. Each outstanding call sets
 * m_waiting, and settle() returns early until the Inhibition is released and no answer is pending.
 * Only then does it close the portal request, drop the logind descriptor and delete itself, so a
 * release that comes early is finished when the answer arrives.
 */
#include "Engine/ActivityAssertion.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

namespace tavrine {

namespace {

// These are OR-ed into the portal's flag argument, so the request covers suspend and idle together
// (4 | 8 = 12).
constexpr uint kInhibitSuspend = 4;
constexpr uint kInhibitIdle = 8;

// One inhibition as the system sees it. Lives on the thread that began it and outlives the
// Activity when the system has not answered yet at release: the answer is then released at once.
class Inhibition final : public QObject {
public:
    explicit Inhibition(QString reason) : m_reason(std::move(reason)) {}

    void begin()
    {
        QDBusConnection session = QDBusConnection::sessionBus();
        if (!session.isConnected()) {
            beginWithLogind();
            return;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.Inhibit"), QStringLiteral("Inhibit"));
        call << QString() << (kInhibitSuspend | kInhibitIdle) << QVariantMap{{QStringLiteral("reason"), m_reason}};
        // Any error in the portal's answer falls through to logind rather than leaving the
        // activity with nothing.
        await(session.asyncCall(call), [this](QDBusPendingCallWatcher &answer) {
            const QDBusPendingReply<QDBusObjectPath> reply = answer;
            if (reply.isError()) {
                beginWithLogind();
                return;
            }
            // The returned request path is what settle() later closes, and closing it ends the
            // portal's inhibition.
            m_portalRequest = reply.value().path();
            settle();
        });
    }

    void release()
    {
        m_released = true;
        settle();
    }

private:
    void beginWithLogind()
    {
        QDBusConnection system = QDBusConnection::systemBus();
        if (!system.isConnected()) {
            settle();
            return;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
        // Only "idle" is asked for here, so on this path suspend is not held.
        call << QStringLiteral("idle") << QStringLiteral("Tavrine Lo") << m_reason << QStringLiteral("block");
        await(system.asyncCall(call), [this](QDBusPendingCallWatcher &answer) {
            const QDBusPendingReply<QDBusUnixFileDescriptor> reply = answer;
            if (!reply.isError())
                m_logindLock = reply.value(); // the lock is held while this descriptor is open
            settle();
        });
    }

    template <typename F>
    void await(const QDBusPendingCall &call, F onAnswer)
    {
        // Set before the call can answer, so a release() that comes in the meantime waits in
        // settle() instead of deleting this object under the pending callback.
        m_waiting = true;
        auto *watcher = new QDBusPendingCallWatcher(call, this);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this,
                         [this, onAnswer = std::move(onAnswer)](QDBusPendingCallWatcher *w) {
                             // Deleted later because the watcher is still emitting finished when
                             // this runs.
                             w->deleteLater();
                             m_waiting = false;
                             onAnswer(*w);
                         });
    }

    // Once released and no answer is outstanding: give back whatever the system granted, then go.
    void settle()
    {
        // When release() comes before the answer, settle() returns here and runs again from the
        // answer callback once m_waiting is cleared.
        if (!m_released || m_waiting)
            return;
        if (!m_portalRequest.isEmpty()) {
            QDBusConnection::sessionBus().asyncCall(QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.portal.Desktop"), m_portalRequest,
                QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Close")));
            m_portalRequest.clear();
        }
        // Assigning an empty descriptor closes the held one, and that hands the logind lock back.
        m_logindLock = QDBusUnixFileDescriptor();
        deleteLater();
    }

    const QString m_reason;
    bool m_released = false;
    bool m_waiting = false;
    QString m_portalRequest;
    QDBusUnixFileDescriptor m_logindLock;
};

class HeldActivity final : public Activity {
public:
    // begin() only sends the request and does not wait, so construction does not block on the
    // system's answer.
    explicit HeldActivity(const QString &reason) : m_inhibition(new Inhibition(reason)) { m_inhibition->begin(); }
    ~HeldActivity() override
    {
        // The QPointer is null if the Inhibition has already been destroyed. Otherwise release()
        // lets it finish and delete itself.
        if (m_inhibition)
            m_inhibition->release();
    }

private:
    QPointer<Inhibition> m_inhibition;
};

} // namespace

std::unique_ptr<Activity> SystemActivityAssertion::beginActivity(const QString &reason)
{
    return std::make_unique<HeldActivity>(reason);
}

} // namespace tavrine
