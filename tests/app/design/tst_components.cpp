#include "Theme/FontRegistry.h"

#include <QObject>
#include <QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(TavrineThemePlugin)
Q_IMPORT_QML_PLUGIN(TavrineComponentsPlugin)

namespace tavrine::test {

// The QML test cases in qml/ run against the real fonts, as the application draws them.
class ComponentsSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() { FontRegistry::registerBundledFonts(); }
    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(QStringLiteral("qrc:/qt/qml")); }
};

} // namespace tavrine::test

QUICK_TEST_MAIN_WITH_SETUP(components, tavrine::test::ComponentsSetup)
#include "tst_components.moc"
