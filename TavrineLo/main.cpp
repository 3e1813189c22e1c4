#include "App/Launcher.h"

#include <QtQml/QQmlExtensionPlugin>

// The application's QML modules are linked in statically.
Q_IMPORT_QML_PLUGIN(TavrineThemePlugin)
Q_IMPORT_QML_PLUGIN(TavrineComponentsPlugin)
Q_IMPORT_QML_PLUGIN(TavrineTitlePromptPlugin)
Q_IMPORT_QML_PLUGIN(TavrineWelcomePlugin)
Q_IMPORT_QML_PLUGIN(TavrineScreensPlugin)

int main(int argc, char *argv[])
{
    return tavrine::Launcher::main(argc, argv);
}
