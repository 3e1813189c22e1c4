#include "Presentation/TLOStep.h"
#include "Theme/FontRegistry.h"

#include <QObject>
#include <QQmlContext>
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
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Steps as a view model hands them to the step list.
        engine->rootContext()->setContextProperty(
            QStringLiteral("cppSteps"),
            QVariantList{
                QVariant::fromValue(TLOStep{QStringLiteral("Gravação encontrada"), TLOStepState::done, {}, false}),
                QVariant::fromValue(TLOStep{QStringLiteral("Transcrevendo"), TLOStepState::current, 0.45, false}),
                QVariant::fromValue(TLOStep{QStringLiteral("Enviando"), TLOStepState::failed, 0.3, true}),
            });
    }
};

} // namespace tavrine::test

QUICK_TEST_MAIN_WITH_SETUP(components, tavrine::test::ComponentsSetup)
#include "tst_components.moc"
