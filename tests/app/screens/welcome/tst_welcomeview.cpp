/*
 * Drives the welcome screen loaded from QML through a screen harness, against either the simulated
 * engine replaying a scripted welcome scenario or a TestEngine whose settings and model each test
 * sets. Tests find items by objectName, press keys and click, then read what is shown, what the
 * engine recorded, the file chooser's requests and the root's finished signal. They cover the
 * whole flow to its end, the folder choice through a recording chooser and through the real
 * desktop dialog, the model step's rows per state, keyboard defaults and focus, and the column's
 * geometry at several window sizes. Each test gets a fresh temporary home through init and
 * cleanup.
 */
#include "App/DesktopFileChooser.h"
#include "Engine/MockEngine.h"
#include "Presentation/ModelGuidance.h"
#include "Welcome/WelcomeModel.h"

#include "support/TempHome.h"
#include "support/TestEngine.h"
#include "support/screen/FileDialogDriver.h"
#include "support/screen/ScreenHarness.h"
#include "support/screen/ScreenTestMain.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDir>
#include <QFileDialog>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStandardPaths>

namespace tavrine::test {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QUrl someFolder = QUrl::fromLocalFile(u"/home/ana/Gravações"_s);
// The window size most tests load the view at; layout tests pass their own.
const QSize windowSize(900, 620);

// The item's own bounds in scene coordinates, so positions of items in different parents can be
// compared.
QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The objectName of what assistive technologies read as focused in the window ("" for none).
QString focusedName(ScreenHarness &harness)
{
    // Goes through the accessibility interface of the view's window, so the result is what screen
    // readers see rather than Qt Quick's activeFocusItem.
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&harness.view());
    QAccessibleInterface *focused = window ? window->focusChild() : nullptr;
    return focused && focused->object() ? focused->object()->objectName() : QString();
}

} // namespace

// The welcome screen against the simulated engine and a test engine: the step counter, each
// step's content and keys, the scripted download carrying the flow to its end, and the layout
// of the column.
class TestWelcomeView : public QObject {
    Q_OBJECT

private slots:
    // A fresh home per test, so folders created by one test (such as the videos folder) never
    // affect the next.
    void init() { m_home = std::make_unique<TempHome>(); }
    void cleanup() { m_home.reset(); }

    void wholeFlowWithTheSimulatedEngine();
    void folderStepStraightToFinishWhenTheModelIsReady();
    void otherFolderThroughTheDialog();
    void otherFolderDialogOpensOverTheWindowAndCancels();
    void modelStepRows_data();
    void modelStepRows();
    void failureGuidanceAboveRetry_data();
    void failureGuidanceAboveRetry();
    void finishByReturnInAScriptedRun();
    void keysOnTheFolderStep_data();
    void keysOnTheFolderStep();
    void focusFollowsEachStep();
    void finishStepFocusAndKeys();
    void columnWidthAndCentring_data();
    void columnWidthAndCentring();
    void tallContentScrolls();

private:
    std::unique_ptr<TempHome> m_home;
    const LocalDay m_today = *LocalDay::fromComponents(2026, 3, 14);
};

void TestWelcomeView::wholeFlowWithTheSimulatedEngine()
{
    // The simulated engine plays the scripted welcome scenario on its own, which the full flow
    // needs to reach finish without manual state changes.
    const auto engine = ScreenHarness::simulatedEngine(MockScenario::welcome, m_today, 5ms);
    ScreenHarness harness(*engine);
    QVERIFY(harness.load(u"Tavrine.Welcome"_s, u"WelcomeView"_s, {}, windowSize));
    QSignalSpy finished(harness.root(), SIGNAL(finished()));
    // Captured at the start so the switch can be shown not to write anything to the engine.
    const bool storedLaunchAtLogin = engine->settings().launchAtLogin;

    QCOMPARE(harness.text(u"tlo.welcome.stepCounter"_s), u"Passo 1 de 3"_s);
    QVERIFY(harness.isShown(u"tlo.welcome.folderStep"_s));
    QCOMPARE(harness.text(u"tlo.welcome.useMovies"_s), u"Usar a pasta Vídeos"_s);
    harness.saveScreenshot(u"welcome-folder"_s);

    // Return uses the videos folder, created in the (temporary) home when missing.
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    QVERIFY(videos.startsWith(m_home->path()));
    // Removed first so the Return press is seen to create it.
    QVERIFY(QDir(videos).removeRecursively());
    harness.pressKey(Qt::Key_Return);
    QVERIFY(QDir(videos).exists());
    QCOMPARE(engine->settings().recordingsFolder, QUrl::fromLocalFile(videos));
    QCOMPARE(harness.text(u"tlo.welcome.stepCounter"_s), u"Passo 3 de 3"_s);
    QVERIFY(harness.isShown(u"tlo.welcome.modelStep"_s));
    QCOMPARE(harness.text(u"tlo.model.download"_s), u"Baixar agora"_s);

    // Every report of the scripted download, as the screen shows it when the report arrives.
    struct Seen {
        QString kind;
        bool buttonShown;
        QString byteText;
    };
    QList<Seen> seen;
    // The view is the connection's context object, so the lambda is disconnected when the view
    // goes away.
    connect(engine.get(), &TavrineEngine::modelChanged, &harness.view(), [&] {
        seen.append({engine->model().kind(), harness.isShown(u"tlo.model.download"_s),
                     harness.isShown(u"tlo.model.progress"_s) ? harness.text(u"tlo.model.progress"_s) : QString()});
    });

    QVERIFY(harness.click(u"tlo.model.download"_s));
    QTRY_VERIFY(harness.isShown(u"tlo.welcome.finishStep"_s));
    QVERIFY(!harness.isShown(u"tlo.welcome.stepCounter"_s));

    // Twelve reports: ten downloading, then verifying, then ready. The first shows 10% and 57,4
    // MB, the fifth 50% and the tenth 100%, all of 574 MB.
    QCOMPARE(seen.size(), 12);
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(seen[i].kind, u"downloading"_s);
        // The download button stays hidden for every downloading report, so a second download
        // cannot be started mid-way.
        QVERIFY2(!seen[i].buttonShown, qPrintable(u"report %1"_s.arg(i)));
    }
    QCOMPARE(seen[0].byteText, u"10% · 57,4 MB de 574 MB"_s);
    QCOMPARE(seen[4].byteText, u"50% · 287 MB de 574 MB"_s);
    QCOMPARE(seen[9].byteText, u"100% · 574 MB de 574 MB"_s);
    QCOMPARE(seen[10].kind, u"verifying"_s);
    QVERIFY(!seen[10].buttonShown);
    QCOMPARE(seen[11].kind, u"ready"_s);

    // The finish step, reached by the flow.
    QVERIFY(harness.find(u"tlo.welcome.launchAtLogin"_s)->property("checked").toBool());
    harness.saveScreenshot(u"welcome-finish"_s);

    // The switch moves the flow's choice only; "Começar" hands it over.
    QVERIFY(harness.click(u"tlo.welcome.launchAtLogin"_s));
    QVERIFY(!harness.find(u"tlo.welcome.launchAtLogin"_s)->property("checked").toBool());
    QCOMPARE(engine->settings().launchAtLogin, storedLaunchAtLogin);
    QCOMPARE(finished.count(), 0);

    QVERIFY(harness.click(u"tlo.welcome.start"_s));
    QCOMPARE(engine->settings().launchAtLogin, false);
    // An ordinary run, so start asks for notification authorization once.
    QCOMPARE(harness.notifier.authorizationRequests, 1);
    QCOMPARE(finished.count(), 1);
}

void TestWelcomeView::folderStepStraightToFinishWhenTheModelIsReady()
{
    TestEngine engine(m_today);
    // A ready model with no folder: the flow starts on the folder step but choosing a folder skips
    // the model step.
    engine.setModel(ModelState::Ready{});
    ScreenHarness harness(engine);
    QVERIFY(harness.load(u"Tavrine.Welcome"_s, u"WelcomeView"_s, {}, windowSize));
    QCOMPARE(harness.text(u"tlo.welcome.stepCounter"_s), u"Passo 1 de 3"_s);

    harness.pressKey(Qt::Key_Return);
    QVERIFY(harness.isShown(u"tlo.welcome.finishStep"_s));
    QVERIFY(!harness.isShown(u"tlo.welcome.stepCounter"_s));
    // Without the counter the card follows the title at the column's spacing.
    const QQuickItem *title = harness.item(u"tlo.welcome.title"_s);
    const QQuickItem *card = harness.item(u"tlo.welcome.card"_s);
    // Polled because the layout settles after the counter is hidden; 24 is the column's spacing
    // between title and card.
    QTRY_COMPARE(sceneRect(card).top(), sceneRect(title).bottom() + 24);
}

void TestWelcomeView::otherFolderThroughTheDialog()
{
    TestEngine engine(m_today);
    ScreenHarness harness(engine);
    QVERIFY(harness.load(u"Tavrine.Welcome"_s, u"WelcomeView"_s, {}, windowSize));

    // A folder dialog over the window, starting in the home folder.
    QVERIFY(harness.click(u"tlo.welcome.chooseFolder"_s));
    // The harness's recording chooser records the request instead of opening a dialog.
    QCOMPARE(harness.fileChooser.requests.size(), 1);
    const RecordingFileChooser::Request &request = harness.fileChooser.requests.first();
    QCOMPARE(request.choice.kind, FileChoice::Kind::folder);
    QCOMPARE(request.choice.title, u"Escolher a pasta das gravações"_s);
    QCOMPARE(request.choice.startFolder, QUrl::fromLocalFile(QDir::homePath()));
    // The request names the view as its window, so the dialog is shown over it.
    QCOMPARE(request.window.data(), static_cast<QWindow *>(&harness.view()));

    // Cancelled (no answer), or ended without a folder: nothing changes.
    QVERIFY(harness.fileChooser.choose(QUrl()));
    QVERIFY(engine.calls.isEmpty());
    QVERIFY(harness.isShown(u"tlo.welcome.folderStep"_s));

    // A folder: the engine's recordings folder, and on to the model step.
    QVERIFY(harness.click(u"tlo.welcome.chooseFolder"_s));
    QVERIFY(harness.fileChooser.choose(someFolder));
    QCOMPARE(engine.settings().recordingsFolder, std::optional<QUrl>(someFolder));
    // Polled because the move to the model step may follow the answer after the event loop turns.
    QTRY_VERIFY(harness.isShown(u"tlo.welcome.modelStep"_s));
}

void TestWelcomeView::otherFolderDialogOpensOverTheWindowAndCancels()
{
    // The application's own chooser, shown for real: Qt's widget dialog on the test platform.
    TestEngine engine(m_today);
    DesktopFileChooser chooser;
    // false marks an ordinary run; the third argument replaces the recording chooser with the
    // application's real one.
    ScreenHarness harness(engine, false, &chooser);
    QVERIFY(harness.load(u"Tavrine.Welcome"_s, u"WelcomeView"_s, {}, windowSize));

    QVERIFY(harness.click(u"tlo.welcome.chooseFolder"_s));
    FileDialogDriver dialog;
    QVERIFY(dialog.dialog());
    QVERIFY(QTest::qWaitForWindowExposed(dialog.dialog()));
    // Parented to the view's window and application-modal, so it stays over the welcome screen and
    // blocks it until closed.
    QCOMPARE(dialog.dialog()->windowHandle()->transientParent(), static_cast<QWindow *>(&harness.view()));
    QCOMPARE(QGuiApplication::modalWindow(), dialog.dialog()->windowHandle());
    QCOMPARE(dialog.dialog()->fileMode(), QFileDialog::Directory);
    QCOMPARE(dialog.dialog()->windowTitle(), u"Escolher a pasta das gravações"_s);
    QVERIFY(dialog.dialog()->nameFilters().isEmpty());
    QVERIFY(!dialog.showsFileTypes());
    // Canonical paths are compared so a symbolic link in the home path does not cause a mismatch.
    QCOMPARE(dialog.dialog()->directory().canonicalPath(), QDir(QDir::homePath()).canonicalPath());
    dialog.saveScreenshot(u"welcome-folder-dialog"_s);

    // "Cancelar" chooses nothing; the step stays.
    QCOMPARE(dialog.cancelButton()->text(), u"Cancelar"_s);
    QVERIFY(dialog.clickCancel());
    QVERIFY(engine.calls.isEmpty());
    QVERIFY(harness.isShown(u"tlo.welcome.folderStep"_s));
}

void TestWelcomeView::modelStepRows_data()
{
    QTest::addColumn<ModelState>("state");
    QTest::addColumn<bool>("barShown");
    QTest::addColumn<bool>("barMoving");
    QTest::addColumn<qreal>("barFraction");
    QTest::addColumn<QString>("byteText");
    QTest::addColumn<bool>("verifyingShown");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("button");

    // Columns: whether the bar shows, whether it is indeterminate, its fraction, the byte line,
    // the verifying line, the message and the button title; an empty string means the item is
    // hidden.
    QTest::newRow("not downloaded") << ModelState(ModelState::NotDownloaded{}) << false << false << 0.0 << QString()
                                    << false << QString() << u"Baixar agora"_s;
    // The engine's first report: an empty bar and zero counts.
    QTest::newRow("first report") << ModelState(ModelState::Downloading{0, 0, 0}) << true << false << 0.0
                                  << u"0% · 0 bytes de 0 bytes"_s << false << QString() << QString();
    QTest::newRow("part way") << ModelState(ModelState::Downloading{0.37, 212395242, 574041195}) << true << false
                              << 0.37 << u"37% · 212,4 MB de 574 MB"_s << false << QString() << QString();
    // The bar caps 1.3 at 1.0, while the text reads 100%.
    QTest::newRow("past the end") << ModelState(ModelState::Downloading{1.3, 574041195, 574041195}) << true << false
                                  << 1.0 << u"100% · 574 MB de 574 MB"_s << false << QString() << QString();
    // While verifying the bar is indeterminate; its fraction reads 0.0.
    QTest::newRow("verifying") << ModelState(ModelState::Verifying{}) << true << true << 0.0 << QString() << true
                               << QString() << QString();
    // Ready by another way than this step's download: the message and no button.
    QTest::newRow("ready") << ModelState(ModelState::Ready{}) << false << false << 0.0 << QString() << false
                           << u"Reconhecimento de voz pronto."_s << QString();
}

void TestWelcomeView::modelStepRows()
{
    QFETCH(ModelState, state);
    QFETCH(bool, barShown);
    QFETCH(bool, barMoving);
    QFETCH(qreal, barFraction);
    QFETCH(QString, byteText);
    QFETCH(bool, verifyingShown);
    QFETCH(QString, message);
    QFETCH(QString, button);

    TestEngine engine(m_today);
    engine.setSettings(EngineSettings{.recordingsFolder = someFolder, .launchAtLogin = true, .serverURL = {}});
    // A folder and a failed model make the flow open on the model step; the row's state then
    // arrives as an engine change, which updates the content but not the step.
    engine.setModel(ModelState::Failed{ModelFailure::network});
    ScreenHarness harness(engine);
    QVERIFY(harness.load(u"Tavrine.Welcome"_s, u"WelcomeView"_s, {}, windowSize));
    // With a folder but no ready model the flow opens on the model step.
    QCOMPARE(harness.text(u"tlo.welcome.stepCounter"_s), u"Passo 3 de 3"_s);
    engine.setModel(state);

    QVERIFY(harness.isShown(u"tlo.welcome.modelStep"_s));
    QCOMPARE(harness.isShown(u"tlo.model.progressBar"_s), barShown);
    if (barShown) {
        QCOMPARE(harness.find(u"tlo.model.progressBar"_s)->property("indeterminate").toBool(), barMoving);
        QCOMPARE(harness.find(u"tlo.model.progressBar"_s)->property("fraction").toReal(), barFraction);
    }
    QCOMPARE(harness.isShown(u"tlo.model.progress"_s), !byteText.isEmpty());
    if (!byteText.isEmpty())
        QCOMPARE(harness.text(u"tlo.model.progress"_s), byteText);
    QCOMPARE(harness.isShown(u"verifyingText"_s), verifyingShown);
    QCOMPARE(harness.isShown(u"tlo.model.message"_s), !message.isEmpty());
    if (!message.isEmpty())
        QCOMPARE(harness.text(u"tlo.model.message"_s), message);
    QCOMPARE(harness.isShown(u"tlo.model.download"_s), !button.isEmpty());
    if (!button.isEmpty())
        QCOMPARE(harness.text(u"tlo.model.download"_s), button);

    if (QTest::currentDataTag() == "part way"_L1)
        harness.saveScreenshot(u"welcome-model-downloading"_s);

    // Return starts a download only while the button is there.
    harness.pressKey(Qt::Key_Return);
    // A press with no button shown must start no download, e.g. in the "ready" and "downloading"
    // rows.
    QCOMPARE(engine.calls.size(), button.isEmpty() ? 0 : 1);
}

void TestWelcomeView::failureGuidanceAboveRetry_data()
{
    QTest::addColumn<ModelFailure>("failure");
    for (const ModelFailure failure :
         {ModelFailure::insufficientDisk, ModelFailure::checksumMismatch, ModelFailure::network})
        QTest::addRow("%s", qPrintable(rawValue(failure))) << failure;
}

void TestWelcomeView::failureGuidanceAboveRetry()
{
    QFETCH(ModelFailure, failure);

    TestEngine engine(m_today);
    engine.setSettings(EngineSettings{.recordingsFolder = someFolder, .launchAtLogin = true, .serverURL = {}});
    engine.setModel(ModelState::Failed{failure});
    ScreenHarness harness(engine);
    QVERIFY(harness.load(u"Tavrine.Welcome"_s, u"WelcomeView"_s, {}, windowSize));

    QVERIFY(harness.isShown(u"tlo.model.message"_s));
    QCOMPARE(harness.text(u"tlo.model.message"_s), ModelGuidance::message(failure));
    QCOMPARE(harness.find(u"tlo.model.message"_s)->property("tone").toInt(), int(TLOStatusTone::attention));
    QCOMPARE(harness.text(u"tlo.model.download"_s), u"Tentar de novo"_s);
    const QRectF message = sceneRect(harness.item(u"tlo.model.message"_s));
    const QRectF retry = sceneRect(harness.item(u"tlo.model.download"_s));
    // A 14-pixel gap from the message's bottom to the retry's body, e.g. with the message ending
    // at 200 the retry item starts at 211.
    QCOMPARE(retry.top() + 3, message.bottom() + 14); // the body, inside the focus-ring margin
    if (failure == ModelFailure::network)
        harness.saveScreenshot(u"welcome-model-failed"_s);

    // "Tentar de novo" starts the same download again; the step stays while it fails.
    QVERIFY(harness.click(u"tlo.model.download"_s));
    QCOMPARE(engine.calls.size(), 1);
    QCOMPARE(engine.calls.first().command, u"downloadModel"_s);
    // Lets the download's continuation run; the test engine leaves the model failed, so the flow
    // stays on the model step.
    QCoreApplication::processEvents();
    QVERIFY(harness.isShown(u"tlo.welcome.modelStep"_s));
}

void TestWelcomeView::finishByReturnInAScriptedRun()
{
    TestEngine engine(m_today);
    // Stored launch at login is off while the flow's switch starts on.
    engine.setSettings(EngineSettings{.recordingsFolder = someFolder, .launchAtLogin = false, .serverURL = {}});
    engine.setModel(ModelState::Ready{});
    ScreenHarness harness(engine, /*isUITestRun=*/true);
    QVERIFY(harness.load(u"Tavrine.Welcome"_s, u"WelcomeView"_s, {}, windowSize));
    QSignalSpy finished(harness.root(), SIGNAL(finished()));
    QVERIFY(harness.isShown(u"tlo.welcome.finishStep"_s));
    QVERIFY(!harness.isShown(u"tlo.welcome.stepCounter"_s));
    QCOMPARE(harness.text(u"tlo.welcome.launchAtLogin"_s), u"Abrir o Tavrine Lo ao iniciar a sessão"_s);

    // Off and on again: nothing reaches the engine.
    QVERIFY(harness.click(u"tlo.welcome.launchAtLogin"_s));
    QVERIFY(harness.click(u"tlo.welcome.launchAtLogin"_s));
    // Switch clicks change only the flow's choice, so no call of any kind is recorded.
    QVERIFY(engine.calls.isEmpty());

    harness.pressKey(Qt::Key_Return);
    // Return on the finish step runs start, which writes the flow's true; the scripted run asks
    // for no authorization.
    QCOMPARE(engine.settings().launchAtLogin, true);
    QCOMPARE(harness.notifier.authorizationRequests, 0);
    QCOMPARE(finished.count(), 1);
}

void TestWelcomeView::keysOnTheFolderStep_data()
{
    QTest::addColumn<QString>("focus"); // the focused button, or "" for nothing focused
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("outcome"); // "videos", "dialog" or "nothing"

    const QString useMovies = u"tlo.welcome.useMovies"_s;
    const QString chooseFolder = u"tlo.welcome.chooseFolder"_s;
    // Three activation keys, each on each of the two buttons, plus two unfocused cases: eight
    // rows.
    for (const auto &[keyName, key] : {std::pair{"Return", Qt::Key_Return}, std::pair{"Enter", Qt::Key_Enter},
                                       std::pair{"Space", Qt::Key_Space}}) {
        QTest::addRow("%s on the videos button", keyName) << useMovies << key << u"videos"_s;
        QTest::addRow("%s on the other-folder button", keyName) << chooseFolder << key << u"dialog"_s;
    }
    // With nothing focused, Return still triggers the step's default (the videos folder) but Space
    // does nothing.
    QTest::newRow("Return, nothing focused") << QString() << Qt::Key_Return << u"videos"_s;
    QTest::newRow("Space, nothing focused") << QString() << Qt::Key_Space << u"nothing"_s;
}

void TestWelcomeView::keysOnTheFolderStep()
{
    QFETCH(QString, focus);
    QFETCH(Qt::Key, key);
    QFETCH(QString, outcome);

    TestEngine engine(m_today);
    // A ready model, so the "videos" outcome lands on the finish step rather than the model step.
    engine.setModel(ModelState::Ready{});
    ScreenHarness harness(engine);
    QVERIFY(harness.load(u"Tavrine.Welcome"_s, u"WelcomeView"_s, {}, windowSize));
    QVERIFY(harness.isShown(u"tlo.welcome.folderStep"_s));
    if (focus.isEmpty())
        harness.root()->forceActiveFocus();
    else
        QVERIFY(harness.focus(focus));

    harness.pressKey(key);
    QCOMPARE(harness.isShown(u"tlo.welcome.finishStep"_s), outcome == "videos"_L1);
    QCOMPARE(harness.isShown(u"tlo.welcome.folderStep"_s), outcome != "videos"_L1);
    // The "dialog" outcome is one chooser request and no step change.
    QCOMPARE(harness.fileChooser.requests.size(), outcome == "dialog"_L1 ? 1 : 0);
}

void TestWelcomeView::focusFollowsEachStep()
{
    TestEngine engine(m_today);
    // A not-downloaded model, so choosing the videos folder leads to the model step with a
    // download button.
    engine.setModel(ModelState::NotDownloaded{});
    ScreenHarness harness(engine);
    QVERIFY(harness.load(u"Tavrine.Welcome"_s, u"WelcomeView"_s, {}, windowSize));

    // Each step's default button has the focus as the step appears; after a key, with its ring.
    QTRY_COMPARE(focusedName(harness), u"tlo.welcome.useMovies"_s);
    harness.pressKey(Qt::Key_Return);
    QVERIFY(harness.isShown(u"tlo.welcome.modelStep"_s));
    QTRY_COMPARE(focusedName(harness), u"tlo.model.download"_s);
    // visualFocus is set only after keyboard use, so the earlier Return press makes the focus ring
    // show.
    QVERIFY(harness.item(u"tlo.model.download"_s)->property("visualFocus").toBool());

    // The button goes while the download runs, and takes the focus back when it fails.
    harness.pressKey(Qt::Key_Space);
    QCOMPARE(engine.calls.last().command, u"downloadModel"_s);
    engine.setModel(ModelState::Downloading{0.5, 287020597, 574041195});
    QVERIFY(!harness.isShown(u"tlo.model.download"_s));
    // The failed state brings the button back as "Tentar de novo", and focus returns to it.
    engine.setModel(ModelState::Failed{ModelFailure::network});
    QCOMPARE(harness.text(u"tlo.model.download"_s), u"Tentar de novo"_s);
    QTRY_COMPARE(focusedName(harness), u"tlo.model.download"_s);
}

void TestWelcomeView::finishStepFocusAndKeys()
{
    TestEngine engine(m_today);
    engine.setSettings(EngineSettings{.recordingsFolder = someFolder, .launchAtLogin = false, .serverURL = {}});
    engine.setModel(ModelState::Ready{});
    ScreenHarness harness(engine);
    QVERIFY(harness.load(u"Tavrine.Welcome"_s, u"WelcomeView"_s, {}, windowSize));
    QVERIFY(harness.isShown(u"tlo.welcome.finishStep"_s));
    QTRY_COMPARE(focusedName(harness), u"tlo.welcome.start"_s);
    // Tab goes on from there (to the switch, then round), not from the window's top.
    harness.pressKey(Qt::Key_Backtab);
    QTRY_COMPARE(focusedName(harness), u"tlo.welcome.launchAtLogin"_s);
    // Return on the switch is the step's default action.
    QSignalSpy finished(harness.root(), SIGNAL(finished()));
    // Return while the switch is focused finishes the flow instead of toggling the switch.
    harness.pressKey(Qt::Key_Return);
    QCOMPARE(finished.count(), 1);
}

void TestWelcomeView::columnWidthAndCentring_data()
{
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<qreal>("columnX");
    QTest::addColumn<qreal>("columnWidth");

    // Width is 560 at most, with a 40-pixel margin on each side: 1000 gives x (1000 - 80 - 560) /
    // 2 + 40 = 220; 640 gives exactly 560 at x 40; 500 gives 500 - 80 = 420 at x 40.
    QTest::newRow("wide") << 1000 << 180.0 + 40 << 560.0;
    QTest::newRow("exactly 640") << 640 << 40.0 << 560.0;
    QTest::newRow("narrow") << 500 << 40.0 << 420.0;
}

void TestWelcomeView::columnWidthAndCentring()
{
    QFETCH(int, windowWidth);
    QFETCH(qreal, columnX);
    QFETCH(qreal, columnWidth);

    TestEngine engine(m_today);
    ScreenHarness harness(engine);
    QVERIFY(harness.load(u"Tavrine.Welcome"_s, u"WelcomeView"_s, {}, QSize(windowWidth, 900)));
    const QRectF column = sceneRect(harness.item(u"tlo.welcome.column"_s));
    QCOMPARE(column.left(), columnX);
    QCOMPARE(column.width(), columnWidth);
    // The column always starts 40 pixels from the top, and the card fills its width.
    QCOMPARE(column.top(), 40.0);
    QCOMPARE(sceneRect(harness.item(u"tlo.welcome.card"_s)).width(), columnWidth);
}

void TestWelcomeView::tallContentScrolls()
{
    TestEngine engine(m_today);
    engine.setSettings(EngineSettings{.recordingsFolder = someFolder, .launchAtLogin = true, .serverURL = {}});
    // The insufficient-disk failure's message is used to give the card enough content to overflow
    // a 400 by 300 window.
    engine.setModel(ModelState::Failed{ModelFailure::insufficientDisk});
    ScreenHarness harness(engine);
    QVERIFY(harness.load(u"Tavrine.Welcome"_s, u"WelcomeView"_s, {}, QSize(400, 300)));
    auto *scroll = harness.find(u"tlo.welcome.scroll"_s);
    QVERIFY(scroll->property("contentHeight").toReal() > scroll->property("height").toReal());
    // The background fills the whole window behind the scrolled column.
    QCOMPARE(harness.root()->width(), 400.0);
    QCOMPARE(harness.root()->height(), 300.0);
    // The bottom-left pixel of the last row shows the root's colour, proving the background
    // extends under the scrolled area to the window's edge.
    QCOMPARE(harness.grab().pixelColor(0, 299), harness.root()->property("color").value<QColor>());
}

} // namespace tavrine::test

TAVRINE_SCREEN_TEST_MAIN(tavrine::test::TestWelcomeView)
#include "tst_welcomeview.moc"
