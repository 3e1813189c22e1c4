#include "Engine/ActivityAssertion.h"
#include "support/PrivateBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

using namespace tavrine;

namespace {

const QString kReason = QStringLiteral("Transcrevendo a tavrine");
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kLogind = QStringLiteral("org.freedesktop.login1");

using tavrine::test::PrivateBus;

// Every method call and error on a bus, as dbus-monitor prints them.
class BusMonitor {
public:
    bool start(const QByteArray &address)
    {
        m_process.start(QStringLiteral("dbus-monitor"),
                        {QStringLiteral("--address"), QString::fromUtf8(address), QStringLiteral("type='method_call'"),
                         QStringLiteral("type='error'")});
        if (!m_process.waitForStarted(5000))
            return false;
        // It prints the loss of its own name once it has become a monitor.
        return QTest::qWaitFor([this] { return saw("member=NameLost"); }, 10000);
    }
    ~BusMonitor()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    [[nodiscard]] bool saw(const QByteArray &text) { return count(text) > 0; }
    [[nodiscard]] qsizetype count(const QByteArray &text)
    {
        m_output += m_process.readAllStandardOutput();
        return m_output.count(text);
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

// What the fakes were asked.
struct Log {
    QList<std::pair<uint, QString>> portalCalls; // flags and reason
    QStringList closedRequests;
    QStringList logindCalls; // what, who, why, mode joined by "|"
};

class FakeRequest : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")

public:
    FakeRequest(Log &log, QString path, QObject *parent) : QObject(parent), m_log(log), m_path(std::move(path)) {}

public slots:
    void Close() { m_log.closedRequests.append(m_path); }

private:
    Log &m_log;
    QString m_path;
};

// The desktop portal's Inhibit: hands out a Request object per call; may refuse, or answer late.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")

public:
    FakePortal(Log &log, QDBusConnection connection) : m_log(log), m_connection(std::move(connection)) {}

    bool refuse = false;
    bool answerLater = false;
    QList<QDBusMessage> lateAnswers;

    void answerNow()
    {
        for (const QDBusMessage &answer : std::as_const(lateAnswers))
            m_connection.send(answer);
        lateAnswers.clear();
    }

public slots:
    QDBusObjectPath Inhibit(const QString &, uint flags, const QVariantMap &options, const QDBusMessage &message)
    {
        m_log.portalCalls.append({flags, options.value(QStringLiteral("reason")).toString()});
        if (refuse) {
            message.setDelayedReply(true);
            m_connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotAllowed"),
                                                       QStringLiteral("refused")));
            return {};
        }
        const QString handle =
            QStringLiteral("/org/freedesktop/portal/desktop/request/1_1/t%1").arg(m_log.portalCalls.size());
        m_connection.registerObject(handle, new FakeRequest(m_log, handle, this), QDBusConnection::ExportAllSlots);
        if (answerLater) {
            message.setDelayedReply(true);
            lateAnswers.append(message.createReply(QVariant::fromValue(QDBusObjectPath(handle))));
            return {};
        }
        return QDBusObjectPath(handle);
    }

private:
    Log &m_log;
    QDBusConnection m_connection;
};

// logind's Manager.Inhibit: the lock is the write end of a pipe; its read end tells the test
// when every copy has been closed.
class FakeLogind : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    explicit FakeLogind(Log &log) : m_log(log) {}
    ~FakeLogind() override
    {
        if (readEnd >= 0)
            ::close(readEnd);
    }
    int readEnd = -1;

    // Whether the lock handed out has been given back (all write ends closed).
    [[nodiscard]] bool released() const
    {
        pollfd fd{readEnd, POLLIN, 0};
        return readEnd >= 0 && ::poll(&fd, 1, 0) == 1 && (fd.revents & POLLHUP);
    }

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why, const QString &mode)
    {
        m_log.logindCalls.append(QStringList{what, who, why, mode}.join(u'|'));
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return {};
        if (readEnd >= 0)
            ::close(readEnd);
        readEnd = ends[0];
        QDBusUnixFileDescriptor lock(ends[1]); // keeps a copy until the answer has been sent
        ::close(ends[1]);
        return lock;
    }

private:
    Log &m_log;
};

} // namespace

class ActivityTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<PrivateBus> m_session;
    std::unique_ptr<PrivateBus> m_system;
    Log m_log;
    std::unique_ptr<FakePortal> m_portal;
    std::unique_ptr<FakeLogind> m_logind;

    // The services answer on connections of their own, as they would from other processes.
    QDBusConnection sessionServer() { return QDBusConnection(QStringLiteral("fake-session")); }
    QDBusConnection systemServer() { return QDBusConnection(QStringLiteral("fake-system")); }

    void offer(bool portal, bool logind)
    {
        QDBusConnection session = sessionServer();
        QDBusConnection system = systemServer();
        session.unregisterService(kPortal);
        system.unregisterService(kLogind);
        if (portal)
            QVERIFY(session.registerService(kPortal));
        if (logind)
            QVERIFY(system.registerService(kLogind));
    }

private slots:
    void initTestCase()
    {
        m_session = std::make_unique<PrivateBus>();
        m_system = std::make_unique<PrivateBus>();
        if (!m_session->start(m_dir.path(), QStringLiteral("session")) ||
            !m_system->start(m_dir.path(), QStringLiteral("system")))
            QSKIP("dbus-daemon cannot run here");
        // Read when the assertion first reaches for the buses, which is after this.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_session->address());
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_system->address());
        QDBusConnection session = QDBusConnection::connectToBus(QString::fromUtf8(m_session->address()),
                                                                QStringLiteral("fake-session"));
        QDBusConnection system = QDBusConnection::connectToBus(QString::fromUtf8(m_system->address()),
                                                               QStringLiteral("fake-system"));
        QVERIFY(session.isConnected() && system.isConnected());
        m_portal = std::make_unique<FakePortal>(m_log, session);
        m_logind = std::make_unique<FakeLogind>(m_log);
        QVERIFY(session.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), m_portal.get(),
                                       QDBusConnection::ExportAllSlots));
        QVERIFY(system.registerObject(QStringLiteral("/org/freedesktop/login1"), m_logind.get(),
                                      QDBusConnection::ExportAllSlots));
    }

    void init()
    {
        m_log = Log();
        m_portal->refuse = false;
        m_portal->answerLater = false;
    }

    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-session"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-system"));
    }

    // The portal keeps the machine from idling and suspending until the activity ends.
    void portalHoldsUntilTheActivityEnds()
    {
        offer(true, true);
        SystemActivityAssertion assertion;
        auto activity = assertion.beginActivity(kReason);
        QTRY_COMPARE(m_log.portalCalls.size(), 1);
        QCOMPARE(m_log.portalCalls.first().first, 4u | 8u); // suspend and idle
        QCOMPARE(m_log.portalCalls.first().second, kReason);
        QTest::qWait(100);
        QVERIFY(m_log.closedRequests.isEmpty());
        QVERIFY(m_log.logindCalls.isEmpty());

        activity.reset();
        QTRY_COMPARE(m_log.closedRequests, QStringList{"/org/freedesktop/portal/desktop/request/1_1/t1"});
    }

    // Ended while the portal had not answered yet: released as soon as the answer comes.
    void endedBeforeThePortalAnswered()
    {
        offer(true, true);
        m_portal->answerLater = true;
        SystemActivityAssertion assertion;
        auto activity = assertion.beginActivity(kReason);
        QTRY_COMPARE(m_log.portalCalls.size(), 1);
        activity.reset();
        QTest::qWait(50);
        m_portal->answerNow();
        QTRY_COMPARE(m_log.closedRequests.size(), 1);
    }

    void logindWhenThePortalCannot_data()
    {
        QTest::addColumn<bool>("portalPresent");
        QTest::newRow("no portal") << false;
        QTest::newRow("portal refuses") << true;
    }

    // Without a willing portal, logind's idle lock is taken and given back at the end.
    void logindWhenThePortalCannot()
    {
        QFETCH(bool, portalPresent);
        offer(portalPresent, true);
        m_portal->refuse = true;
        SystemActivityAssertion assertion;
        auto activity = assertion.beginActivity(kReason);
        QTRY_COMPARE(m_log.logindCalls, QStringList{QStringLiteral("idle|Tavrine Lo|%1|block").arg(kReason)});
        QTest::qWait(100);
        QVERIFY(!m_logind->released());

        activity.reset();
        QTRY_VERIFY(m_logind->released());
        QVERIFY(m_log.closedRequests.isEmpty());
    }

    // Neither service is there: the portal is asked, its refusal sends the assertion to
    // logind, whose refusal leaves it holding nothing, and an ended activity gives back nothing.
    // The fakes cannot see calls to names nobody owns, so monitors on the buses watch them.
    void nothingAvailable()
    {
        offer(false, false);
        BusMonitor session;
        BusMonitor system;
        QVERIFY(session.start(m_session->address()));
        QVERIFY(system.start(m_system->address()));

        SystemActivityAssertion assertion;
        auto activity = assertion.beginActivity(kReason);
        QTRY_VERIFY_WITH_TIMEOUT(system.saw("member=Inhibit"), 10000);
        QVERIFY(session.saw("destination=org.freedesktop.portal.Desktop"));
        QVERIFY(session.saw("interface=org.freedesktop.portal.Inhibit; member=Inhibit"));
        QVERIFY(system.saw("destination=org.freedesktop.login1"));
        QVERIFY(system.saw("interface=org.freedesktop.login1.Manager; member=Inhibit"));
        // Logind's refusal has come back: nothing is held.
        QTRY_VERIFY_WITH_TIMEOUT(system.saw("error_name=org.freedesktop.DBus.Error.ServiceUnknown"), 10000);

        activity.reset();
        // Ending it asks nobody for anything; a call to a control name shows that the monitor
        // would have seen one by then.
        QDBusConnection probe = sessionServer();
        probe.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                  QStringLiteral("/org/freedesktop/DBus"),
                                                  QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
        QTRY_VERIFY(session.saw("member=GetId"));
        QVERIFY(!session.saw("member=Close"));
        QCOMPARE(session.count("member=Inhibit"), 1);
        QCOMPARE(system.count("member=Inhibit"), 1);
        QVERIFY(m_log.portalCalls.isEmpty());
        QVERIFY(m_log.logindCalls.isEmpty());
    }
};

QTEST_GUILESS_MAIN(ActivityTest)
#include "tst_activity.moc"
