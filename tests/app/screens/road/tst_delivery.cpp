#include "Road.h"

#include "support/screen/ScreenTestMain.h"

namespace tavrine::test::road {

// A recording's whole road through the interface: written into the watched folder, detected,
// asked for by the title prompt (which opens by itself, with one desktop notification), titled
// from the keyboard while it is transcribed, followed on the today screen, delivered, and found
// in the history with the transcript that was sent.
class TestDelivery : public QObject {
    Q_OBJECT

private slots:
    void recordingToDeliveredTranscript();
};

void TestDelivery::recordingToDeliveredTranscript()
{
    const QString video = MediaFixtures::video61sWithAudio();
    QVERIFY(!video.isEmpty());
    Road road;
    QString error;
    QVERIFY2(road.setUp(error), qPrintable(error));
    road.transcriber->setProgress({0.25});
    road.transcriber->gate.close();
    QVERIFY(road.launch());
    ROAD_PASS_WELCOME(road);
    WindowDriver main = road.main();

    // The recorder writes the file; it is reported once it is closed.
    QVERIFY(writeLikeARecorder(video, road.videos() + u"/culto.mp4"_s, 300ms));
    QTRY_VERIFY_WITH_TIMEOUT(road.recordingOf(u"culto.mp4"_s).has_value(), 20000);
    const QUuid id = road.recordingOf(u"culto.mp4"_s)->id;

    // The prompt opens by itself, with the caret in its field, and one notification is posted;
    // the today screen shows the recording waiting for its title while the transcription runs.
    QTRY_VERIFY_WITH_TIMEOUT(road.promptWindow()->isVisible(), 10000);
    QVERIFY(QTest::qWaitForWindowExposed(road.promptWindow()));
    WindowDriver prompt = road.prompt();
    QTRY_VERIFY(prompt.isShown(u"tlo.titlePrompt.form"_s));
    QTRY_VERIFY(prompt.shownItem(u"tlo.titlePrompt.field"_s)->hasActiveFocus());
    QTRY_COMPARE_WITH_TIMEOUT(road.notifications->notifications.size(), 1, 10000);
    QCOMPARE(road.notifications->notifications.first().summary, u"Título da tavrine?"_s);
    QTRY_VERIFY(main.isShown(u"tlo.today.recordingTitle"_s));
    QCOMPARE(main.text(u"tlo.today.message"_s), u"Gravação encontrada. Qual é o título da tavrine?"_s);
    QTRY_COMPARE_WITH_TIMEOUT(road.transcriber->gate.waiting(), 1, 30000);
    QTRY_COMPARE(stepStates(main), u"ddccpp"_s);
    main.saveScreenshot(u"road-today-awaiting-title"_s);
    prompt.saveScreenshot(u"road-prompt-open"_s);

    prompt.typeText(u"Vaidade das vaidades"_s);
    QCOMPARE(prompt.text(u"tlo.titlePrompt.field"_s), u"Vaidade das vaidades"_s);
    prompt.pressKey(Qt::Key_Return);
    QTRY_VERIFY(!road.promptWindow()->isVisible());
    // The notification goes with the answer.
    QTRY_COMPARE(road.notifications->closeRequests.size(), 1);

    // Titled, still transcribing: nothing is sent before the transcript is there.
    QTRY_COMPARE(main.text(u"tlo.today.message"_s), u"Transcrevendo aqui mesmo. Pode continuar usando o computador."_s);
    QCOMPARE(stepStates(main), u"dddcpp"_s);
    QCOMPARE(road.delivery.requestCount(), 0);
    main.saveScreenshot(u"road-today-transcribing"_s);
    road.transcriber->gate.open();

    // Delivered with the title in upper case.
    QTRY_COMPARE_WITH_TIMEOUT(road.delivery.requestCount(), 1, 30000);
    const QJsonObject body = road.deliveries().first();
    QCOMPARE(body.value(u"title"_s).toString(), u"VAIDADE DAS VAIDADES"_s);
    QCOMPARE(body.value(u"submission_id"_s).toString(),
             road.engine->recording(id)->submissionID.toString(QUuid::WithoutBraces).toLower());
    const QString sentTranscript = body.value(u"transcript"_s).toString();
    QVERIFY(sentTranscript.contains(u"Evangelho de hoje"_s));
    QTRY_COMPARE_WITH_TIMEOUT(
        main.text(u"tlo.today.message"_s),
        u"Recebido pelo servidor ✅ As capas chegam no grupo em alguns minutos; se algo falhar, o aviso também aparece no grupo."_s,
        10000);
    QCOMPARE(stepStates(main), u"dddddd"_s);
    QVERIFY(!main.isShown(u"tlo.today.action"_s));
    main.saveScreenshot(u"road-today-sent"_s);
    QCOMPARE(road.notifications->notifications.size(), 1);

    // The history lists it; "Ver transcrição" opens the transcript that was sent.
    QVERIFY(main.click(u"tlo.nav.history"_s));
    QTRY_VERIFY(main.isShown(u"tlo.history.row"_s));
    QCOMPARE(main.findAll(u"tlo.history.row"_s).size(), 1);
    QCOMPARE(main.text(u"tlo.history.rowTitle"_s), u"VAIDADE DAS VAIDADES"_s);
    QCOMPARE(main.text(u"tlo.history.open"_s), u"Ver transcrição"_s);
    QVERIFY(main.click(u"tlo.history.open"_s));
    QTRY_VERIFY(main.isShown(u"tlo.transcript.text"_s));
    QTRY_COMPARE(main.text(u"tlo.transcript.text"_s), sentTranscript);
    QCOMPARE(main.text(u"tlo.transcript.title"_s), u"VAIDADE DAS VAIDADES"_s);
    main.saveScreenshot(u"road-history-transcript"_s);
    QVERIFY(main.click(u"tlo.transcript.close"_s));
    QTRY_VERIFY(!main.isShown(u"tlo.transcript.text"_s));
}

} // namespace tavrine::test::road

TAVRINE_SCREEN_TEST_MAIN(tavrine::test::road::TestDelivery)
#include "tst_delivery.moc"
