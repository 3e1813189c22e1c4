#pragma once

#include <QStringList>

namespace tavrine::Launcher {

// The process entry: answers the engine-kind query and exits, or runs the application until
// it quits. Returns the process's exit status.
int main(int argc, char *argv[]);

// The process's launch arguments as it received them, program path first, before Qt takes
// its own options out. Empty before main() runs.
[[nodiscard]] const QStringList &arguments();

// Qt's own texts in stock controls (the folder dialog's buttons, a text field's menu) in
// Brazilian Portuguese, from the translations installed with Qt. Call once, after the
// application object exists; a missing catalogue leaves those texts in English.
void installQtTranslations();

} // namespace tavrine::Launcher
