/*
 * Tests the incomplete-installation screen in three settings. First the view is loaded alone in a
 * ScreenHarness, where its texts, layout and counted quit requests are checked. Then a full
 * TavrineLoApp is built from the flag arguments, and pressing Return must end the event loop with
 * code 0 and one aboutToQuit. Last, the built program runs in a child process, and its stderr log
 * is searched for the line that reports the screen. A TempHome is created once, in initTestCase,
 * and is held for the life of the test object.
 */
#include "App/AppWindows.h"
#include "App/EngineProvider.h"
#include "App/TavrineLoApp.h"
#include "Engine/MockEngine.h"

#include "support/TempHome.h"
#include "support/screen/ScreenHarness.h"
#include "support/screen/ScreenTestMain.h"

#include <QProcess>
#include <QQuickItem>
#include <QSignalSpy>

namespace tavrine::test {

// The incomplete-installation screen: what it says, and that Return (or its button) quits
// through the application's normal quit path.
class TestIncomplete : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_home = std::make_unique<TempHome>(); }
    void saysWhatIsMissingInAColumn();
    void returnQuitsThroughTheNormalPath();
    void builtProgramShowsIt();

private:
    std::unique_ptr<TempHome> m_home;
};

void TestIncomplete::saysWhatIsMissingInAColumn()
{
    const auto engine = ScreenHarness::simulatedEngine(MockScenario::idle);
    ScreenHarness harness(*engine);
    QVERIFY(
        harness.load(QStringLiteral("Tavrine.Screens"), QStringLiteral("IncompleteInstallView"), {}, QSize(1200, 700)));
    // The texts are compared exactly, so any change of wording in the view has to be made here
    // too.
    QCOMPARE(harness.text(QStringLiteral("tlo.incomplete.title")), QStringLiteral("Instalação incompleta"));
    QCOMPARE(harness.text(QStringLiteral("tlo.incomplete.message")),
             QStringLiteral("Faltam arquivos do Tavrine Lo. Instale de novo o Tavrine Lo e o ffmpeg."));
    QCOMPARE(harness.text(QStringLiteral("tlo.incomplete.quit")), QStringLiteral("Sair do Tavrine Lo"));

    // In a wide window the column stays 640 wide and centred.
    const QQuickItem *column = harness.item(QStringLiteral("tlo.incomplete.column"));
    QCOMPARE(column->width(), 640.0);
    // The column's own centre is mapped to scene coordinates. In a 1200x700 window a centred
    // column has its middle at (600, 350), and qRound absorbs sub-pixel offsets.
    const QPointF centre = column->mapToScene(QPointF(column->width() / 2, column->height() / 2));
    QCOMPARE(qRound(centre.x()), 600);
    QCOMPARE(qRound(centre.y()), 350);

    // The button is the default action, and a click quits too.
    QVERIFY(harness.click(QStringLiteral("tlo.incomplete.quit")));
    // Each path adds one to quitRequests: the click brings it to 1 and Return to 2. The test
    // process keeps running afterwards.
    QCOMPARE(harness.quitRequests, 1);
    harness.pressKey(Qt::Key_Return);
    QCOMPARE(harness.quitRequests, 2);
    harness.saveScreenshot(QStringLiteral("incomplete-installation"));
}

void TestIncomplete::returnQuitsThroughTheNormalPath()
{
    // The same arguments go to both the engine factory and the app, so the incomplete-install flag
    // reaches both. The first entry stands in the program-name position.
    const QStringList arguments{QStringLiteral("TavrineLo"), QStringLiteral("-TLOIncompleteInstall"),
                                QStringLiteral("YES")};
    TavrineLoApp app(arguments, EngineProvider::makeEngine(arguments));
    app.windows().open(AppWindows::mainWindow);
    AppWindow *main = app.windows().window(AppWindows::mainWindow);
    QVERIFY(QTest::qWaitForWindowExposed(main));
    // The root object's objectName shows that the main window chose the incomplete view.
    QCOMPARE(main->rootObject()->objectName(), QStringLiteral("tlo.incomplete"));

    // The spy exists before exec starts, so the single emission during the quit is counted.
    QSignalSpy aboutToQuit(qApp, &QCoreApplication::aboutToQuit);
    // A zero-delay timer runs only once exec's loop is turning, so the Return is handled by a live
    // event loop. Activation of the window is requested first.
    QTimer::singleShot(0, main, [main] {
        main->requestActivate();
        QTest::keyClick(main, Qt::Key_Return);
    });
    // Ends only when the quit path runs; a hang here is the failure.
    QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(99); });
    // If the quit path never runs, the 10-second timer exits with 99, and this comparison fails
    // instead of hanging.
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(aboutToQuit.count(), 1);
}

void TestIncomplete::builtProgramShowsIt()
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the binary run with no display. The logging rule turns on the
    // debug category that writes the line searched for below.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tavrine.shell.debug=true"));
    process.setProcessEnvironment(env);
    QByteArray errors;
    // Stderr is appended as it arrives. The connection's context is the process, which lives until
    // the function returns, so the captured references stay valid.
    connect(&process, &QProcess::readyReadStandardError, &process, [&] { errors += process.readAllStandardError(); });
    process.start(QStringLiteral(TAVRINE_APP_BINARY), {QStringLiteral("-TLOIncompleteInstall"), QStringLiteral("YES")});
    QVERIFY(process.waitForStarted());
    const QByteArray shown("window main shows tlo.incomplete");
    // The wait ends on the line or when the process exits early. An early exit fails at once, with
    // the collected stderr as the message.
    QTRY_VERIFY2_WITH_TIMEOUT(errors.contains(shown) || process.state() == QProcess::NotRunning, errors.constData(),
                              15000);
    QVERIFY2(errors.contains(shown), errors.constData());
    // The checks that follow require the program to end on terminate with a normal exit and code
    // 0.
    process.terminate();
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

} // namespace tavrine::test

TAVRINE_SCREEN_TEST_MAIN(tavrine::test::TestIncomplete)
#include "tst_incomplete.moc"
