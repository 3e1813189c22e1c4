#pragma once

#include <QStringList>

namespace tavrine::Launcher {

// The process entry: answers the engine-kind query and exits, or runs the application until
// it quits. Returns the process's exit status.
int main(int argc, char *argv[]);

// The process's launch arguments as it received them, program path first, before Qt takes
// its own options out. Empty before main() runs.
[[nodiscard]] const QStringList &arguments();

} // namespace tavrine::Launcher
