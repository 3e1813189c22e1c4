/*
 * Runs a private dbus-daemon from a generated configuration and reads the address it prints.
 * start() writes the configuration into `folder`, starts the daemon in the foreground with its
 * address on standard output, and collects output until a newline; address() trims that text and
 * connect() dials it. The destructor stops the daemon if it runs.
 */
#include "support/PrivateBus.h"

#include <QFile>

namespace tavrine::test {

bool PrivateBus::start(const QString &folder, const QString &name)
{
    const QString config = folder + u'/' + name + QStringLiteral(".conf");
    QFile file(config);
    // Without a writable configuration file the daemon is never started.
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:tmpdir=" +
               QFile::encodeName(folder) +
               "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
               "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
               "<allow own=\"*\"/></policy></busconfig>\n");
    file.close();
    m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config,
                                                   QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(5000))
        return false;
    // Each wait lasts at most 5 s; if the daemon stays silent or exits, no address arrives and
    // start() gives false.
    while (!m_output.contains('\n') && m_daemon.waitForReadyRead(5000))
        m_output += m_daemon.readAllStandardOutput();
    return !address().isEmpty();
}

PrivateBus::~PrivateBus()
{
    // A bus never started, or already ended, needs no stopping.
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    // terminate() asks politely, then waits up to 5 s for the daemon to end.
    m_daemon.waitForFinished(5000);
}

QDBusConnection PrivateBus::connect(const QString &connectionName) const
{
    return QDBusConnection::connectToBus(QString::fromUtf8(address()), connectionName);
}

} // namespace tavrine::test
