#include "Engine/WakeSignal.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace tavrine {

namespace {

void closeFd(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

// Empties the eventfd; true when a fire was pending.
bool consume(int fd)
{
    std::uint64_t count = 0;
    return ::read(fd, &count, sizeof count) == sizeof count;
}

} // namespace

WakeSignal::WakeSignal()
    : m_event(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      m_timer(::timerfd_create(CLOCK_BOOTTIME, TFD_CLOEXEC | TFD_NONBLOCK))
{
}

WakeSignal::~WakeSignal()
{
    closeFd(m_event);
    closeFd(m_timer);
}

void WakeSignal::fire()
{
    if (m_event < 0)
        return;
    const std::uint64_t one = 1;
    // Fails only when the counter would overflow, which still leaves a fire pending.
    [[maybe_unused]] const auto written = ::write(m_event, &one, sizeof one);
}

void WakeSignal::wait(std::chrono::milliseconds timeout, const CancelToken &cancel)
{
    // The hook's fire ends a wait in progress, or is found pending by the poll below when the
    // token was stopped before we got there; either way this wait uses it up.
    CancelHook hook(cancel, [this] { fire(); });

    if (m_event >= 0 && consume(m_event))
        return;
    if (timeout.count() <= 0 || cancel.stop_requested())
        return;

    int pollTimeout = -1;
    bool timerArmed = false;
    if (m_timer >= 0) {
        itimerspec expiry{};
        expiry.it_value.tv_sec = time_t(timeout.count() / 1000);
        expiry.it_value.tv_nsec = long(timeout.count() % 1000) * 1000000L;
        timerArmed = ::timerfd_settime(m_timer, 0, &expiry, nullptr) == 0;
    }
    if (!timerArmed) // without a boot-time timer, the monotonic clock has to do
        pollTimeout = int(std::min<std::chrono::milliseconds::rep>(timeout.count(), 0x7fffffff));

    pollfd fds[2] = {{m_event, POLLIN, 0}, {timerArmed ? m_timer : -1, POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(fds, 2, pollTimeout);
        if (ready < 0 && errno == EINTR)
            continue; // a signal handler ran; the timer keeps its own deadline
        break;
    }
    if (m_event >= 0 && (fds[0].revents & POLLIN))
        consume(m_event);
    if (timerArmed) {
        const itimerspec off{};
        ::timerfd_settime(m_timer, 0, &off, nullptr);
        consume(m_timer);
    }
}

} // namespace tavrine
