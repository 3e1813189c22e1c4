/*
 * Converts PersistedState to and from the JSON bytes of state.json. decodeState parses the bytes,
 * requires a top-level object and its settings member, then reads watchStartedAt only when
 * present. The first failure is returned at once, with a path built from root.
 */
#include "Store/PersistedState.h"

#include "Model/RecordJson.h"

#include <QJsonObject>

namespace tavrine {

Result<QByteArray, JsonWriteError> encodeState(const PersistedState &state)
{
    QJsonObject object;
    object.insert(QStringLiteral("settings"), toJson(state.settings));
    // Left out when absent, so decoding leaves watchStartedAt unset.
    if (state.watchStartedAt)
        object.insert(QStringLiteral("watchStartedAt"), storedjson::writeDateTime(*state.watchStartedAt));
    return storedjson::encode(object);
}

JsonRead<PersistedState> decodeState(const QByteArray &bytes)
{
    const JsonPath root;
    auto document = storedjson::parse(bytes);
    if (!document)
        return failure(document.error());
    auto object = storedjson::readObject(document.value(), root);
    if (!object)
        return failure(object.error());
    constexpr QStringView settingsKey = u"settings";
    auto settingsValue = storedjson::required(object.value(), settingsKey, root);
    if (!settingsValue)
        return failure(settingsValue.error());
    auto settings = fromJson<EngineSettings>(settingsValue.value(), root.key(settingsKey));
    if (!settings)
        return failure(settings.error());

    PersistedState state{std::move(settings).value(), std::nullopt};
    constexpr QStringView watchKey = u"watchStartedAt";
    // An absent watchStartedAt keeps nullopt; a present one that is not a readable date fails the
    // whole read.
    if (const auto watch = storedjson::optional(object.value(), watchKey)) {
        auto date = storedjson::readDateTime(*watch, root.key(watchKey));
        if (!date)
            return failure(date.error());
        state.watchStartedAt = std::move(date).value();
    }
    return state;
}

} // namespace tavrine
