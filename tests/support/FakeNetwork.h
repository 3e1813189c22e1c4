#pragma once

#include "Engine/NetworkMonitor.h"

#include <functional>

namespace tavrine::test {

// A network monitor whose reports the test makes; counts how often the engine starts and
// stops it.
class FakeNetwork final : public NetworkMonitoring {
public:
    void start(std::function<void(bool)> onChange) override;
    void stop() override;
    // Reports from a thread of the monitor's own, as the live monitor does.
    void report(bool online);

    int starts = 0;
    int stops = 0;

private:
    std::function<void(bool)> m_onChange;
};

} // namespace tavrine::test
