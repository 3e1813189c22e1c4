#include "Engine/NetworkMonitor.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <mutex>

#include <sched.h>
#include <unistd.h>

using namespace tavrine;

namespace {

// Why this process could not get a network namespace of its own; empty once it has one.
QString g_noNamespace;

bool writeProcFile(const char *path, const QByteArray &text)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Moves this process into a private network namespace, so the test can change routes and links
// without touching the machine's. As root that is one call; otherwise a user namespace comes
// first, which the kernel allows only while the process has a single thread.
void enterPrivateNetwork()
{
    if (::unshare(CLONE_NEWNET) == 0)
        return;
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
        g_noNamespace =
            QStringLiteral("no network namespace can be made here (%1)").arg(QString::fromLocal8Bit(strerror(errno)));
        return;
    }
    if (!writeProcFile("/proc/self/setgroups", "deny") ||
        !writeProcFile("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") ||
        !writeProcFile("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
        g_noNamespace = QStringLiteral("the user namespace could not be mapped");
}

// Reports of a monitor, from its thread.
class Reports {
public:
    std::function<void(bool)> sink()
    {
        return [this](bool online) {
            const std::lock_guard lock(m_mutex);
            m_values.append(online);
        };
    }
    [[nodiscard]] QList<bool> values() const
    {
        const std::lock_guard lock(m_mutex);
        return m_values;
    }
    [[nodiscard]] qsizetype count() const { return values().size(); }
    [[nodiscard]] std::optional<bool> last() const
    {
        const QList<bool> v = values();
        return v.isEmpty() ? std::nullopt : std::optional(v.last());
    }

private:
    mutable std::mutex m_mutex;
    QList<bool> m_values;
};

} // namespace

class NetworkTest : public QObject {
    Q_OBJECT

    QString m_ip;

    bool ip(const QString &arguments, bool mayFail = false)
    {
        QProcess process;
        process.start(m_ip, arguments.split(u' '));
        const bool ok = process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
                        process.exitCode() == 0;
        if (!ok && !mayFail)
            qWarning("ip %s: %s", qPrintable(arguments), process.readAllStandardError().constData());
        return ok;
    }

private slots:
    void initTestCase()
    {
        if (!g_noNamespace.isEmpty())
            QSKIP(qPrintable(g_noNamespace));
        m_ip = QStandardPaths::findExecutable(
            QStringLiteral("ip"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin")});
        if (m_ip.isEmpty())
            QSKIP("the ip tool (iproute2) is not installed");
        if (!ip(QStringLiteral("link set lo up")) || !ip(QStringLiteral("link add d0 type veth peer name d1"), true))
            QSKIP("no interfaces can be made in the private network namespace");
        ip(QStringLiteral("link del d0"));
    }

    // A fresh interface d0, up and with its link (its peer d1 is up), with an IPv4 and an IPv6
    // address and no default route.
    void init()
    {
        QVERIFY(ip(QStringLiteral("link add d0 type veth peer name d1")));
        QVERIFY(ip(QStringLiteral("link set d1 up")));
        QVERIFY(ip(QStringLiteral("link set d0 up")));
        QVERIFY(ip(QStringLiteral("addr add 10.9.0.2/24 dev d0")));
        QVERIFY(ip(QStringLiteral("-6 addr add fd00::2/64 dev d0 nodad")));
    }

    void cleanup()
    {
        ip(QStringLiteral("link del d0"), true);
        ip(QStringLiteral("route del blackhole default"), true);
        ip(QStringLiteral("-6 route del unreachable default"), true);
    }

    void online_data()
    {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<bool>("online");
        QTest::newRow("no default route") << QStringList{} << false;
        QTest::newRow("IPv4 default route") << QStringList{"route add default via 10.9.0.1"} << true;
        QTest::newRow("IPv6 default route only") << QStringList{"-6 route add default via fd00::1"} << true;
        QTest::newRow("default route, link lost")
            << QStringList{"route add default via 10.9.0.1", "link set d1 down"} << false;
        QTest::newRow("default route, interface down")
            << QStringList{"route add default via 10.9.0.1", "link set d0 down"} << false;
        QTest::newRow("blackhole default route") << QStringList{"route add blackhole default"} << false;
        QTest::newRow("unreachable IPv6 default route") << QStringList{"-6 route add unreachable default"} << false;
        QTest::newRow("only a route to the local network") << QStringList{"route add 10.8.0.0/16 via 10.9.0.1"} << false;
    }

    // The kernel's tables, read over netlink and from /proc, give the same answer.
    void online()
    {
        QFETCH(QStringList, commands);
        QFETCH(bool, online);
        for (const QString &command : std::as_const(commands))
            QVERIFY(ip(command));
        // A lost link reaches the interface's state a moment after the command returns.
        QTRY_COMPARE(PathNetworkMonitor::onlineFromNetlink(), std::optional(online));
        QTRY_COMPARE(PathNetworkMonitor::onlineFromProcFiles(), online);
        QTRY_COMPARE(PathNetworkMonitor::isOnlineNow(), online);
    }

    // Reports follow the default route; stop() ends them; the monitor starts again afterwards.
    void monitorReportsChangesAndRestarts()
    {
        QVERIFY(ip(QStringLiteral("route add default via 10.9.0.1")));
        PathNetworkMonitor monitor;
        Reports first;
        monitor.start(first.sink());
        QTRY_COMPARE_WITH_TIMEOUT(first.last(), std::optional(true), 5000);

        QVERIFY(ip(QStringLiteral("route del default")));
        QTRY_COMPARE_WITH_TIMEOUT(first.last(), std::optional(false), 5000);
        QVERIFY(ip(QStringLiteral("route add default via 10.9.0.1")));
        QTRY_COMPARE_WITH_TIMEOUT(first.last(), std::optional(true), 5000);

        monitor.stop();
        const qsizetype reported = first.count();
        QVERIFY(ip(QStringLiteral("route del default")));
        QTest::qWait(200);
        QCOMPARE(first.count(), reported); // nothing after stop()

        Reports second;
        monitor.start(second.sink());
        QTRY_COMPARE_WITH_TIMEOUT(second.last(), std::optional(false), 5000);
        QVERIFY(ip(QStringLiteral("-6 route add default via fd00::1")));
        QTRY_COMPARE_WITH_TIMEOUT(second.last(), std::optional(true), 5000);
        monitor.stop();
        QCOMPARE(first.count(), reported);
    }

    // A change that leaves the answer as it was is still reported: the caller filters.
    void unchangedValueIsReportedAgain()
    {
        QVERIFY(ip(QStringLiteral("route add default via 10.9.0.1")));
        PathNetworkMonitor monitor;
        Reports reports;
        monitor.start(reports.sink());
        // The first report, and any the kernel's own route messages add while it settles.
        QTRY_VERIFY_WITH_TIMEOUT(reports.count() >= 1, 5000);
        const qsizetype before = reports.count();
        QVERIFY(ip(QStringLiteral("-6 route add default via fd00::1")));
        QTRY_VERIFY_WITH_TIMEOUT(reports.count() > before, 5000);
        const QList<bool> values = reports.values();
        QVERIFY(std::all_of(values.cbegin(), values.cend(), [](bool v) { return v; }));
    }
};

int main(int argc, char **argv)
{
    enterPrivateNetwork(); // before any thread exists
    QCoreApplication app(argc, argv);
    NetworkTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_network.moc"
