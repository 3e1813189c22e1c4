#include "App/Launcher.h"

#include <QtQml/QQmlExtensionPlugin>

// The design system's QML modules are linked in statically.
Q_IMPORT_QML_PLUGIN(TavrineThemePlugin)
Q_IMPORT_QML_PLUGIN(TavrineComponentsPlugin)

int main(int argc, char *argv[])
{
    return tavrine::Launcher::main(argc, argv);
}
