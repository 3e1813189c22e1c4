#pragma once

namespace tavrine {

class TavrineEngine;

// Whether the main window shows the welcome flow or the main screens.
enum class RootRoute {
    welcome,
    main,
};

// main only once a recordings folder is chosen and the speech model is ready.
[[nodiscard]] constexpr RootRoute rootRoute(bool hasFolder, bool modelReady)
{
    return hasFolder && modelReady ? RootRoute::main : RootRoute::welcome;
}

// The route for the engine's settings and model.
[[nodiscard]] RootRoute rootRoute(const TavrineEngine &engine);

} // namespace tavrine
