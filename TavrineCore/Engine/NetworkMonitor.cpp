/*
 * Decides whether the machine is online, meaning some IPv4 or IPv6 unicast default route leaves
 * through an interface that is up, running and not the loopback, and watches for that to change. A
 * reading dumps the kernel's link table over a blocking rtnetlink socket, then the default routes
 * of each family; without netlink it parses the /proc route tables instead. The monitor's thread
 * subscribes a second, non-blocking socket to link and route notifications and re-reads after each
 * burst, or polls /proc every five seconds when it cannot. An eventfd in Running wakes that thread
 * to end it, and destroying Running joins it.
 */
#include "Engine/NetworkMonitor.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tavrine {

namespace {

constexpr int kProcPollMs = 5000; // how often the /proc tables are read when netlink is missing
constexpr unsigned kUsable = IFF_UP | IFF_RUNNING;

// Owns one descriptor and closes it on scope exit, so every early return below releases its
// socket; not copyable, so no descriptor is closed twice.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    [[nodiscard]] int get() const { return m_fd; }
    [[nodiscard]] bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

// One rtnetlink dump; `handle` sees every message of it. False when the dump could not be made
// or read completely.
template <typename Payload, typename Handle>
bool dump(int sock, std::uint16_t type, const Payload &payload, Handle &&handle)
{
    // Shared by every dump in the process, so each request gets its own number and replies
    // belonging to another request are skipped below.
    static std::atomic<std::uint32_t> sequence = 0;
    struct {
        nlmsghdr header;
        Payload payload;
    } request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(Payload));
    request.header.nlmsg_type = type;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = ++sequence;
    request.payload = payload;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(sock, &request, request.header.nlmsg_len, 0, reinterpret_cast<sockaddr *>(&kernel), sizeof kernel) < 0)
        return false;

    // A dump arrives over several datagrams; reading goes on until the NLMSG_DONE of this request,
    // whatever handle does with the messages.
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        ssize_t length;
        do
            length = ::recv(sock, buffer.data(), buffer.size(), 0);
        while (length < 0 && errno == EINTR);
        // End of stream, or an error other than EINTR (including the receive timeout set in
        // openRouteSocket), leaves the dump incomplete.
        if (length <= 0)
            return false;
        int left = int(length);
        for (auto *message = reinterpret_cast<const nlmsghdr *>(buffer.data()); NLMSG_OK(message, left);
             message = NLMSG_NEXT(message, left)) {
            if (message->nlmsg_seq != request.header.nlmsg_seq)
                continue;
            if (message->nlmsg_type == NLMSG_DONE)
                return true;
            if (message->nlmsg_type == NLMSG_ERROR)
                return false;
            handle(message);
        }
    }
}

// Interfaces by index: whether each is up, has its link, and is not the loopback.
std::optional<QHash<int, bool>> usableLinks(int sock)
{
    QHash<int, bool> links;
    const bool ok = dump(sock, RTM_GETLINK, ifinfomsg{}, [&](const nlmsghdr *message) {
        if (message->nlmsg_type != RTM_NEWLINK)
            return;
        const auto *info = static_cast<const ifinfomsg *>(NLMSG_DATA(message));
        // Both IFF_UP and IFF_RUNNING must be set, so an interface that is up without its link
        // maps to false; an index missing from the hash counts as unusable in the lookups below.
        links.insert(info->ifi_index, (info->ifi_flags & kUsable) == kUsable && !(info->ifi_flags & IFF_LOOPBACK));
    });
    return ok ? std::optional(links) : std::nullopt;
}

// Whether some unicast default route of the family leaves through a usable interface.
std::optional<bool> usableDefaultRoute(int sock, unsigned char family, const QHash<int, bool> &links)
{
    rtmsg filter{};
    filter.rtm_family = family;
    bool online = false;
    const bool ok = dump(sock, RTM_GETROUTE, filter, [&](const nlmsghdr *message) {
        // Once a usable route is found later messages are ignored, but dump still reads them up to
        // NLMSG_DONE, leaving the socket empty for the IPv6 dump that reuses it.
        if (online || message->nlmsg_type != RTM_NEWROUTE)
            return;
        const auto *route = static_cast<const rtmsg *>(NLMSG_DATA(message));
        // Only default routes (prefix length 0) that are plain unicast, outside the local table
        // and not link-down count; blackhole or unreachable defaults never do.
        if (route->rtm_family != family || route->rtm_dst_len != 0 || route->rtm_type != RTN_UNICAST ||
            route->rtm_table == RT_TABLE_LOCAL || (route->rtm_flags & RTNH_F_LINKDOWN))
            return;
        int length = int(RTM_PAYLOAD(message));
        for (auto *attribute = RTM_RTA(route); RTA_OK(attribute, length); attribute = RTA_NEXT(attribute, length)) {
            if (attribute->rta_type == RTA_OIF && RTA_PAYLOAD(attribute) >= sizeof(std::uint32_t)) {
                online = links.value(int(*static_cast<const std::uint32_t *>(RTA_DATA(attribute))), false);
            } else if (attribute->rta_type == RTA_MULTIPATH) {
                int left = int(RTA_PAYLOAD(attribute));
                // Each next hop is checked against what is left of the attribute before it is
                // read; one live hop on a usable interface is enough.
                for (auto *hop = static_cast<const rtnexthop *>(RTA_DATA(attribute));
                     left >= int(sizeof(rtnexthop)) && hop->rtnh_len >= sizeof(rtnexthop) && hop->rtnh_len <= left;
                     left -= RTNH_ALIGN(hop->rtnh_len), hop = RTNH_NEXT(hop)) {
                    if (!(hop->rtnh_flags & (RTNH_F_DEAD | RTNH_F_LINKDOWN)) && links.value(hop->rtnh_ifindex, false))
                        online = true;
                }
            } else if (attribute->rta_type == RTA_NH_ID) {
                online = true; // a shared next-hop object: its device is not named here
            }
            if (online)
                return;
        }
    });
    return ok ? std::optional(online) : std::nullopt;
}

// Asked of the kernel rather than read from /sys, which shows the interfaces of the network
// namespace it was mounted in, not necessarily ours.
bool interfaceUsable(const QByteArray &name)
{
    // ifr_name must hold the name and its terminating zero; request is zeroed, so the copy stays
    // terminated.
    if (name.isEmpty() || name.size() >= IFNAMSIZ)
        return false;
    const Fd sock(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!sock.valid())
        return false;
    ifreq request{};
    std::memcpy(request.ifr_name, name.constData(), size_t(name.size()));
    if (::ioctl(sock.get(), SIOCGIFFLAGS, &request) != 0)
        return false;
    // ifr_flags is a short: the mask drops any sign extension so only the 16 flag bits are tested.
    const unsigned flags = unsigned(request.ifr_flags) & 0xffff;
    return (flags & kUsable) == kUsable && !(flags & IFF_LOOPBACK);
}

// Files under /proc report a size of 0, so they are read whole rather than line by line.
QList<QByteArray> procLines(const char *path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A file that cannot be opened yields no lines, which both /proc readers turn into offline;
    // the empty last line fails the field-count checks.
    return file.readAll().split('\n');
}

constexpr unsigned kRouteUp = 0x0001;     // RTF_UP
constexpr unsigned kRouteReject = 0x0200; // RTF_REJECT

// Iface Destination Gateway Flags RefCnt Use Metric Mask ... (hexadecimal fields)
bool ipv4DefaultFromProc()
{
    const QList<QByteArray> lines = procLines("/proc/net/route");
    for (qsizetype i = 1; i < lines.size(); ++i) { // after the header
        const QList<QByteArray> f = lines[i].simplified().split(' ');
        // A default route has destination (f[1]) and mask (f[7]) both 00000000; Flags (f[3]) is
        // hexadecimal.
        if (f.size() < 8 || f[1] != "00000000" || f[7] != "00000000")
            continue;
        const unsigned flags = f[3].toUInt(nullptr, 16);
        if ((flags & kRouteUp) && !(flags & kRouteReject) && interfaceUsable(f[0]))
            return true;
    }
    return false;
}

// destination prefix-length source source-length next-hop metric refcount use flags device
bool ipv6DefaultFromProc()
{
    for (const QByteArray &line : procLines("/proc/net/ipv6_route")) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // This file has no header line. The destination :: is 32 zero digits with prefix length
        // "00"; flags (f[8]) are hexadecimal and f[9] is the device.
        if (f.size() < 10 || f[0] != QByteArray(32, '0') || f[1] != "00")
            continue;
        const unsigned flags = f[8].toUInt(nullptr, 16);
        if ((flags & kRouteUp) && !(flags & kRouteReject) && interfaceUsable(f[9]))
            return true;
    }
    return false;
}

int openRouteSocket(unsigned groups)
{
    // A subscribing socket (non-zero groups) is non-blocking so the thread can drain it until
    // empty; a dump socket blocks.
    const int sock = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | (groups ? SOCK_NONBLOCK : 0), NETLINK_ROUTE);
    if (sock < 0)
        return -1;
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    local.nl_groups = groups;
    if (::bind(sock, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0) {
        ::close(sock);
        return -1;
    }
    if (!groups) { // a dump never waits long; never hang on a kernel that does not answer
        const timeval timeout{2, 0};
        ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    return sock;
}

} // namespace

std::optional<bool> PathNetworkMonitor::onlineFromNetlink()
{
    const Fd sock(openRouteSocket(0));
    if (!sock.valid())
        return std::nullopt;
    const auto links = usableLinks(sock.get());
    if (!links)
        return std::nullopt;
    // Example: IPv4 true gives true even if IPv6 cannot be read; IPv4 false with IPv6 unreadable
    // gives absent, and isOnlineNow falls back to /proc.
    const auto ipv4 = usableDefaultRoute(sock.get(), AF_INET, *links);
    if (ipv4.value_or(false))
        return true;
    const auto ipv6 = usableDefaultRoute(sock.get(), AF_INET6, *links);
    if (!ipv4 || !ipv6)
        return std::nullopt;
    return *ipv6;
}

bool PathNetworkMonitor::onlineFromProcFiles()
{
    return ipv4DefaultFromProc() || ipv6DefaultFromProc();
}

bool PathNetworkMonitor::isOnlineNow()
{
    if (const auto online = onlineFromNetlink())
        return *online;
    return onlineFromProcFiles();
}

struct PathNetworkMonitor::Running {
    Fd stop{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
    std::thread thread;

    ~Running()
    {
        // The write comes before the join so the thread, possibly waiting in poll with no timeout,
        // wakes and returns.
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(stop.get(), &one, sizeof one);
        if (thread.joinable())
            thread.join();
    }

    // false when the stop came.
    [[nodiscard]] bool waitFor(int other, int timeoutMs) const
    {
        // With other < 0 only the stop descriptor is polled; a timeoutMs of -1 waits without
        // limit. A timeout or a readable other both answer true.
        pollfd fds[2] = {{stop.get(), POLLIN, 0}, {other, POLLIN, 0}};
        while (::poll(fds, other >= 0 ? 2 : 1, timeoutMs) < 0 && errno == EINTR) {
        }
        return !(fds[0].revents & POLLIN);
    }

    void run(const std::function<void(bool)> &onChange) const
    {
        pthread_setname_np(pthread_self(), "tlo-network");
        const Fd events(openRouteSocket(RTMGRP_LINK | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE));
        if (!events.valid()) {
            // The first reading is reported unconditionally, later ones only when they differ from
            // the last report.
            bool online = onlineFromProcFiles();
            onChange(online);
            while (waitFor(-1, kProcPollMs)) {
                if (const bool now = onlineFromProcFiles(); now != online)
                    onChange(online = now);
            }
            return;
        }
        // Subscribed before the first reading, so no change can slip in between.
        onChange(isOnlineNow());
        std::vector<char> buffer(64 * 1024);
        while (waitFor(events.get(), -1)) {
            // A burst (a link going down takes its routes with it) becomes one report. An
            // overflowed queue (ENOBUFS) lost notifications: the tables are read afresh anyway.
            bool any = false;
            for (;;) {
                // The socket is non-blocking, so recv ends the drain with EAGAIN once the queue is
                // empty; messages are only counted, never parsed.
                const ssize_t length = ::recv(events.get(), buffer.data(), buffer.size(), 0);
                if (length > 0 || (length < 0 && errno == ENOBUFS)) {
                    any = true;
                    continue;
                }
                if (length < 0 && errno == EINTR)
                    continue;
                break;
            }
            if (any)
                onChange(isOnlineNow());
        }
    }
};

PathNetworkMonitor::PathNetworkMonitor() = default;

PathNetworkMonitor::~PathNetworkMonitor()
{
    stop();
}

void PathNetworkMonitor::start(std::function<void(bool online)> onChange)
{
    // A second start keeps the first callback; an empty callback starts nothing.
    if (m_running || !onChange)
        return;
    auto running = std::make_unique<Running>();
    // Without the eventfd the thread could not be stopped, so the monitor stays unstarted and a
    // later start may try again.
    if (!running->stop.valid())
        return;
    // The raw pointer stays valid for the thread's whole life because Running's destructor joins
    // the thread before the object is freed.
    running->thread = std::thread([r = running.get(), onChange = std::move(onChange)] { r->run(onChange); });
    m_running = std::move(running);
}

void PathNetworkMonitor::stop()
{
    // Destroying Running signals and joins the thread; on a monitor never started this does
    // nothing, and start can run again afterwards.
    m_running.reset();
}

} // namespace tavrine
