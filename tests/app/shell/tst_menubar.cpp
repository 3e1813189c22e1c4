#include "App/AppDelegate.h"
#include "App/AppWindows.h"
#include "App/EngineProvider.h"
#include "App/TavrineLoApp.h"
#include "Components/TLOIconShapes.h"
#include "Context/AppContext.h"
#include "MenuBar/MenuBarController.h"
#include "Presentation/TitlePromptRouter.h"
#include "Theme/ThemeToken.h"

#include "support/EngineRig.h"
#include "support/RecordingFixtures.h"
#include "ShellTesting.h"
#include "support/TempHome.h"
#include "TavrineQmlPlugins.h"
#include "support/TestEngine.h"
#include "support/screen/RecordingFakes.h"

#include <QAction>
#include <QPainter>
#include <QQuickItem>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QtTest>

using namespace tavrine;

namespace tavrine::test {

namespace {

const QString program = QStringLiteral("TavrineLo");
const QString separator = QStringLiteral("—");

QStringList launch(std::initializer_list<const char *> arguments)
{
    return launchArguments(program, arguments);
}

// The engine states the menu and the icon are read from.
enum class State {
    idle,         // nothing to do
    working,      // a recording is being transcribed
    attention,    // a recording waits for the user, none for its title
    titlePending, // a recording waits for its title
};

QList<Recording> recordingsIn(State state)
{
    switch (state) {
    case State::idle:
        return {};
    case State::working:
        return {recording(TitleState::Provided{QStringLiteral("AULA")}, TranscriptionState::Transcribing{0.4},
                          SubmissionState::Waiting{})};
    case State::attention:
        return {recording(TitleState::Provided{QStringLiteral("AULA")}, TranscriptionState::Done{},
                          SubmissionState::NeedsAttention{AttentionReason::TooLarge{}})};
    case State::titlePending:
        return {recording(TitleState::Pending{}, TranscriptionState::Done{}, SubmissionState::Waiting{})};
    }
    return {};
}

// A menu as lines: the text, "—" for a separator, in parentheses when it cannot be chosen,
// followed by its shortcut in brackets.
QString line(const QString &text, bool separatorRow, bool enabled, const QKeySequence &shortcut)
{
    if (separatorRow)
        return separator;
    QString out = enabled ? text : QStringLiteral("(%1)").arg(text);
    if (!shortcut.isEmpty())
        out += QStringLiteral(" [%1]").arg(shortcut.toString());
    return out;
}

QStringList lines(const QList<MenuBarRow> &rows)
{
    QStringList out;
    for (const MenuBarRow &row : rows)
        out << line(row.text, row.kind == MenuBarRow::Kind::separator, row.kind == MenuBarRow::Kind::item, row.shortcut);
    return out;
}

QStringList lines(const QMenu &menu)
{
    QStringList out;
    for (const QAction *action : menu.actions())
        out << line(action->text(), action->isSeparator(), action->isEnabled(), action->shortcut());
    return out;
}

QAction *actionNamed(const QMenu &menu, const QString &text)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

QImage pixels(const QIcon &icon)
{
    return icon.pixmap(QSize(22, 22)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The menu-bar item alone, around an engine whose state the test sets, with recording fakes
// for the windows and quitting, in an installation the test declares complete or not.
struct Item {
    explicit Item(bool tray, bool incompleteInstallation = false)
        : incomplete(incompleteInstallation), context(AppContext::Services{
                                                  .engine = &engine,
                                                  .router = &router,
                                                  .announcer = &announcer,
                                                  .clipboard = &clipboard,
                                                  .fileChooser = &fileChooser,
                                                  .windows = &windows,
                                                  .notifier = &notifier,
                                                  .quit = [this] { ++quits; },
                                                  .isUITestRun = false,
                                              }),
          controller(
              context, [this] { return incomplete; }, tray)
    {
    }

    bool incomplete;
    TestEngine engine{day(u"2025-03-09")};
    TitlePromptRouter router;
    RecordingAnnouncer announcer;
    RecordingClipboard clipboard;
    RecordingFileChooser fileChooser;
    RecordingWindowOpener windows;
    RecordingTitleNotifier notifier;
    int quits = 0;
    AppContext context;
    MenuBarController controller;
};

} // namespace

// The menu-bar item: its menu as data and as drawn, its label and icon per status, what it
// opens at start and on reopen, and its commands, with and without a tray (no tray host runs
// offscreen: a test says whether the item has one).
class TestMenuBar : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void menuRows_data();
    void menuRows();
    void installationIsReadEachTimeTheMenuOpens();
    void labelAndIcon_data();
    void labelAndIcon();
    void withoutTrayNothingIsDrawn();
    void commands();
    void titlePromptCoordination_data();
    void titlePromptCoordination();

    void startupOpening_data();
    void startupOpening();
    void reopenOpensTheMainWindow();
    void menuOpensWindows();
    void quitStopsTheLiveEngineOnce();

    void screenshots();

private:
    std::unique_ptr<TempHome> m_home;
};

void TestMenuBar::initTestCase()
{
    m_home = std::make_unique<TempHome>();
    QVERIFY(qEnvironmentVariableIsSet("XCTestConfigurationFilePath"));
}

void TestMenuBar::menuRows_data()
{
    QTest::addColumn<State>("state");
    QTest::addColumn<bool>("incomplete");
    QTest::addColumn<QStringList>("rows");

    const QString open = QStringLiteral("Abrir Tavrine Lo [Ctrl+O]");
    const QString quit = QStringLiteral("Sair do Tavrine Lo [Ctrl+Q]");
    const QString askTitle = QStringLiteral("Informar título…");
    QTest::newRow("idle") << State::idle << false
                          << QStringList{QStringLiteral("(Tavrine Lo: tudo em dia)"), separator, open, separator, quit};
    QTest::newRow("working") << State::working << false
                             << QStringList{QStringLiteral("(Tavrine Lo: trabalhando)"), separator, open, separator,
                                            quit};
    QTest::newRow("attention, no title pending")
        << State::attention << false
        << QStringList{QStringLiteral("(Tavrine Lo: precisa de atenção)"), separator, open, separator, quit};
    QTest::newRow("title pending")
        << State::titlePending << false
        << QStringList{QStringLiteral("(Tavrine Lo: precisa de atenção)"), separator, askTitle, open, separator, quit};
    // Only the first row differs in an incomplete installation.
    QTest::newRow("incomplete, idle") << State::idle << true
                                      << QStringList{QStringLiteral("(Instalação incompleta)"), separator, open,
                                                     separator, quit};
    QTest::newRow("incomplete, title pending")
        << State::titlePending << true
        << QStringList{QStringLiteral("(Instalação incompleta)"), separator, askTitle, open, separator, quit};
}

void TestMenuBar::menuRows()
{
    QFETCH(State, state);
    QFETCH(bool, incomplete);
    QFETCH(QStringList, rows);

    // The state is reached from another one: the menu follows the engine's changes.
    Item item(true, incomplete);
    item.engine.setRecordings(recordingsIn(state == State::titlePending ? State::working : State::titlePending));
    item.engine.setRecordings(recordingsIn(state));

    QCOMPARE(lines(item.controller.menuRows()), rows);
    // The menu as drawn, already rebuilt and again as it is about to show.
    QCOMPARE(lines(item.controller.menu()), rows);
    emit item.controller.menu().aboutToShow();
    QCOMPARE(lines(item.controller.menu()), rows);
}

void TestMenuBar::installationIsReadEachTimeTheMenuOpens()
{
    // The item asks as its menu opens, not as the engine changes.
    Item item(true);
    QCOMPARE(item.controller.menu().actions().first()->text(), QStringLiteral("Tavrine Lo: tudo em dia"));
    item.incomplete = true;
    item.engine.setRecordings(recordingsIn(State::working));
    item.engine.setRecordings({});
    QCOMPARE(item.controller.menu().actions().first()->text(), QStringLiteral("Tavrine Lo: tudo em dia"));
    emit item.controller.menu().aboutToShow();
    QCOMPARE(item.controller.menu().actions().first()->text(), QStringLiteral("Instalação incompleta"));

    // The application answers from its launch arguments and the environment as they are then.
    {
        const QStringList arguments = launch({});
        TavrineLoApp app(arguments, EngineProvider::makeEngine(arguments), true);
        QMenu &menu = app.menuBar().menu();
        QCOMPARE(menu.actions().first()->text(), QStringLiteral("Tavrine Lo: tudo em dia"));
        {
            // Without the test host the tools are looked for beside this test's executable,
            // where there are none: the installation is incomplete from the next opening on.
            const TestHost host(false);
            QCOMPARE(menu.actions().first()->text(), QStringLiteral("Tavrine Lo: tudo em dia"));
            emit menu.aboutToShow();
            QCOMPARE(menu.actions().first()->text(), QStringLiteral("Instalação incompleta"));
            // The tray still shows the status of the engine that runs.
            QCOMPARE(app.menuBar().tray()->toolTip(), QStringLiteral("Tavrine Lo: tudo em dia"));
        }
        emit menu.aboutToShow();
        QCOMPARE(menu.actions().first()->text(), QStringLiteral("Tavrine Lo: tudo em dia"));
    }

    // Forced by the launch arguments.
    const QStringList forced = launch({"-TLOIncompleteInstall", "YES"});
    TavrineLoApp forcedApp(forced, EngineProvider::makeEngine(forced), true);
    QCOMPARE(forcedApp.menuBar().menu().actions().first()->text(), QStringLiteral("Instalação incompleta"));
}

void TestMenuBar::labelAndIcon_data()
{
    QTest::addColumn<State>("state");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<ThemeToken>("colour");

    QTest::newRow("idle") << State::idle << QStringLiteral("Tavrine Lo: tudo em dia") << QStringLiteral("mic")
                          << ThemeToken::accent;
    QTest::newRow("working") << State::working << QStringLiteral("Tavrine Lo: trabalhando")
                             << QStringLiteral("waveform") << ThemeToken::accent;
    QTest::newRow("attention") << State::attention << QStringLiteral("Tavrine Lo: precisa de atenção")
                               << QStringLiteral("exclamationmark.circle.fill") << ThemeToken::danger;
    QTest::newRow("title pending") << State::titlePending << QStringLiteral("Tavrine Lo: precisa de atenção")
                                   << QStringLiteral("exclamationmark.circle.fill") << ThemeToken::danger;
}

void TestMenuBar::labelAndIcon()
{
    QFETCH(State, state);
    QFETCH(QString, label);
    QFETCH(QString, symbol);
    QFETCH(ThemeToken, colour);

    // From a status other than the row's, so the change is what redraws the icon.
    Item item(true);
    item.engine.setRecordings(recordingsIn(state == State::working ? State::attention : State::working));
    const QImage before = pixels(item.controller.tray()->icon());
    item.engine.setRecordings(recordingsIn(state));

    QCOMPARE(item.controller.label(), label);
    QCOMPARE(item.controller.symbolName(), symbol);
    QSystemTrayIcon *tray = item.controller.tray();
    QVERIFY(tray);
    QCOMPARE(tray->toolTip(), label);
    const QImage expected = pixels(TLOIconShapes::trayIcon(symbol, color(colour)));
    QVERIFY(!expected.isNull());
    QCOMPARE(pixels(tray->icon()), expected);
    QCOMPARE(pixels(item.controller.icon()), expected);
    QVERIFY(pixels(tray->icon()) != before);
}

void TestMenuBar::withoutTrayNothingIsDrawn()
{
    Item item(false);
    QVERIFY(!item.controller.hasTray());
    QVERIFY(!item.controller.tray());
    // The menu and the status are there all the same.
    item.engine.setRecordings(recordingsIn(State::titlePending));
    QCOMPARE(item.controller.symbolName(), QStringLiteral("exclamationmark.circle.fill"));
    QVERIFY(actionNamed(item.controller.menu(), QStringLiteral("Informar título…")));
}

void TestMenuBar::commands()
{
    Item item(true);
    item.engine.setRecordings(recordingsIn(State::titlePending));
    QMenu &menu = item.controller.menu();

    actionNamed(menu, QStringLiteral("Informar título…"))->trigger();
    actionNamed(menu, QStringLiteral("Abrir Tavrine Lo"))->trigger();
    QCOMPARE(item.windows.opened, (QStringList{QStringLiteral("title-prompt"), QStringLiteral("main")}));
    QCOMPARE(item.quits, 0);

    // The status row does nothing, even when triggered.
    menu.actions().first()->trigger();
    QCOMPARE(item.windows.opened.size(), 2);

    // Quitting while the engine changes under it: the rebuilt menu keeps the triggered action
    // alive until the trigger is over.
    QAction *quit = actionNamed(menu, QStringLiteral("Sair do Tavrine Lo"));
    connect(quit, &QAction::triggered, &item.engine, [&item] { item.engine.setRecordings({}); });
    QPointer<QAction> guard(quit);
    quit->trigger();
    QCOMPARE(item.quits, 1);
    QVERIFY(!actionNamed(menu, QStringLiteral("Informar título…")));
    QTRY_VERIFY(!guard);
}

void TestMenuBar::titlePromptCoordination_data()
{
    QTest::addColumn<bool>("tray");
    QTest::addColumn<QStringList>("openedAtStart");
    const QString prompt = QStringLiteral("title-prompt");
    QTest::newRow("tray") << true << QStringList{prompt};
    // Without a tray the main window opens too, before the prompt, which then has the focus.
    QTest::newRow("no tray") << false << QStringList{QStringLiteral("main"), prompt};
}

void TestMenuBar::titlePromptCoordination()
{
    QFETCH(bool, tray);
    QFETCH(QStringList, openedAtStart);

    // The item runs the coordination whether or not it is drawn, from its start on.
    Item item(tray);
    item.engine.setModel(ModelState::Ready{});
    item.engine.updateSettings(
        [](EngineSettings &s) { s.recordingsFolder = QUrl::fromLocalFile(QStringLiteral("/tmp")); });
    const QList<Recording> waiting = recordingsIn(State::titlePending);
    item.engine.setRecordings(waiting);
    QVERIFY(item.windows.opened.isEmpty());

    item.controller.start();
    QCOMPARE(item.windows.opened, openedAtStart);
    QCOMPARE(item.notifier.notified, QList<QUuid>{waiting.first().id});

    // A later recording waiting for its title is asked for as it comes.
    item.engine.setRecordings({});
    const QList<Recording> next = recordingsIn(State::titlePending);
    item.engine.setRecordings(next);
    QCOMPARE(item.windows.opened, openedAtStart + QStringList{QStringLiteral("title-prompt")});
    QCOMPARE(item.notifier.notified, (QList<QUuid>{waiting.first().id, next.first().id}));
}

void TestMenuBar::startupOpening_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("tray");
    QTest::addColumn<bool>("opensMain");
    QTest::addColumn<bool>("opensPrompt");

    // The simulated engine's welcome scenario: no recordings folder chosen.
    QTest::newRow("first launch, tray") << launch({}) << true << true << false;
    QTest::newRow("first launch, no tray") << launch({}) << false << true << false;
    QTest::newRow("setup complete, tray") << launch({"-TLOScenario", "idle"}) << true << false << false;
    // Without a tray the main window is the only way into the application.
    QTest::newRow("setup complete, no tray") << launch({"-TLOScenario", "idle"}) << false << true << false;
    // A recording waiting for its title at launch: the title prompt asks for it.
    QTest::newRow("title waiting, tray") << launch({"-TLOScenario", "titlePending"}) << true << false << true;
}

void TestMenuBar::startupOpening()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, tray);
    QFETCH(bool, opensMain);
    QFETCH(bool, opensPrompt);

    TavrineLoApp app(arguments, EngineProvider::makeEngine(arguments), tray);
    QCOMPARE(app.menuBar().hasTray(), tray);
    AppWindow *main = app.windows().window(AppWindows::mainWindow);
    QVERIFY(!app.windows().hasVisibleWindows());

    app.start();
    QCOMPARE(main->isVisible(), opensMain);
    AppWindow *prompt = app.windows().window(AppWindows::titlePromptWindow);
    QCOMPARE(prompt->isVisible(), opensPrompt);

    // Once per launch: a later call opens nothing again.
    app.windows().dismiss(AppWindows::mainWindow);
    app.windows().dismiss(AppWindows::titlePromptWindow);
    app.start();
    QVERIFY(!app.windows().hasVisibleWindows());
}

void TestMenuBar::reopenOpensTheMainWindow()
{
    const QStringList arguments = launch({"-TLOScenario", "idle"});
    TavrineLoApp app(arguments, EngineProvider::makeEngine(arguments), true);
    app.start();
    AppWindow *main = app.windows().window(AppWindows::mainWindow);
    QVERIFY(!main->isVisible());

    // A later launch hands over a reopen; with no window visible, the main window opens.
    app.reopen();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    // The delegate's request reaches the item whoever posts it.
    app.windows().dismiss(AppWindows::mainWindow);
    emit app.delegate().reopenMainWindow();
    QVERIFY(main->isVisible());
}

void TestMenuBar::menuOpensWindows()
{
    const QStringList arguments = launch({"-TLOScenario", "titlePending"});
    TavrineLoApp app(arguments, EngineProvider::makeEngine(arguments), true);
    QMenu &menu = app.menuBar().menu();
    AppWindow *prompt = app.windows().window(AppWindows::titlePromptWindow);
    AppWindow *main = app.windows().window(AppWindows::mainWindow);

    emit menu.aboutToShow();
    QAction *askTitle = actionNamed(menu, QStringLiteral("Informar título…"));
    QVERIFY(askTitle);
    askTitle->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(prompt));
    QCOMPARE(prompt->rootObject()->objectName(), QStringLiteral("tlo.titlePrompt"));

    actionNamed(menu, QStringLiteral("Abrir Tavrine Lo"))->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    // Opening brings the window to the front and asks for the focus.
    QTRY_COMPARE(QGuiApplication::focusWindow(), static_cast<QWindow *>(main));
}

void TestMenuBar::quitStopsTheLiveEngineOnce()
{
    EngineRig rig;
    LiveEngine &engine = rig.open();
    engine.start();
    QVERIFY(engine.isStarted());
    QCOMPARE(rig.network->starts, 1);

    // The application leaves a live engine undestroyed when it goes (the process ends then);
    // the test keeps a pointer to look at it afterwards.
    const QStringList arguments = launch({});
    auto app = std::make_unique<TavrineLoApp>(arguments, std::move(rig.engine), true);
    QVERIFY(EngineProvider::isLive(app->engine()));
    QAction *quit = actionNamed(app->menuBar().menu(), QStringLiteral("Sair do Tavrine Lo"));
    QVERIFY(quit);

    QSignalSpy aboutToQuit(qApp, &QCoreApplication::aboutToQuit);
    QTimer::singleShot(0, quit, &QAction::trigger);
    QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(9); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(aboutToQuit.count(), 1);
    QVERIFY(!engine.isStarted());
    QCOMPARE(rig.network->stops, 1);

    // Going away stops nothing more.
    app.reset();
    QCOMPARE(rig.network->stops, 1);
}

// The menu as drawn, and the tray's three icons at two sizes on a dark and a light panel, for
// a look.
void TestMenuBar::screenshots()
{
    const QString build = qEnvironmentVariable("TAVRINE_BUILD_DIR");
    const QString folder = (build.isEmpty() ? QDir::currentPath() : build) + QStringLiteral("/screenshots");
    QVERIFY(QDir().mkpath(folder));

    Item item(true);
    item.engine.setRecordings(recordingsIn(State::titlePending));
    QMenu &menu = item.controller.menu();
    menu.popup(QPoint(0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QVERIFY(menu.grab().save(folder + QStringLiteral("/menubar-menu-titlepending.png")));
    menu.hide();

    const QList<State> states{State::idle, State::working, State::attention};
    QImage strip(4 + 72 * int(states.size()), 2 * 76, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&strip);
    for (int panel = 0; panel < 2; ++panel) {
        painter.fillRect(QRect(0, panel * 76, strip.width(), 76), panel == 0 ? QColor(0x2B2B2B) : QColor(0xF2F2F2));
        for (qsizetype i = 0; i < states.size(); ++i) {
            item.engine.setRecordings(recordingsIn(states[i]));
            const QIcon icon = item.controller.tray()->icon();
            const int x = 4 + 72 * int(i);
            painter.drawPixmap(x, panel * 76 + 6, icon.pixmap(QSize(64, 64)));
            painter.drawPixmap(x + 44, panel * 76 + 50, icon.pixmap(QSize(22, 22)));
        }
    }
    painter.end();
    QVERIFY(strip.save(folder + QStringLiteral("/menubar-tray-icons.png")));
}

} // namespace tavrine::test

QTEST_MAIN(tavrine::test::TestMenuBar)
#include "tst_menubar.moc"
