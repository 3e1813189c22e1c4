#include "Road.h"

#include "support/screen/ScreenTestMain.h"

namespace tavrine::test::road {

// The network goes while a titled recording waits to be sent: the today screen says it is
// offline (the banner while the card says something else, the card itself once the delivery is
// waiting for the connection), and when the network comes back the transcript is delivered with
// nothing pressed.
class TestOffline : public QObject {
    Q_OBJECT

private slots:
    void deliveredWhenTheNetworkReturns();
};

void TestOffline::deliveredWhenTheNetworkReturns()
{
    const QString video = MediaFixtures::video61sWithAudio();
    QVERIFY(!video.isEmpty());
    const QString offlineText = u"Sem internet. Vamos enviar assim que a conexão voltar."_s;
    Road road;
    QString error;
    QVERIFY2(road.setUp(error), qPrintable(error));
    road.transcriber->gate.close();
    QVERIFY(road.launch());
    ROAD_PASS_WELCOME(road);
    WindowDriver main = road.main();

    ROAD_RECORD_AND_TITLE(road, video, u"culto.mp4"_s, u"Vaidade das vaidades"_s);
    const QUuid id = road.recordingOf(u"culto.mp4"_s)->id;
    QTRY_COMPARE_WITH_TIMEOUT(road.transcriber->gate.waiting(), 1, 30000);
    QTRY_COMPARE(main.text(u"tlo.today.message"_s), u"Transcrevendo aqui mesmo. Pode continuar usando o computador."_s);
    QVERIFY(!main.isShown(u"tlo.today.offlineBanner"_s));

    // The network goes (and with it the server): the banner says so above the card.
    road.delivery.setReply(webhookPath, LocalServer::Reply::failing(LocalServer::Fault::CloseAtOnce));
    road.network->report(false);
    QTRY_VERIFY(!road.engine->isOnline());
    QTRY_VERIFY(main.isShown(u"tlo.today.offlineBanner"_s));
    QCOMPARE(main.text(u"tlo.today.offlineBanner"_s), offlineText);
    main.saveScreenshot(u"road-today-offline-banner"_s);

    // The transcript is ready while offline: the delivery cannot reach the server and waits;
    // the card now says it, and the same sentence is not shown twice.
    road.transcriber->gate.open();
    QTRY_VERIFY_WITH_TIMEOUT(road.engine->recording(id)->submission.is<SubmissionState::Retrying>(), 30000);
    const int failedAttempts = road.delivery.requestCount();
    QVERIFY(failedAttempts >= 1);
    QTRY_COMPARE(main.text(u"tlo.today.message"_s), offlineText);
    QVERIFY(!main.isShown(u"tlo.today.offlineBanner"_s));
    QCOMPARE(stepStates(main), u"ddddcp"_s);
    main.saveScreenshot(u"road-today-offline-waiting"_s);

    // The network returns: delivered without any press and without waiting out the back-off
    // (the clock stands still).
    road.delivery.setReply(webhookPath, LocalServer::Reply::json(200, R"({"result":"new"})"));
    road.network->report(true);
    QTRY_COMPARE_WITH_TIMEOUT(road.engine->recording(id)->submission,
                              SubmissionState(SubmissionState::Sent{SubmissionResult::new_}), 30000);
    QCOMPARE(road.delivery.requestCount(), failedAttempts + 1);
    QCOMPARE(road.deliveries().last().value(u"title"_s).toString(), u"VAIDADE DAS VAIDADES"_s);
    QTRY_VERIFY(main.text(u"tlo.today.message"_s).startsWith(u"Recebido pelo servidor ✅"_s));
    QVERIFY(!main.isShown(u"tlo.today.offlineBanner"_s));
    QVERIFY(!road.promptWindow()->isVisible());
}

} // namespace tavrine::test::road

TAVRINE_SCREEN_TEST_MAIN(tavrine::test::road::TestOffline)
#include "tst_offline.moc"
