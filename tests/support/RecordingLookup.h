#pragma once

#include "Model/Recording.h"

#include <optional>

namespace tavrine {
class TavrineEngine;
}

namespace tavrine::test {

// The engine's recording of a file with this name (the first, in the engine's order); none
// when there is no such recording or no engine.
[[nodiscard]] std::optional<Recording> recordingNamed(const TavrineEngine *engine, const QString &fileName);

} // namespace tavrine::test
