#include "Engine/MockEngine.h"
#include "Presentation/MainSection.h"
#include "Theme/ThemeToken.h"

#include "support/TempHome.h"
#include "support/screen/ScreenHarness.h"
#include "support/screen/ScreenTestMain.h"

#include <QAccessible>
#include <QtTest>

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

// Every element of the accessible tree under `root`, depth first.
void collect(QAccessibleInterface *root, QList<QAccessibleInterface *> &into)
{
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface *child = root->child(i)) {
            into << child;
            collect(child, into);
        }
    }
}

// Drags with the left button from `from` by `dx`, in small steps as a hand does.
void drag(QQuickWindow *window, QPoint from, int dx)
{
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    const int steps = 10;
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(window, from + QPoint(dx * i / steps, 0));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, from + QPoint(dx, 0));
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
    void dividerWidensAndNarrowsTheSidebar();
    void sidebarRowsPressedThroughAccessibility();
    void idleTodayTreeHoldsOnlyShownElements();
    void sectionChangesKeepTheFocusOnTheSidebar();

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

void TestNavigation::dividerWidensAndNarrowsTheSidebar()
{
    const auto engine = ScreenHarness::simulatedEngine(MockScenario::idle);
    ScreenHarness harness(*engine);
    QVERIFY(harness.load(QStringLiteral("Tavrine.Screens"), QStringLiteral("RootView"), {}, QSize(900, 620)));
    QQuickItem *sidebar = harness.item(QStringLiteral("tlo.sidebar"));
    QQuickItem *detail = harness.item(QStringLiteral("tlo.detail"));
    QQuickItem *divider = harness.item(QStringLiteral("tlo.split.divider"));
    QVERIFY(sidebar && detail && divider && divider->isVisible());
    QCOMPARE(sidebar->width(), 200.0);
    // The divider is a hairline in the border colour at the sidebar's edge; the detail fills
    // the rest of the window.
    const QImage picture = harness.grab();
    const QPoint line = divider->mapToScene(QPointF(0, 300)).toPoint();
    QCOMPARE(picture.pixelColor(line), color(ThemeToken::border));
    QCOMPARE(line.x(), 200);
    QCOMPARE(detail->mapToScene(QPointF(detail->width(), 0)).x(), 900.0);
    harness.saveScreenshot(QStringLiteral("main-split-default"));

    const auto grip = [&] { return divider->mapToScene(QPointF(divider->width() / 2, 300)).toPoint(); };
    // The detail's left edge (after the divider) and its width.
    const auto detailLeft = [&] { return detail->mapToScene(QPointF(0, 0)).x(); };
    // Under the pointer, the divider shows that it moves sideways.
    QTest::mouseMove(&harness.view(), grip());
    QTRY_COMPARE(harness.view().cursor().shape(), Qt::SplitHCursor);

    // At the window's minimum width the detail already has no room to give: the sidebar stays.
    drag(&harness.view(), grip(), 160);
    QCOMPARE(sidebar->width(), 200.0);
    QCOMPARE(detailLeft(), 205.0);
    QCOMPARE(detail->width(), 695.0);

    harness.view().resize(1200, 700);
    QTRY_COMPARE(detail->mapToScene(QPointF(detail->width(), 0)).x(), 1200.0);
    QCOMPARE(sidebar->width(), 200.0);
    drag(&harness.view(), grip(), 160);
    QTRY_COMPARE(sidebar->width(), 360.0);
    QCOMPARE(divider->mapToScene(QPointF(0, 0)).x(), 360.0);
    QCOMPARE(detail->mapToScene(QPointF(detail->width(), 0)).x(), 1200.0);
    harness.saveScreenshot(QStringLiteral("main-split-wide"));

    // Far to the left: the sidebar stops at 180.
    drag(&harness.view(), grip(), -400);
    QTRY_COMPARE(sidebar->width(), 180.0);
    QCOMPARE(detail->mapToScene(QPointF(detail->width(), 0)).x(), 1200.0);
    harness.saveScreenshot(QStringLiteral("main-split-narrowest"));

    // Far to the right: the divider and the detail keep 700 of the window.
    drag(&harness.view(), grip(), 1000);
    QTRY_COMPARE(sidebar->width(), 500.0);
    QCOMPARE(detailLeft(), 505.0);
    QCOMPARE(detail->width(), 695.0);
    harness.saveScreenshot(QStringLiteral("main-split-widest"));

    // A narrower window narrows the sidebar down to the detail's floor; a wider one gives the
    // chosen width back.
    harness.view().resize(1000, 700);
    QTRY_COMPARE(sidebar->width(), 300.0);
    QCOMPARE(detail->width(), 695.0);
    harness.view().resize(1400, 700);
    QTRY_COMPARE(detail->mapToScene(QPointF(detail->width(), 0)).x(), 1400.0);
    QCOMPARE(sidebar->width(), 500.0);
    // The section changes keep it too.
    harness.pressKey(Qt::Key_2, Qt::ControlModifier);
    QCOMPARE(harness.context().section(), MainSection::history);
    QCOMPARE(sidebar->width(), 500.0);
}

void TestNavigation::sidebarRowsPressedThroughAccessibility()
{
    const auto engine = ScreenHarness::simulatedEngine(MockScenario::idle);
    ScreenHarness harness(*engine);
    QVERIFY(harness.load(QStringLiteral("Tavrine.Screens"), QStringLiteral("RootView"), {}, QSize(900, 620)));
    const QList<std::pair<QString, MainSection>> presses{{QStringLiteral("tlo.nav.settings"), MainSection::settings},
                                                         {QStringLiteral("tlo.nav.history"), MainSection::history},
                                                         {QStringLiteral("tlo.nav.today"), MainSection::today}};
    for (const auto &[row, section] : presses) {
        QAccessibleInterface *element = QAccessible::queryAccessibleInterface(harness.find(row));
        QVERIFY(element && element->actionInterface());
        element->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(harness.context().section(), section);
        QCOMPARE(selectedRows(harness), QStringList{row});
        QVERIFY(element->state().selected);
    }
}

void TestNavigation::idleTodayTreeHoldsOnlyShownElements()
{
    // The idle today screen has no action; its hidden button (and every other hidden part)
    // stays out of what assistive technologies read.
    const auto engine = ScreenHarness::simulatedEngine(MockScenario::idle);
    ScreenHarness harness(*engine);
    QVERIFY(harness.load(QStringLiteral("Tavrine.Screens"), QStringLiteral("RootView"), {}, QSize(900, 620)));
    QObject *action = harness.find(QStringLiteral("tlo.today.action"));
    QVERIFY(action && !action->property("visible").toBool());

    QList<QAccessibleInterface *> tree;
    collect(QAccessible::queryAccessibleInterface(&harness.view()), tree);
    QVERIFY(tree.size() > 5);
    for (QAccessibleInterface *element : std::as_const(tree)) {
        const QString name = element->object() ? element->object()->objectName() : QString();
        QVERIFY2(!element->state().invisible, qPrintable(name));
        QVERIFY2(element->role() != QAccessible::Button || !element->text(QAccessible::Name).isEmpty(), qPrintable(name));
    }
    QVERIFY(!tree.contains(QAccessible::queryAccessibleInterface(action)));
}

void TestNavigation::sectionChangesKeepTheFocusOnTheSidebar()
{
    const auto engine = ScreenHarness::simulatedEngine(MockScenario::history);
    ScreenHarness harness(*engine);
    QVERIFY(harness.load(QStringLiteral("Tavrine.Screens"), QStringLiteral("RootView"), {}, QSize(900, 620)));
    const auto focusedName = [&harness] {
        QQuickItem *focused = harness.view().activeFocusItem();
        return focused ? focused->objectName() : QString();
    };
    // The main view starts with the focus on the selected row.
    QTRY_COMPARE(focusedName(), QStringLiteral("tlo.nav.today"));

    // A row chosen with the keyboard keeps the focus, with its ring.
    harness.pressKey(Qt::Key_Tab);
    QCOMPARE(focusedName(), QStringLiteral("tlo.nav.history"));
    harness.pressKey(Qt::Key_Return);
    QCOMPARE(harness.context().section(), MainSection::history);
    QTRY_COMPARE(focusedName(), QStringLiteral("tlo.nav.history"));
    QVERIFY(harness.item(QStringLiteral("tlo.nav.history"))->property("visualFocus").toBool());

    // A shortcut moves the focus from a row to the new section's row.
    harness.pressKey(Qt::Key_3, Qt::ControlModifier);
    QTRY_COMPARE(focusedName(), QStringLiteral("tlo.nav.settings"));

    // Focus inside the screen that goes comes back to the sidebar, not to nothing.
    harness.pressKey(Qt::Key_2, Qt::ControlModifier);
    QTRY_COMPARE(focusedName(), QStringLiteral("tlo.nav.history"));
    for (int tabs = 0; tabs < 3 && rows.contains(focusedName()); ++tabs)
        harness.pressKey(Qt::Key_Tab);
    QVERIFY2(!rows.contains(focusedName()), qPrintable(focusedName()));
    harness.pressKey(Qt::Key_1, Qt::ControlModifier);
    QTRY_COMPARE(focusedName(), QStringLiteral("tlo.nav.today"));
}

} // namespace tavrine::test

TAVRINE_SCREEN_TEST_MAIN(tavrine::test::TestNavigation)
#include "tst_navigation.moc"
