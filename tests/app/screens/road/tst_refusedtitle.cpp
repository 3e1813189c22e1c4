#include "Road.h"

#include "support/screen/ScreenTestMain.h"

namespace tavrine::test::road {

// The server refuses a title: the today screen offers "Corrigir título", which opens the prompt
// in correction mode with the refused title; the corrected title is sent under the same
// submission id.
class TestRefusedTitle : public QObject {
    Q_OBJECT

private slots:
    void refusedTitleIsCorrectedAndSentAgain();
};

void TestRefusedTitle::refusedTitleIsCorrectedAndSentAgain()
{
    const QString video = MediaFixtures::video61sWithAudio();
    QVERIFY(!video.isEmpty());
    Road road;
    QString error;
    QVERIFY2(road.setUp(error), qPrintable(error));
    road.delivery.enqueueReply(LocalServer::Reply::json(
        422, R"({"error":"invalid_title","message":"O título precisa ter ao menos duas palavras."})"));
    QVERIFY(road.launch());
    ROAD_PASS_WELCOME(road);
    WindowDriver main = road.main();

    ROAD_RECORD_AND_TITLE(road, video, u"culto.mp4"_s, u"Vaidade"_s);
    const QUuid id = road.recordingOf(u"culto.mp4"_s)->id;

    // Refused: the today screen says so and offers the correction; no prompt opens by itself.
    QTRY_COMPARE_WITH_TIMEOUT(road.delivery.requestCount(), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(main.text(u"tlo.today.action"_s), u"Corrigir título"_s, 10000);
    QCOMPARE(road.deliveries().first().value(u"title"_s).toString(), u"VAIDADE"_s);
    QCOMPARE(stepStates(main), u"ddddfp"_s);
    QVERIFY(!main.text(u"tlo.today.message"_s).isEmpty());
    QVERIFY(!road.promptWindow()->isVisible());
    main.saveScreenshot(u"road-today-refused-title"_s);

    // The prompt in correction mode, with the refused title in its field.
    QVERIFY(main.click(u"tlo.today.action"_s));
    QTRY_VERIFY_WITH_TIMEOUT(road.promptWindow()->isVisible(), 10000);
    QVERIFY(QTest::qWaitForWindowExposed(road.promptWindow()));
    WindowDriver prompt = road.prompt();
    QTRY_VERIFY(prompt.isShown(u"tlo.titlePrompt.form"_s));
    QCOMPARE(prompt.text(u"tlo.titlePrompt.heading"_s), u"Corrigir o título"_s);
    QCOMPARE(prompt.text(u"tlo.titlePrompt.field"_s), u"VAIDADE"_s);
    QCOMPARE(prompt.text(u"tlo.titlePrompt.confirm"_s), u"Enviar de novo"_s);
    QTRY_VERIFY(prompt.shownItem(u"tlo.titlePrompt.field"_s)->hasActiveFocus());
    prompt.saveScreenshot(u"road-prompt-correction"_s);

    // The corrected title goes out under the same submission id.
    prompt.pressKey(Qt::Key_A, Qt::ControlModifier);
    prompt.typeText(u"Vaidade das vaidades"_s);
    QCOMPARE(prompt.text(u"tlo.titlePrompt.field"_s), u"Vaidade das vaidades"_s);
    prompt.pressKey(Qt::Key_Return);
    QTRY_VERIFY(!road.promptWindow()->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(road.delivery.requestCount(), 2, 30000);
    const QList<QJsonObject> bodies = road.deliveries();
    QCOMPARE(bodies[1].value(u"title"_s).toString(), u"VAIDADE DAS VAIDADES"_s);
    QCOMPARE(bodies[1].value(u"submission_id"_s).toString(), bodies[0].value(u"submission_id"_s).toString());
    QCOMPARE(bodies[1].value(u"submission_id"_s).toString(),
             road.engine->recording(id)->submissionID.toString(QUuid::WithoutBraces).toLower());
    QTRY_VERIFY_WITH_TIMEOUT(main.text(u"tlo.today.message"_s).startsWith(u"Recebido pelo servidor ✅"_s), 10000);
    QVERIFY(!main.isShown(u"tlo.today.action"_s));
}

} // namespace tavrine::test::road

TAVRINE_SCREEN_TEST_MAIN(tavrine::test::road::TestRefusedTitle)
#include "tst_refusedtitle.moc"
