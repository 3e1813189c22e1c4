#pragma once

#include "Model/ModelState.h"

#include <QString>

namespace tavrine::ModelGuidance {

// What the welcome flow and the settings say when the speech model's download failed, with
// what the user can do about it.
[[nodiscard]] QString message(ModelFailure failure);

} // namespace tavrine::ModelGuidance
