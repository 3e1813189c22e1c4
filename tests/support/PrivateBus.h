#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QProcess>
#include <QString>

namespace tavrine::test {

// A D-Bus daemon of the test's own, with no service files, so nothing real is ever started
// on it and nothing the desktop runs sees it. Needs the dbus-daemon program; start() is false
// when it cannot run. The daemon ends with the object.
class PrivateBus {
public:
    PrivateBus() = default;
    ~PrivateBus();
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    // Starts the daemon with its configuration in `folder` (which must outlive the bus) under
    // `name` (so one folder can hold several buses), listening in that folder. Waits until it
    // has said its address.
    bool start(const QString &folder, const QString &name);
    // The address clients connect to; empty before start() succeeded.
    [[nodiscard]] QByteArray address() const { return m_output.trimmed(); }

    // A new connection to the bus under `connectionName`, as another process would have one;
    // end it with QDBusConnection::disconnectFromBus(connectionName).
    [[nodiscard]] QDBusConnection connect(const QString &connectionName) const;

private:
    QProcess m_daemon;
    QByteArray m_output;
};

} // namespace tavrine::test
