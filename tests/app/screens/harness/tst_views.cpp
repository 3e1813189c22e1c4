/*
 * Smoke test that each window's top view loads in the screen harness over a simulated engine for a
 * named mock scenario. Each load must contain its root object and render a non-null image. Each
 * row names the QML module, the file, the scenario and the objectName to find.
 */
#include "Engine/MockEngine.h"

#include "support/TempHome.h"
#include "support/screen/ScreenHarness.h"
#include "support/screen/ScreenTestMain.h"

namespace tavrine::test {

// Every view that a window shows is built with the application context by the harness.
class TestViews : public QObject {
    Q_OBJECT

private slots:
    // The temporary home is made once for the whole case and lives as long as the test object.
    void initTestCase() { m_home = std::make_unique<TempHome>(); }
    void windowContentsLoad_data();
    void windowContentsLoad();

private:
    std::unique_ptr<TempHome> m_home;
};

void TestViews::windowContentsLoad_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("objectName");

    // The root view is loaded twice, with the welcome and the idle scenarios, and must reach
    // tlo.root both ways.
    QTest::newRow("root, welcome") << "Tavrine.Screens"
                                   << "RootView"
                                   << "welcome"
                                   << "tlo.root";
    QTest::newRow("root, main") << "Tavrine.Screens"
                                << "RootView"
                                << "idle"
                                << "tlo.root";
    QTest::newRow("incomplete") << "Tavrine.Screens"
                                << "IncompleteInstallView"
                                << "idle"
                                << "tlo.incomplete";
    QTest::newRow("title prompt") << "Tavrine.TitlePrompt"
                                  << "TitlePromptWindow"
                                  << "titlePending"
                                  << "tlo.titlePrompt";
}

void TestViews::windowContentsLoad()
{
    QFETCH(QString, module);
    QFETCH(QString, file);
    QFETCH(QString, scenario);
    QFETCH(QString, objectName);

    // The result of fromName is dereferenced without a check, so every scenario named in the table
    // must be one that fromName knows.
    const auto engine = ScreenHarness::simulatedEngine(*MockScenario::fromName(scenario));
    ScreenHarness harness(*engine);
    QVERIFY(harness.load(module, file));
    QVERIFY(harness.find(objectName));
    // A null grab means nothing was rendered.
    QVERIFY(!harness.grab().isNull());
}

} // namespace tavrine::test

TAVRINE_SCREEN_TEST_MAIN(tavrine::test::TestViews)
#include "tst_views.moc"
