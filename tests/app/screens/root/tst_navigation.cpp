#include "Engine/MockEngine.h"
#include "Presentation/MainSection.h"

#include "support/TempHome.h"
#include "support/screen/ScreenHarness.h"
#include "support/screen/ScreenTestMain.h"

#include <QAccessible>

namespace tavrine::test {

namespace {

const QStringList rows{QStringLiteral("tlo.nav.today"), QStringLiteral("tlo.nav.history"),
                       QStringLiteral("tlo.nav.settings")};

QStringList selectedRows(const ScreenHarness &harness)
{
    QStringList selected;
    for (const QString &row : rows) {
        if (QObject *item = harness.find(row); item && item->property("selected").toBool())
            selected << row;
    }
    return selected;
}

} // namespace

// The root view: welcome flow or main view, the sidebar and the section shortcuts.
class TestNavigation : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_home = std::make_unique<TempHome>(); }
    void routeFollowsTheEngineAtBuild_data();
    void routeFollowsTheEngineAtBuild();
    void finishingTheWelcomeShowsTheCurrentSection();
    void sidebarSelectsAndShortcuts();
    void shortcutsDoNothingDuringTheWelcome();

private:
    std::unique_ptr<TempHome> m_home;
};

void TestNavigation::routeFollowsTheEngineAtBuild_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<bool>("main");
    // Folder and ready model: the main view; anything else: the welcome flow.
    QTest::newRow("idle") << "idle" << true;
    QTest::newRow("history") << "history" << true;
    QTest::newRow("welcome (nothing set up)") << "welcome" << false;
    QTest::newRow("downloading the model") << "downloadingModel" << false;
    QTest::newRow("verifying the model") << "verifyingModel" << false;
    QTest::newRow("download failed") << "modelFailed" << false;
}

void TestNavigation::routeFollowsTheEngineAtBuild()
{
    QFETCH(QString, scenario);
    QFETCH(bool, main);
    const auto engine = ScreenHarness::simulatedEngine(*MockScenario::fromName(scenario));
    ScreenHarness harness(*engine);
    QVERIFY(harness.load(QStringLiteral("Tavrine.Screens"), QStringLiteral("RootView"), {}, QSize(900, 620)));
    QCOMPARE(harness.isShown(QStringLiteral("tlo.main")), main);
    QCOMPARE(harness.isShown(QStringLiteral("tlo.welcome")), !main);
    if (main) {
        QCOMPARE(selectedRows(harness), QStringList{QStringLiteral("tlo.nav.today")});
        QVERIFY(!harness.find(QStringLiteral("tlo.sidebar"))->property("width").isNull());
    }
}

void TestNavigation::finishingTheWelcomeShowsTheCurrentSection()
{
    const auto engine = ScreenHarness::simulatedEngine(MockScenario::welcome);
    ScreenHarness harness(*engine);
    harness.context().setSection(MainSection::settings);
    QVERIFY(harness.load(QStringLiteral("Tavrine.Screens"), QStringLiteral("RootView"), {}, QSize(900, 620)));
    QVERIFY(harness.isShown(QStringLiteral("tlo.welcome")));

    // A change of the engine alone never moves the root view.
    engine->setModel(ModelState::Ready{});
    engine->updateSettings([](EngineSettings &s) { s.recordingsFolder = QUrl::fromLocalFile(QDir::tempPath()); });
    QVERIFY(harness.isShown(QStringLiteral("tlo.welcome")));

    QVERIFY(QMetaObject::invokeMethod(harness.item(QStringLiteral("tlo.welcome")), "finished"));
    QTRY_VERIFY(harness.isShown(QStringLiteral("tlo.main")));
    QTRY_VERIFY(!harness.find(QStringLiteral("tlo.welcome")));
    QCOMPARE(selectedRows(harness), QStringList{QStringLiteral("tlo.nav.settings")});
}

void TestNavigation::sidebarSelectsAndShortcuts()
{
    const auto engine = ScreenHarness::simulatedEngine(MockScenario::idle);
    ScreenHarness harness(*engine);
    QVERIFY(harness.load(QStringLiteral("Tavrine.Screens"), QStringLiteral("RootView"), {}, QSize(900, 620)));
    QCOMPARE(harness.context().section(), MainSection::today);

    // The sidebar is at least 180 wide.
    QVERIFY(harness.item(QStringLiteral("tlo.sidebar"))->width() >= 180);

    harness.pressKey(Qt::Key_2, Qt::ControlModifier);
    QCOMPARE(harness.context().section(), MainSection::history);
    QCOMPARE(selectedRows(harness), QStringList{QStringLiteral("tlo.nav.history")});
    QObject *history = harness.find(QStringLiteral("tlo.nav.history"));
    QCOMPARE(history->property("text").toString(), QStringLiteral("Histórico"));
    // The selected trait for assistive technologies.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(history);
    QVERIFY(accessible);
    QVERIFY(accessible->state().selected);
    QVERIFY(!QAccessible::queryAccessibleInterface(harness.find(QStringLiteral("tlo.nav.today")))->state().selected);

    harness.saveScreenshot(QStringLiteral("main-history"));
    harness.pressKey(Qt::Key_3, Qt::ControlModifier);
    QCOMPARE(harness.context().section(), MainSection::settings);
    harness.saveScreenshot(QStringLiteral("main-settings"));
    harness.pressKey(Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(harness.context().section(), MainSection::today);
    harness.saveScreenshot(QStringLiteral("main-today"));

    // A click on a row selects its section.
    QVERIFY(harness.click(QStringLiteral("tlo.nav.history")));
    QCOMPARE(harness.context().section(), MainSection::history);
    QCOMPARE(selectedRows(harness), QStringList{QStringLiteral("tlo.nav.history")});
}

void TestNavigation::shortcutsDoNothingDuringTheWelcome()
{
    const auto engine = ScreenHarness::simulatedEngine(MockScenario::welcome);
    ScreenHarness harness(*engine);
    QVERIFY(harness.load(QStringLiteral("Tavrine.Screens"), QStringLiteral("RootView"), {}, QSize(900, 620)));
    for (const Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_3})
        harness.pressKey(key, Qt::ControlModifier);
    QCOMPARE(harness.context().section(), MainSection::today);
    QVERIFY(harness.isShown(QStringLiteral("tlo.welcome")));
}

} // namespace tavrine::test

TAVRINE_SCREEN_TEST_MAIN(tavrine::test::TestNavigation)
#include "tst_navigation.moc"
