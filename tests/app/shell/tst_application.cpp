/*
 * Tests the application object in one offscreen process. makeApp hands TavrineLoApp the same
 * arguments that EngineProvider::makeEngine used to choose its engine, and the slots then query
 * the context, windows, title router, menu bar and delegate it exposes. Each slot assigns a new
 * application to m_app, and cleanup destroys it, so every slot starts fresh. The temporary home
 * made in initTestCase stays for the whole run. The test-host variable must be set when the run
 * starts; mainWindowContent changes it for a single row through TestHost. Three slots run the
 * event loop themselves with exec and single-shot timers, and one launches a second copy of the
 * built binary.
 */
#include "App/AppDelegate.h"
#include "App/AppWindows.h"
#include "App/EngineProvider.h"
#include "App/SingleInstance.h"
#include "App/TavrineLoApp.h"
#include "Context/AppContext.h"
#include "Engine/MockEngine.h"
#include "MenuBar/MenuBarController.h"
#include "Theme/FontRegistry.h"
#include "Presentation/TitlePromptRouter.h"

#include "ShellTesting.h"
#include "support/TempHome.h"
#include "TavrineQmlPlugins.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace tavrine;

namespace tavrine::test {

namespace {

// Program name put first in every launch list, as the process would receive it.
const QString program = QStringLiteral("TavrineLo");

// Shorthand so each row writes only its flags: launch({"-TLOScenario", "idle"}) gives
// {"TavrineLo", "-TLOScenario", "idle"}.
QStringList launch(std::initializer_list<const char *> arguments)
{
    return launchArguments(program, arguments);
}

// The engine is chosen from the very arguments the application receives, so the two always agree
// on the scenario.
std::unique_ptr<TavrineLoApp> makeApp(const QStringList &arguments)
{
    return std::make_unique<TavrineLoApp>(arguments, EngineProvider::makeEngine(arguments));
}

} // namespace

// The application structure in this process, offscreen (no tray): what it builds before any
// window, the windows and their content, the commands, reopening and quitting.
class TestApplication : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void buildsEverythingBeforeAnyWindow();
    void mainWindowContent_data();
    void mainWindowContent();
    void contentIsBuiltAfreshAtEachOpening();
    void titlePromptWindow();
    void closingTheLastWindowDoesNotQuit();
    void settingsCommand();
    void reopenOpensTheMainWindowOnlyWhenNoneIsVisible();
    void secondLaunchOpensTheMainWindow();
    void menuOpensAndQuits();

private:
    // Made once in initTestCase and shared by all slots rather than rebuilt per test.
    std::unique_ptr<TempHome> m_home;
    // Replaced by each slot and reset in cleanup.
    std::unique_ptr<TavrineLoApp> m_app;
};

void TestApplication::initTestCase()
{
    m_home = std::make_unique<TempHome>();
    // Rows that need the variable absent remove it only for their own duration, through TestHost,
    // whose destructor sets it again.
    QVERIFY(qEnvironmentVariableIsSet("XCTestConfigurationFilePath"));
}

void TestApplication::cleanup()
{
    // Destroying the application between slots keeps windows, timers and connections from one test
    // out of the next.
    m_app.reset();
}

void TestApplication::buildsEverythingBeforeAnyWindow()
{
    // Scenario idle selects the simulated engine, so this test needs no real tools.
    m_app = makeApp(launch({"-TLOScenario", "idle"}));

    QVERIFY(qobject_cast<MockEngine *>(&m_app->engine()));
    QCOMPARE(m_app->context().section(), MainSection::today);
    QVERIFY(!m_app->titleRouter().target());
    QVERIFY(!FontRegistry::family(QLatin1String("Poppins-Regular")).isEmpty());
    QVERIFY(!FontRegistry::family(QLatin1String("Prata-Regular")).isEmpty());
    // Construction alone shows nothing; only start() below opens a window.
    QVERIFY(!m_app->windows().hasVisibleWindows());

    // No tray here: the main window opens at start, so the application can be reached.
    QVERIFY(!m_app->menuBar().hasTray());
    // With no tray, start() is what opens the main window.
    m_app->start();
    AppWindow *main = m_app->windows().window(AppWindows::mainWindow);
    QVERIFY(main->isVisible());
    QCOMPARE(main->title(), QStringLiteral("Tavrine Lo"));
    QVERIFY(!m_app->windows().window(AppWindows::titlePromptWindow)->isVisible());
}

void TestApplication::mainWindowContent_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("underTestHost");
    QTest::addColumn<QString>("content"); // the root item's objectName, or "gallery"
    QTest::addColumn<QString>("route");
    QTest::addColumn<QSize>("minimumSize");

    // Shared by every row that shows the root view; the gallery and the incomplete view have their
    // own minimums.
    const QSize rootMinimum(900, 620);
    QTest::newRow("scenario idle: root, main screens")
        << launch({"-TLOScenario", "idle"}) << true << QStringLiteral("tlo.root") << QStringLiteral("main")
        << rootMinimum;
    QTest::newRow("test host alone: root, welcome")
        << launch({}) << true << QStringLiteral("tlo.root") << QStringLiteral("welcome") << rootMinimum;
    // Only the exact value YES shows the gallery; the next row's lower-case "yes" falls back to
    // the root view.
    QTest::newRow("gallery YES") << launch({"-TLOThemeGallery", "YES"}) << true << QStringLiteral("gallery")
                                 << QString() << QSize(640, 560);
    QTest::newRow("gallery with another value: root, welcome")
        << launch({"-TLOThemeGallery", "yes"}) << true << QStringLiteral("tlo.root") << QStringLiteral("welcome")
        << rootMinimum;
    // The forced-incomplete flag wins over the gallery. The incomplete view sets no minimum, hence
    // QSize(0, 0).
    QTest::newRow("forced incomplete, even with the gallery")
        << launch({"-TLOIncompleteInstall", "true", "-TLOThemeGallery", "YES"}) << true
        << QStringLiteral("tlo.incomplete") << QString() << QSize(0, 0);
    // Nothing beside this test's executable: the tools are missing.
    QTest::newRow("tools missing") << launch({}) << false << QStringLiteral("tlo.incomplete") << QString() << QSize(0, 0);
}

void TestApplication::mainWindowContent()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, underTestHost);
    QFETCH(QString, content);
    QFETCH(QString, route);
    QFETCH(QSize, minimumSize);

    // Applies to this row only; the destructor restores the variable when the slot returns, before
    // cleanup destroys the application.
    const TestHost host(underTestHost);
    m_app = makeApp(arguments);
    // Whatever the main window shows, the other parts work from a simulated engine.
    QVERIFY(qobject_cast<MockEngine *>(&m_app->engine()));

    m_app->windows().open(AppWindows::mainWindow);
    AppWindow *main = m_app->windows().window(AppWindows::mainWindow);
    // Waiting for exposure ensures the root item exists and has been laid out before its size is
    // compared.
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QQuickItem *root = main->rootObject();
    QVERIFY(root);
    if (content == QLatin1String("gallery")) {
        // The gallery is recognised by its QML source rather than by an objectName.
        QCOMPARE(main->source(), QUrl(QStringLiteral("qrc:/qt/qml/Tavrine/Components/ThemeGalleryView.qml")));
    } else {
        QCOMPARE(root->objectName(), content);
        // route is an int property: 1 for the main screens and 0 for welcome. Rows with an empty
        // route skip the check.
        if (!route.isEmpty())
            QCOMPARE(root->property("route").toInt(), route == QLatin1String("main") ? 1 : 0);
    }
    QCOMPARE(main->minimumSize(), minimumSize);
    QVERIFY(main->width() >= minimumSize.width() && main->height() >= minimumSize.height());
    // The content fills the window.
    QCOMPARE(QSizeF(root->width(), root->height()), QSizeF(main->size()));
}

void TestApplication::contentIsBuiltAfreshAtEachOpening()
{
    // Scenario welcome starts on route 0, so reading route 1 later proves the content was rebuilt.
    m_app = makeApp(launch({"-TLOScenario", "welcome"}));
    AppWindow *main = m_app->windows().window(AppWindows::mainWindow);

    m_app->windows().open(AppWindows::mainWindow);
    // A QPointer lets the test observe the root item's destruction instead of holding a dangling
    // pointer.
    QPointer<QQuickItem> first = main->rootObject();
    QVERIFY(first);
    QCOMPARE(first->property("route").toInt(), 0); // welcome

    // Opening an open window keeps its content.
    m_app->windows().open(AppWindows::mainWindow);
    // The same item pointer shows that opening a visible window again does not rebuild its
    // content.
    QCOMPARE(main->rootObject(), first.data());

    // Closing releases the content; the next opening reads the engine as it is then.
    main->resize(1000, 700);
    m_app->windows().dismiss(AppWindows::mainWindow);
    QVERIFY(!main->isVisible());
    // The release can happen only once the event loop runs, so QTRY keeps polling until the
    // QPointer becomes null.
    QTRY_VERIFY(!first);
    // The static_cast relies on a scenario argument always producing a MockEngine, which the other
    // slots check with qobject_cast.
    auto &engine = static_cast<MockEngine &>(m_app->engine());
    // These two changes are what the next opening must reflect: route 1 instead of 0.
    engine.setModel(ModelState::Ready{});
    engine.updateSettings([](EngineSettings &s) { s.recordingsFolder = QUrl::fromLocalFile(QStringLiteral("/tmp")); });

    m_app->windows().open(AppWindows::mainWindow);
    QVERIFY(main->rootObject());
    QCOMPARE(main->rootObject()->property("route").toInt(), 1); // main
    // The window keeps the size the user gave it.
    QCOMPARE(main->size(), QSize(1000, 700));
}

void TestApplication::titlePromptWindow()
{
    // Scenario titlePending gives the title prompt something to show.
    m_app = makeApp(launch({"-TLOScenario", "titlePending"}));
    AppWindow *prompt = m_app->windows().window(AppWindows::titlePromptWindow);

    m_app->windows().open(AppWindows::titlePromptWindow);
    QVERIFY(QTest::qWaitForWindowExposed(prompt));
    QCOMPARE(prompt->title(), QStringLiteral("Título da tavrine"));
    QVERIFY(prompt->rootObject());
    QCOMPARE(prompt->rootObject()->objectName(), QStringLiteral("tlo.titlePrompt"));
    // The window takes its content's size, cannot be resized, and opens centred.
    const QSize size(qCeil(prompt->rootObject()->width()), qCeil(prompt->rootObject()->height()));
    // qCeil rounds a fractional content size up (419.5 becomes 420). Equal size, minimum and
    // maximum mean the window cannot be resized.
    QCOMPARE(prompt->size(), size);
    QCOMPARE(prompt->minimumSize(), size);
    QCOMPARE(prompt->maximumSize(), size);
    // Centre of the available area of the prompt's own screen. The 2-pixel Manhattan tolerance
    // absorbs half-pixel rounding of odd sizes, and the message prints the actual centre on
    // failure.
    const QPoint centre = prompt->screen()->availableGeometry().center();
    QVERIFY2(
        (prompt->geometry().center() - centre).manhattanLength() <= 2,
        qPrintable(QStringLiteral("%1,%2").arg(prompt->geometry().center().x()).arg(prompt->geometry().center().y())));

    // The content's size decides the window's, also when it changes.
    prompt->rootObject()->setHeight(300);
    // The window follows a content height change immediately; the width stays the same.
    QCOMPARE(prompt->size(), QSize(size.width(), 300));
    QCOMPARE(prompt->maximumSize(), QSize(size.width(), 300));

    m_app->windows().dismiss(AppWindows::titlePromptWindow);
    QVERIFY(!prompt->isVisible());
    // Both windows are dismissed now, so none counts as visible.
    QVERIFY(!m_app->windows().hasVisibleWindows());

    // An identifier that names no window opens nothing.
    m_app->windows().open(QStringLiteral("settings"));
    // Opening an unknown identifier neither fails nor opens anything.
    QVERIFY(!m_app->windows().hasVisibleWindows());
}

void TestApplication::closingTheLastWindowDoesNotQuit()
{
    m_app = makeApp(launch({"-TLOScenario", "idle"}));
    m_app->start();
    AppWindow *main = m_app->windows().window(AppWindows::mainWindow);
    QVERIFY(QTest::qWaitForWindowExposed(main));

    // Posted with zero delay so the close runs inside exec below; the second timer ends the loop
    // with 7 after 500 ms.
    QTimer::singleShot(0, main, [main] { main->close(); });
    QTimer::singleShot(500, qApp, [] { QCoreApplication::exit(7); });
    // Getting 7 means the loop kept running until the timer. A quit on closing the last window
    // would have returned 0.
    QCOMPARE(QCoreApplication::exec(), 7);
    QVERIFY(!main->isVisible());
}

void TestApplication::settingsCommand()
{
    m_app = makeApp(launch({"-TLOScenario", "idle"}));
    // Counts sectionChanged to tell a real change apart from setting the same section again.
    QSignalSpy changed(&m_app->context(), &AppContext::sectionChanged);
    AppWindow *main = m_app->windows().window(AppWindows::mainWindow);
    AppWindow *prompt = m_app->windows().window(AppWindows::titlePromptWindow);

    m_app->windows().open(AppWindows::mainWindow);
    QVERIFY(QTest::qWaitForWindowExposed(main));
    // Ctrl+comma is the settings command.
    QTest::keyClick(main, Qt::Key_Comma, Qt::ControlModifier);
    QCOMPARE(m_app->context().section(), MainSection::settings);
    QCOMPARE(changed.count(), 1);
    // Pressed again: already there, nothing changes.
    QTest::keyClick(main, Qt::Key_Comma, Qt::ControlModifier);
    QCOMPARE(changed.count(), 1);
    // Comma alone is not the command.
    m_app->context().setSection(MainSection::history);
    // A plain comma leaves the section on history, so the command needs the Control modifier.
    QTest::keyClick(main, Qt::Key_Comma);
    QCOMPARE(m_app->context().section(), MainSection::history);

    // From another window, with the main window closed: the section changes and the main
    // window stays closed until it is opened, then on that section.
    m_app->windows().dismiss(AppWindows::mainWindow);
    m_app->windows().open(AppWindows::titlePromptWindow);
    QVERIFY(QTest::qWaitForWindowExposed(prompt));
    // The command works from the title prompt too, because the section lives in the shared
    // context, not in a window.
    QTest::keyClick(prompt, Qt::Key_Comma, Qt::ControlModifier);
    QCOMPARE(m_app->context().section(), MainSection::settings);
    QVERIFY(!main->isVisible());
    m_app->windows().open(AppWindows::mainWindow);
    // Opening the main window keeps the section the command chose.
    QCOMPARE(m_app->context().section(), MainSection::settings);
}

void TestApplication::reopenOpensTheMainWindowOnlyWhenNoneIsVisible()
{
    m_app = makeApp(launch({"-TLOScenario", "idle"}));
    // reopen emits the delegate's reopenMainWindow only when no window is visible; the spy counts
    // those emissions.
    QSignalSpy posted(&m_app->delegate(), &AppDelegate::reopenMainWindow);
    AppWindow *main = m_app->windows().window(AppWindows::mainWindow);

    // Nothing is visible yet, so this call posts once and opens the main window.
    m_app->reopen();
    QCOMPARE(posted.count(), 1);
    QVERIFY(main->isVisible());

    // With a window visible: nothing is posted, nothing opens.
    m_app->reopen();
    QCOMPARE(posted.count(), 1);
    QVERIFY(!m_app->windows().window(AppWindows::titlePromptWindow)->isVisible());

    // Only the title prompt open: it counts as a visible window.
    m_app->windows().dismiss(AppWindows::mainWindow);
    m_app->windows().open(AppWindows::titlePromptWindow);
    // The title prompt alone counts as visible, so nothing is posted.
    m_app->reopen();
    QCOMPARE(posted.count(), 1);
    QVERIFY(!main->isVisible());

    // A minimised window is not visible: once per request.
    m_app->windows().dismiss(AppWindows::titlePromptWindow);
    // With both windows closed this posts (count 2) and opens main. Closing main and calling again
    // posts once more (count 3).
    m_app->reopen();
    m_app->windows().dismiss(AppWindows::mainWindow);
    m_app->reopen();
    QCOMPARE(posted.count(), 3);
    main->showMinimized();
    m_app->reopen();
    QCOMPARE(posted.count(), 4);
    // The reopen also restores the minimised window instead of leaving it minimised.
    QVERIFY(!(main->windowStates() & Qt::WindowMinimized));
}

void TestApplication::secondLaunchOpensTheMainWindow()
{
    m_app = makeApp(launch({"-TLOScenario", "idle"}));
    // This process claims the single instance first, so the launched copy finds an owner and sends
    // its request here.
    SingleInstance instance;
    QCOMPARE(instance.claim(), SingleInstance::Outcome::first);
    // reopenRequested is how a second launch reaches this application's reopen.
    connect(&instance, &SingleInstance::reopenRequested, m_app.get(), &TavrineLoApp::reopen);
    AppWindow *main = m_app->windows().window(AppWindows::mainWindow);
    QVERIFY(!main->isVisible());

    QProcess second;
    second.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    // Starts the built application binary with the same scenario and the inherited environment.
    second.start(QStringLiteral(TAVRINE_APP_BINARY), {QStringLiteral("-TLOScenario"), QStringLiteral("idle")});
    QVERIFY(second.waitForStarted());
    // Waits up to 15 s for the second copy to end. It must exit normally with code 0 and print
    // nothing.
    QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 15000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(second.readAllStandardOutput(), QByteArray());
    // The request arrives through the event loop, so QTRY waits for the main window to show.
    QTRY_VERIFY(main->isVisible());
}

void TestApplication::menuOpensAndQuits()
{
    m_app = makeApp(launch({"-TLOScenario", "idle"}));
    // The menu exists and is filled in before any window opens.
    const QList<QAction *> actions = m_app->menuBar().menu().actions();
    // Five entries: a disabled status line, a separator, open, a separator, quit.
    QCOMPARE(actions.size(), 5);
    QCOMPARE(actions[0]->text(), QStringLiteral("Tavrine Lo: tudo em dia"));
    QVERIFY(!actions[0]->isEnabled());
    QVERIFY(actions[1]->isSeparator());
    QCOMPARE(actions[2]->text(), QStringLiteral("Abrir Tavrine Lo"));
    QCOMPARE(actions[2]->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    QVERIFY(actions[3]->isSeparator());
    QCOMPARE(actions[4]->text(), QStringLiteral("Sair do Tavrine Lo"));
    QCOMPARE(actions[4]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));

    // Triggering the open entry shows the main window.
    actions[2]->trigger();
    QVERIFY(m_app->windows().window(AppWindows::mainWindow)->isVisible());

    QSignalSpy aboutToQuit(qApp, &QCoreApplication::aboutToQuit);
    // Quit is triggered from inside exec. The 5-second timer only keeps the test from hanging, so
    // exec must return 0 from the quit, not 9.
    QTimer::singleShot(0, actions[4], &QAction::trigger);
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(9); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(aboutToQuit.count(), 1);
}

} // namespace tavrine::test

// QTEST_MAIN provides a GUI application, which windows and key clicks need.
QTEST_MAIN(tavrine::test::TestApplication)
#include "tst_application.moc"
