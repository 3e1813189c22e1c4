#include "Road.h"

#include "support/screen/ScreenTestMain.h"

#include "Store/RecordingStore.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

namespace tavrine::test::road {

// The application quits from its menu while a transcription is under way: the quit path stops
// the live engine, which saves; the next application on the same folders resumes the
// recording and delivers it, and the history has lost nothing.
class TestQuit : public QObject {
    Q_OBJECT

private slots:
    void quitMidTranscriptionResumesAndDelivers();
};

void TestQuit::quitMidTranscriptionResumesAndDelivers()
{
    const QString video = MediaFixtures::video61sWithAudio();
    QVERIFY(!video.isEmpty());
    Road road;
    QString error;
    QVERIFY2(road.setUp(error), qPrintable(error));
    QVERIFY(road.launch());
    ROAD_PASS_WELCOME(road);

    // A first recording goes all the way.
    ROAD_RECORD_AND_TITLE(road, video, u"culto-1.mp4"_s, u"Vaidade das vaidades"_s);
    const QUuid first = road.recordingOf(u"culto-1.mp4"_s)->id;
    QTRY_COMPARE_WITH_TIMEOUT(road.engine->recording(first)->submission,
                              SubmissionState(SubmissionState::Sent{SubmissionResult::new_}), 30000);

    // A second one is titled and its transcription is under way when the user quits.
    road.transcriber->gate.close();
    ROAD_RECORD_AND_TITLE(road, video, u"culto-2.mp4"_s, u"Tudo tem o seu tempo"_s);
    const QUuid second = road.recordingOf(u"culto-2.mp4"_s)->id;
    QTRY_COMPARE_WITH_TIMEOUT(road.transcriber->gate.waiting(), 1, 30000);
    QTRY_COMPARE(road.main().text(u"tlo.today.message"_s),
                 u"Transcrevendo aqui mesmo. Pode continuar usando o computador."_s);

    QAction *quit = nullptr;
    for (QAction *action : road.app->menuBar().menu().actions()) {
        if (action->text() == u"Sair do Tavrine Lo"_s)
            quit = action;
    }
    QVERIFY(quit);
    // The menu's quit ends the application's event loop; the engine is stopped on the way out.
    QTimer::singleShot(0, quit, &QAction::trigger);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(9); });
    guard.start(20000);
    QCOMPARE(QCoreApplication::exec(), 0);
    guard.stop();
    QVERIFY(!road.engine->isStarted());
    // The held recognition was cancelled (the first recording's went through the same gate).
    QTRY_COMPARE(road.transcriber->gate.left(), 2);

    // What the stopped engine saved: both recordings, the second one's title kept and its
    // transcription back in the queue.
    {
        const QList<Recording> saved = RecordingStore(road.paths).loadRecordings();
        QCOMPARE(saved.size(), 2);
        for (const Recording &r : saved) {
            if (r.id == second) {
                QCOMPARE(r.title, TitleState(TitleState::Provided{u"TUDO TEM O SEU TEMPO"_s}));
                QCOMPARE(r.transcription, TranscriptionState(TranscriptionState::Queued{}));
            } else {
                QCOMPARE(r.id, first);
                QCOMPARE(r.submission, SubmissionState(SubmissionState::Sent{SubmissionResult::new_}));
            }
        }
    }

    // The structure and its engine go (the engine waits for its threads); new ones are built
    // on the same folders, as the next launch does.
    road.closeApp();
    road.transcriber = std::make_shared<FakeTranscriber>();
    QVERIFY(road.launch());
    QTRY_VERIFY_WITH_TIMEOUT(road.mainWindow()->isExposed(), 10000);
    WindowDriver main = road.main();
    QTRY_VERIFY(main.isShown(u"tlo.today"_s));
    QVERIFY(!main.isShown(u"tlo.welcome"_s));

    // The second recording resumes and is delivered, with nothing pressed.
    QTRY_COMPARE_WITH_TIMEOUT(road.engine->recording(second)->submission,
                              SubmissionState(SubmissionState::Sent{SubmissionResult::new_}), 30000);
    QCOMPARE(road.delivery.requestCount(), 2);
    QCOMPARE(road.deliveries().last().value(u"title"_s).toString(), u"TUDO TEM O SEU TEMPO"_s);
    QCOMPARE(road.deliveries().last().value(u"submission_id"_s).toString(),
             road.engine->recording(second)->submissionID.toString(QUuid::WithoutBraces).toLower());
    QTRY_VERIFY(main.text(u"tlo.today.message"_s).startsWith(u"Recebido pelo servidor ✅"_s));
    QVERIFY(!road.promptWindow()->isVisible());

    // Nothing in the history is lost: both rows, each with its transcript.
    QCOMPARE(road.engine->recordings().size(), 2);
    QVERIFY(main.click(u"tlo.nav.history"_s));
    QTRY_COMPARE(main.findAll(u"tlo.history.row"_s).size(), 2);
    QStringList titles;
    for (QObject *row : main.findAll(u"tlo.history.rowTitle"_s))
        titles << row->property("text").toString();
    QCOMPARE(titles, (QStringList{u"TUDO TEM O SEU TEMPO"_s, u"VAIDADE DAS VAIDADES"_s}));
    QCOMPARE(main.findAll(u"tlo.history.open"_s).size(), 2);
    main.saveScreenshot(u"road-history-after-restart"_s);
}

} // namespace tavrine::test::road

TAVRINE_SCREEN_TEST_MAIN(tavrine::test::road::TestQuit)
#include "tst_quit.moc"
