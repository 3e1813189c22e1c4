// Must not compile: the presentation rules see their own folder and the core library, never
// the design system's (build.layers.upward.presentation).
#include "Components/AppContext.h"
