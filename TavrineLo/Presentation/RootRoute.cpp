/*
 * Reads the engine's folder setting and model state and hands them to the constexpr rootRoute.
 */
#include "Presentation/RootRoute.h"

#include "Engine/TavrineEngine.h"

namespace tavrine {

RootRoute rootRoute(const TavrineEngine &engine)
{
    return rootRoute(engine.settings().recordingsFolder.has_value(), engine.model().is<ModelState::Ready>());
}

} // namespace tavrine
