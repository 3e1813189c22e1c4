// Must not compile: the design system stands beside the application context, not on it, so it
// never reaches the engine through the context (build.layers.apart.components).
#include "Context/AppContext.h"
