#include "Road.h"

#include "support/screen/ScreenTestMain.h"

namespace tavrine::test::road {

// First launch with nothing set up: the main window opens on the welcome flow; the folder step
// takes the home's videos folder, the model step downloads the model over HTTPS and the store
// verifies it, and "Começar" shows the today screen as it is with no history.
class TestFirstLaunch : public QObject {
    Q_OBJECT

private slots:
    void welcomeToAnEmptyToday();
};

void TestFirstLaunch::welcomeToAnEmptyToday()
{
    Road road;
    QString error;
    QVERIFY2(road.setUp(error), qPrintable(error));
    QVERIFY(road.videos().startsWith(road.home.path()));
    // Not there yet: the folder step makes it.
    QVERIFY(QDir(road.videos()).removeRecursively());
    QVERIFY(road.launch());
    QVERIFY(!road.engine->settings().recordingsFolder);
    QVERIFY(!road.store->isInstalled());

    // With nothing set up, the main window opens by itself on the welcome flow's first step.
    QTRY_VERIFY_WITH_TIMEOUT(road.mainWindow()->isExposed(), 10000);
    WindowDriver main = road.main();
    QVERIFY(main.isShown(u"tlo.welcome"_s));
    QTRY_VERIFY(main.isShown(u"tlo.welcome.folderStep"_s));
    QCOMPARE(main.text(u"tlo.welcome.stepCounter"_s), u"Passo 1 de 3"_s);
    QVERIFY(!road.promptWindow()->isVisible());
    main.saveScreenshot(u"road-welcome-folder"_s);

    // The folder step creates and takes the videos folder.
    QVERIFY(main.click(u"tlo.welcome.useMovies"_s));
    QTRY_VERIFY(main.isShown(u"tlo.welcome.modelStep"_s));
    QVERIFY(QFileInfo(road.videos()).isDir());
    QCOMPARE(road.engine->settings().recordingsFolder, QUrl::fromLocalFile(road.videos()));
    QCOMPARE(main.text(u"tlo.welcome.stepCounter"_s), u"Passo 3 de 3"_s);
    main.saveScreenshot(u"road-welcome-model"_s);

    // The model step downloads the model; the store verifies and installs it.
    QVERIFY(main.click(u"tlo.model.download"_s));
    QTRY_VERIFY_WITH_TIMEOUT(main.isShown(u"tlo.welcome.finishStep"_s), 60000);
    QCOMPARE(road.engine->model(), ModelState(ModelState::Ready{}));
    QVERIFY(road.store->isInstalled());
    QCOMPARE(road.modelServer.requestCount(), 1);
    main.saveScreenshot(u"road-welcome-finish"_s);

    // "Começar": the today screen, with nothing recorded yet.
    QCOMPARE(main.text(u"tlo.welcome.start"_s), u"Começar"_s);
    QVERIFY(main.click(u"tlo.welcome.start"_s));
    QTRY_VERIFY_WITH_TIMEOUT(main.isShown(u"tlo.today"_s), 10000);
    QVERIFY(main.isShown(u"tlo.sidebar"_s));
    QVERIFY(!main.isShown(u"tlo.welcome"_s));
    QVERIFY(!main.isShown(u"tlo.today.recordingTitle"_s));
    QCOMPARE(main.text(u"tlo.today.message"_s), u"Assim que uma gravação terminar, ela aparece aqui."_s);
    QVERIFY(!main.isShown(u"tlo.today.action"_s));
    QVERIFY(!main.isShown(u"tlo.today.offlineBanner"_s));
    QVERIFY(main.isShown(u"tlo.today.dropZone"_s));
    const QVariantList steps = main.shownItem(u"tlo.today.steps"_s)->property("steps").toList();
    QCOMPARE(steps.size(), 6);
    QVERIFY(road.engine->isSetupComplete());
    QVERIFY(road.engine->recordings().isEmpty());
    // Nothing waits for a title: no prompt, no notification.
    QVERIFY(!road.promptWindow()->isVisible());
    QCOMPARE(road.notifications->notifications.size(), 0);
    main.saveScreenshot(u"road-today-empty"_s);
}

} // namespace tavrine::test::road

TAVRINE_SCREEN_TEST_MAIN(tavrine::test::road::TestFirstLaunch)
#include "tst_firstlaunch.moc"
