#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace tavrine {

// Tells the engine whether the network can be used. start() and stop() are called on the main
// thread. onChange is called on the monitor's own thread, never on the main thread: once soon
// after start() with the current state, then after every change the system reports, also when
// the value did not change since the last call. Filtering repeated values and moving to the main
// thread (postToMain) is the caller's work. After stop() returns, onChange is not called again.
class NetworkMonitoring {
public:
    virtual ~NetworkMonitoring() = default;
    virtual void start(std::function<void(bool online)> onChange) = 0;
    virtual void stop() = 0;
};

// The live monitor: online exactly when some IPv4 or IPv6 unicast default route leaves through
// an interface that is up (not the loopback). It listens to the kernel's route and link
// notifications over netlink and re-reads the tables after each burst of them; when no netlink
// socket can be had it polls /proc/net/route and /proc/net/ipv6_route instead, reporting only
// changes. Can be started again after stop(). stop() joins the monitor's thread, so onChange
// must never wait for the main thread. The destructor stops it.
class PathNetworkMonitor final : public NetworkMonitoring {
public:
    PathNetworkMonitor();
    ~PathNetworkMonitor() override;
    PathNetworkMonitor(const PathNetworkMonitor &) = delete;
    PathNetworkMonitor &operator=(const PathNetworkMonitor &) = delete;

    // Starting a started monitor does nothing.
    void start(std::function<void(bool online)> onChange) override;
    void stop() override;

    // The state right now, read from the kernel's tables (netlink, else /proc): what the
    // monitor would report. Any thread.
    [[nodiscard]] static bool isOnlineNow();
    // The same answer from the netlink tables alone (absent when they cannot be read) and from
    // the /proc files alone.
    [[nodiscard]] static std::optional<bool> onlineFromNetlink();
    [[nodiscard]] static bool onlineFromProcFiles();

private:
    struct Running;
    std::unique_ptr<Running> m_running;
};

} // namespace tavrine
