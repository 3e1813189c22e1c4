#pragma once

#include <QtQml/QQmlExtensionPlugin>

// The application's QML modules, linked in statically: a test that shows any of the
// application's views includes this once (link ${TAVRINE_QML_PLUGINS}).
Q_IMPORT_QML_PLUGIN(TavrineThemePlugin)
Q_IMPORT_QML_PLUGIN(TavrineComponentsPlugin)
Q_IMPORT_QML_PLUGIN(TavrineTitlePromptPlugin)
Q_IMPORT_QML_PLUGIN(TavrineWelcomePlugin)
Q_IMPORT_QML_PLUGIN(TavrineScreensPlugin)
