#pragma once

#include "Model/EnumSupport.h"

namespace tavrine {

// The one action a screen offers for a recording. Not stored.
enum class SuggestedAction {
    fixTitle,      // correct the title or day and submit again
    downloadModel, // download the speech model again
    noAction,      // nothing for the user to do about this recording
};

template <>
struct RawValues<SuggestedAction> {
    static constexpr std::array table{
        std::pair{SuggestedAction::fixTitle, std::u16string_view(u"fixTitle")},
        std::pair{SuggestedAction::downloadModel, std::u16string_view(u"downloadModel")},
        std::pair{SuggestedAction::noAction, std::u16string_view(u"noAction")},
    };
};

} // namespace tavrine
