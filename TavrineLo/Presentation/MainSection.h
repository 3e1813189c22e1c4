#pragma once

#include "Model/EnumSupport.h"

#include <QLatin1String>
#include <QString>

namespace tavrine {

// The sections of the main window, in the order of the sidebar and of its keyboard shortcuts.
// The raw value ("today", "history", "settings") is also the section's id;
// fromRawValue<MainSection>() accepts exactly those three texts.
enum class MainSection {
    today,
    history,
    settings,
};

template <>
struct RawValues<MainSection> {
    static constexpr std::array table{
        std::pair{MainSection::today, std::u16string_view(u"today")},
        std::pair{MainSection::history, std::u16string_view(u"history")},
        std::pair{MainSection::settings, std::u16string_view(u"settings")},
    };
};

// "Hoje", "Histórico", "Ajustes".
[[nodiscard]] QString title(MainSection section);

// The name of the section's sidebar icon.
[[nodiscard]] QLatin1String symbol(MainSection section);

} // namespace tavrine
