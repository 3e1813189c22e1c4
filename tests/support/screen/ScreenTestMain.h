#pragma once

#include "App/Launcher.h"
#include "Theme/DarkPalette.h"
#include "Theme/FontRegistry.h"

#include "TavrineQmlPlugins.h"

#include <QApplication>
#include <QtTest>

// main() for a screen test: an application object as the application has one (widgets, for
// the tray and stock dialogs), the fonts registered, the dark palette and Qt's Portuguese texts
// installed, then the test class run.
#define TAVRINE_SCREEN_TEST_MAIN(TestClass)                                                                            \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        QApplication application(argc, argv);                                                                          \
        tavrine::FontRegistry::registerBundledFonts();                                                                 \
        tavrine::applyDarkPalette();                                                                                   \
        tavrine::Launcher::installQtTranslations();                                                                    \
        TestClass test;                                                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
