#pragma once

#include <QFont>
#include <QLatin1String>

namespace tavrine {

// The three Poppins faces the views draw with.
enum class PoppinsWeight { regular, medium, semibold };

[[nodiscard]] QLatin1String postScriptName(PoppinsWeight weight);

// Poppins of that face at `pixelSize` logical pixels: everything but titles.
[[nodiscard]] QFont bodyFont(int pixelSize, PoppinsWeight weight);
// Prata at `pixelSize` logical pixels.
[[nodiscard]] QFont titleFont(int pixelSize);
// The title style's font: Prata in capitals with tracking of 0.14 × the size.
[[nodiscard]] QFont titleStyleFont(int pixelSize);

} // namespace tavrine
