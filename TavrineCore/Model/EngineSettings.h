#pragma once

#include <QUrl>

#include <optional>

namespace tavrine {

// The user's three settings. A fresh installation's values (no folder, launch at login on,
// productionServerURL()) are those of the persisted state's defaults.
struct EngineSettings {
    // The folder watched for new recordings; absent until the user chooses one.
    std::optional<QUrl> recordingsFolder;
    bool launchAtLogin = false;
    // Where submissions are posted.
    QUrl serverURL;

    bool operator==(const EngineSettings &) const = default;

    // The default server endpoint (the TAVRINE_PRODUCTION_SERVER_URL build setting).
    [[nodiscard]] static const QUrl &productionServerURL();

    // The one rule for server addresses, shared by the engine and the settings screen: https
    // to any host, or plain http only to "localhost" (any letter case) or "127.0.0.1", with
    // any port and path. Everything else, including an address without a scheme, https
    // without a host and http to the IPv6 loopback, is refused.
    [[nodiscard]] static bool isAllowedServerURL(const QUrl &url);
};

} // namespace tavrine
