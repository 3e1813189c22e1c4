#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace tavrine::AdvancedServer {

// The server address typed in the settings, or nothing when the engine would refuse it.
// Spaces and tabs around the text are dropped (line breaks are not, and then the text does
// not parse); the rest must parse strictly as an absolute URL and pass the engine's own rule,
// EngineSettings::isAllowedServerURL, so the screen never accepts an address the engine then
// throws away. Port, path and query keep their letter case; the scheme and host come back
// lower-cased, as the URL parser normalises them.
[[nodiscard]] std::optional<QUrl> parse(const QString &typed);

} // namespace tavrine::AdvancedServer
