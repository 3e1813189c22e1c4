/*
 * The handler and this object share a socket pair, a write descriptor and the saved previous
 * actions, all kept in statics, so two instances would overwrite each other's handlers. The
 * destructor restores those actions before it closes the descriptors.
 */
#include "App/TerminationSignals.h"

#include "App/ShellLogging.h"

#include <QCoreApplication>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/socket.h>
#include <unistd.h>

namespace tavrine {

namespace {

constexpr std::array handledSignals{SIGTERM, SIGINT, SIGHUP};

// Written only while no handler can run (before the handlers are installed, after they are
// removed); read by the handler.
int s_writeFd = -1;
// The actions in place before construction, one per handled signal, in the same order.
std::array<struct sigaction, handledSignals.size()> s_previous{};

extern "C" void onTerminationSignal(int number)
{
    // write() can change errno, and the code the signal interrupted may be reading it.
    const int savedErrno = errno;
    const char byte = char(number);
    // A full pipe already holds a pending quit; nothing is lost by dropping this byte.
    [[maybe_unused]] const ssize_t written = ::write(s_writeFd, &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    Q_ASSERT(s_writeFd < 0);
    // Nonblocking, so the handler never stalls on a full buffer and drain's loop stops once the
    // socket is empty. If this fails, no handler is installed and the signals keep their previous
    // behaviour.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_fds) != 0) {
        qCWarning(lcShell, "cannot watch for termination signals: %s", std::strerror(errno));
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_fds[1], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::drain);

    // Set before any handler is installed, so a signal arriving meanwhile already has somewhere to
    // write.
    s_writeFd = m_fds[0];
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < handledSignals.size(); ++i)
        ::sigaction(handledSignals[i], &action, &s_previous[i]);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    for (size_t i = 0; i < handledSignals.size(); ++i)
        ::sigaction(handledSignals[i], &s_previous[i], nullptr);
    // Cleared only after the previous actions are back in place, so no handler ever writes to -1.
    s_writeFd = -1;
    m_notifier.reset();
    ::close(m_fds[0]);
    ::close(m_fds[1]);
}

void TerminationSignals::drain()
{
    char bytes[16];
    int number = 0;
    ssize_t count = 0;
    // Reads until the socket would block. Only the last byte is kept for the log, so SIGINT
    // followed by SIGTERM logs SIGTERM's number.
    while ((count = ::read(m_fds[1], bytes, sizeof bytes)) > 0)
        number = bytes[count - 1];
    qCDebug(lcShell, "signal %d: quitting", number);
    QCoreApplication::quit();
}

} // namespace tavrine
