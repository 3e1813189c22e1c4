// Must compile: the design system sees its own folder and, through what it links, the layers
// below it (build.layers.lower), so the upward probes fail only because of the layer.
#include "Components/WindowOpener.h"
#include "Engine/TavrineEngine.h"
#include "Presentation/TodayAction.h"
#include "Theme/ThemeToken.h"
