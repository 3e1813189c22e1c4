/*
 * Defines the shell's logging category, which shows info messages and above unless logging rules
 * change that.
 */
#include "App/ShellLogging.h"

namespace tavrine {

Q_LOGGING_CATEGORY(lcShell, "tavrine.shell", QtInfoMsg)

} // namespace tavrine
