// Must not compile: the presentation rules see their own folder and the core library, never
// the application context's (build.layers.upward.presentation).
#include "Context/AppContext.h"
