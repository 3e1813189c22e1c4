#pragma once

#include "Model/LocalDay.h"
#include "Model/Recording.h"

#include <QString>

#include <optional>

namespace tavrine::RecordingDescription {

// "Gravação de hoje, às 23:40": the label of the day the recording is filed under (which the
// user may have changed; "Hoje" and "Ontem" lower-cased, a short date as the locale writes it)
// and the São Paulo time of its recordedAt.
[[nodiscard]] QString when(const Recording &recording, const LocalDay &today);

// The audio length in whole minutes, rounded up and at least 1: "31 min". Nothing while the
// length is unknown, and nothing for a length that is not a finite number of seconds a
// 64-bit count of minutes can hold.
[[nodiscard]] std::optional<QString> duration(const Recording &recording);

} // namespace tavrine::RecordingDescription
