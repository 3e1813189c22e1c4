// Must not compile: the design system sees its own folder and the layers below it, never the
// shell's (build.layers.upward.components).
#include "App/EngineProvider.h"
