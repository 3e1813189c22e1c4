#pragma once

#include <QLoggingCategory>

namespace tavrine {

// The application shell: windows opened and closed, reopen requests, single instance,
// termination. Debug messages are off unless QT_LOGGING_RULES turns them on
// ("tavrine.shell.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcShell)

} // namespace tavrine
