#pragma once

#include <QString>

namespace tavrine {

// Where a recording's explanation is shown. The drop zone lies on the today screen, so the
// words that send the user to it depend on the place.
enum class GuidancePlace {
    today,
    history,
};

// "aqui embaixo" on the today screen, "na tela Hoje" in a history row.
[[nodiscard]] QString dropHint(GuidancePlace place);

} // namespace tavrine
