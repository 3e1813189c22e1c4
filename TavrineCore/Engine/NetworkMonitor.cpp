#include "Engine/NetworkMonitor.h"

namespace tavrine {

struct PathNetworkMonitor::Running {};

PathNetworkMonitor::PathNetworkMonitor() = default;
PathNetworkMonitor::~PathNetworkMonitor() { stop(); }
void PathNetworkMonitor::start(std::function<void(bool)>) {}
void PathNetworkMonitor::stop() { m_running.reset(); }
bool PathNetworkMonitor::isOnlineNow() { return true; }

} // namespace tavrine
