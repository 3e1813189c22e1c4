#pragma once

#include "Model/EnumSupport.h"

namespace tavrine {

// The engine's overall state as the menu bar shows it. Raw value = case name; not stored.
enum class EngineStatus {
    idle,
    working,
    attention,
};

template <>
struct RawValues<EngineStatus> {
    static constexpr std::array table{
        std::pair{EngineStatus::idle, std::u16string_view(u"idle")},
        std::pair{EngineStatus::working, std::u16string_view(u"working")},
        std::pair{EngineStatus::attention, std::u16string_view(u"attention")},
    };
};

} // namespace tavrine
