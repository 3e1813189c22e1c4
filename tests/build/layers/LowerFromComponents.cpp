// Must compile: the design system sees its own folder and, through what it links, the layers
// below it (build.layers.lower), so the upward probes fail only because of the layer.
#include "Components/TLOText.h"
#include "Presentation/TLOStep.h"
#include "Theme/ThemeToken.h"
