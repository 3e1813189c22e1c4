#pragma once

#include "Model/EngineSettings.h"
#include "Model/StoredJson.h"

#include <QByteArray>
#include <QDateTime>

#include <optional>

namespace tavrine {

// What state.json holds: the user's settings and when the engine began watching the current
// recordings folder.
struct PersistedState {
    // A fresh installation: no folder, launch at login on, the production server.
    EngineSettings settings{std::nullopt, true, EngineSettings::productionServerURL()};
    // Set when a new folder is chosen; the folder watcher reports only files created after it.
    std::optional<QDateTime> watchStartedAt;

    bool operator==(const PersistedState &) const = default;
};

// state.json in the stored form: {"settings": {...}, "watchStartedAt": "..."}, the latter
// left out when absent. Reading requires "settings" (with "launchAtLogin" and "serverURL");
// "watchStartedAt" may be missing or null; other members are ignored.
[[nodiscard]] Result<QByteArray, JsonWriteError> encodeState(const PersistedState &state);
[[nodiscard]] JsonRead<PersistedState> decodeState(const QByteArray &bytes);

} // namespace tavrine
