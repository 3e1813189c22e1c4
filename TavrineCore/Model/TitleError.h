#pragma once

#include <QString>

namespace tavrine {

// Why a title command refused what the user typed. The first three come from the title
// normaliser, the rest from the engine's title commands. Not stored.
enum class TitleError {
    empty,
    invalidCharacters,
    tooLong,
    dayOutOfRange,
    unknownRecording,
    notEditable,
};

// The Portuguese text shown for the error.
[[nodiscard]] QString message(TitleError error);

} // namespace tavrine
