/*
 * Tests that the today screen shows what TodayPresentation::make derives from the engine's latest
 * recording, online state and day. Each slot builds an engine, either a simulated mock scenario or
 * a TestEngine fixed on a day, and loads the today view into a ScreenHarness. It then compares the
 * drawn items with the presentation through verifyScreenMatchesEngine. Engine changes made after
 * loading (online state, day, recordings) must redraw the already loaded screen, so the check runs
 * again after each change without reloading. Announcements are read from the harness's announcer
 * to check that only a changed message is spoken.
 */
#include "TodayTesting.h"

#include "Engine/MockEngine.h"
#include "Model/RecordingStates.h"
#include "Presentation/RecordingDescription.h"

#include "support/RecordingFixtures.h"
#include "support/TempHome.h"
#include "support/TestEngine.h"
#include "support/screen/ScreenTestMain.h"

namespace tavrine::test {

using namespace Qt::StringLiterals;

namespace {

// Checks that the today screen draws what TodayPresentation gives for the engine's state now:
// the recording line, the banner, the six steps, the message with its tone and the button.
void verifyScreenMatchesEngine(ScreenHarness &harness)
{
    const TavrineEngine &engine = harness.engine();
    // The engine's first recording counts as the latest; with an empty list this stays empty and
    // the presentation is built with no recording.
    std::optional<Recording> latest;
    if (!engine.recordings().isEmpty())
        latest = engine.recordings().first();
    const TodayPresentation expected = TodayPresentation::make(latest, engine.isOnline(), engine.today());

    QVERIFY(harness.isShown(u"tlo.today.title"_s));
    QCOMPARE(harness.text(u"tlo.today.title"_s), u"Hoje"_s);

    // The banner depends on both the engine's online state and the presentation, because a card
    // that already tells the offline sentence keeps it hidden.
    QCOMPARE(harness.isShown(u"tlo.today.offlineBanner"_s),
             TodayPresentation::showsOfflineBanner(engine.isOnline(), expected));
    // Text and tone are checked even when the banner is hidden, so the item always carries the
    // offline sentence.
    QCOMPARE(harness.text(u"tlo.today.offlineBanner"_s), message(RetryReason::offline));
    QCOMPARE(harness.item(u"tlo.today.offlineBanner"_s)->property("tone").toInt(),
             static_cast<int>(TLOStatusTone::working));

    // An Ignored stage hides the line even though a recording exists.
    const bool showsLine = latest && !latest->stage().is<RecordingStage::Ignored>();
    QCOMPARE(harness.isShown(u"tlo.today.recordingTitle"_s), showsLine);
    if (showsLine) {
        // A provided title is shown as stored; without one the line falls back to the "when" text
        // for the engine's day.
        QCOMPARE(harness.text(u"tlo.today.recordingTitle"_s),
                 latest->providedTitle().value_or(RecordingDescription::when(*latest, engine.today())));
    }

    QQuickItem *list = harness.item(u"tlo.today.steps"_s);
    QVERIFY(list && list->isVisible());
    QCOMPARE(list->property("groupLabel").toString(), u"Etapas de hoje"_s);
    QList<QQuickItem *> rows;
    for (QObject *row : harness.findAll(u"stepRow"_s))
        rows.append(qobject_cast<QQuickItem *>(row));
    QCOMPARE(rows.size(), expected.steps.size());
    // Sorting by vertical position lets row i be compared with step i whatever order findAll
    // returns the rows in.
    std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const TLOStep &step = expected.steps.at(i);
        auto *title = rows.at(i)->findChild<QObject *>(u"stepTitle"_s);
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), step.title);
        QCOMPARE(rows.at(i)->property("stepState").toInt(), static_cast<int>(step.state));
        auto *bar = rows.at(i)->findChild<QQuickItem *>(u"stepBar"_s);
        QVERIFY(bar);
        // Only the current step draws a bar, and only if it has progress or is busy; a current
        // step with neither shows none.
        QCOMPARE(bar->isVisible(), step.state == TLOStepState::current && (step.progress || step.busy));
    }

    QCOMPARE(harness.text(u"tlo.today.message"_s), expected.message);
    QCOMPARE(harness.item(u"tlo.today.message"_s)->property("tone").toInt(), static_cast<int>(expected.tone));

    QCOMPARE(harness.isShown(u"tlo.today.action"_s), expected.action.has_value());
    if (expected.action)
        QCOMPARE(harness.text(u"tlo.today.action"_s), expected.action->buttonTitle());

    QVERIFY(harness.isShown(u"tlo.today.dropZone"_s));
    QVERIFY(harness.isShown(u"tlo.today.chooseFile"_s));
    // No state reached here comes from a file import, so the import error must stay hidden.
    QVERIFY(!harness.isShown(u"tlo.today.importError"_s));
}

// A failing QCOMPARE inside the helper returns only from the helper; checking currentTestFailed
// returns from the calling slot too, so later steps never run against a wrong screen. The
// do/while(false) makes the macro a single statement.
#define VERIFY_SCREEN(harness)                                                                                         \
    do {                                                                                                               \
        verifyScreenMatchesEngine(harness);                                                                            \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
    } while (false)

} // namespace

// The today screen draws the presentation of the engine's latest recording, recomputed on
// every engine change, and speaks a changed message.
class TestToday : public QObject {
    Q_OBJECT

private slots:
    // One temporary home is made before any slot runs and kept for the whole test case.
    void initTestCase() { m_home = std::make_unique<TempHome>(); }
    void everyScenarioShowsItsPresentation_data();
    void everyScenarioShowsItsPresentation();
    void offlineBanner_data();
    void offlineBanner();
    void recordingLine_data();
    void recordingLine();
    void followsTheEngine();
    void announcesChangedMessagesOnly();
    void columnIsAtMost720Wide();
    void screenshots();

private:
    std::unique_ptr<TempHome> m_home;
};

void TestToday::everyScenarioShowsItsPresentation_data()
{
    QTest::addColumn<QString>("scenario");
    // One data row per mock scenario, named after it, so a failure names the scenario.
    for (const MockScenario &scenario : MockScenario::all())
        QTest::newRow(qPrintable(scenario.name())) << scenario.name();
}

void TestToday::everyScenarioShowsItsPresentation()
{
    QFETCH(QString, scenario);
    // The name comes from MockScenario::all(), so fromName finds it for every row.
    const auto engine = ScreenHarness::simulatedEngine(*MockScenario::fromName(scenario));
    ScreenHarness harness(*engine);
    QVERIFY(harness.load(screens, todayView, {}, todaySize));
    VERIFY_SCREEN(harness);

    // The same scenario offline: the banner joins unless the card already says it.
    engine->setIsOnline(false);
    // Going offline and back online checks that the screen follows the state both ways without a
    // reload.
    VERIFY_SCREEN(harness);
    engine->setIsOnline(true);
    VERIFY_SCREEN(harness);
}

void TestToday::offlineBanner_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("banner");

    QTest::newRow("online") << "transcribing" << true << false;
    QTest::newRow("offline, transcribing") << "transcribing" << false << true;
    QTest::newRow("offline, no recording") << "idle" << false << true;
    QTest::newRow("offline, sent") << "sent" << false << true;
    // The card already says the offline sentence: not twice.
    QTest::newRow("offline, retrying offline") << "retryingOffline" << false << false;
    // While offline a server retry is told as the offline one too.
    QTest::newRow("offline, retrying server") << "retryingServer" << false << false;
}

void TestToday::offlineBanner()
{
    QFETCH(QString, scenario);
    QFETCH(bool, online);
    QFETCH(bool, banner);

    const auto engine = ScreenHarness::simulatedEngine(*MockScenario::fromName(scenario));
    // The online state is set before loading, so the first draw is the one checked.
    engine->setIsOnline(online);
    ScreenHarness harness(*engine);
    QVERIFY(harness.load(screens, todayView, {}, todaySize));
    QCOMPARE(harness.isShown(u"tlo.today.offlineBanner"_s), banner);
    if (banner) {
        // The literal sentence is compared here; verifyScreenMatchesEngine compares the same item
        // with message(RetryReason::offline).
        QCOMPARE(harness.text(u"tlo.today.offlineBanner"_s), u"Sem internet. Vamos enviar assim que a conexão voltar."_s);
        // Between the title and the card.
        const qreal y = harness.item(u"tlo.today.offlineBanner"_s)->y();
        QVERIFY(harness.item(u"tlo.today.title"_s)->y() < y);
        QVERIFY(y < harness.item(u"tlo.today.card"_s)->y());
    }
}

void TestToday::recordingLine_data()
{
    QTest::addColumn<QList<Recording>>("recordings");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("text"); // "" for the recording's "when" text

    // A fixed day keeps the "when" text the same on every run; recordingLine builds its engine on
    // the same day.
    const LocalDay today = day(u"2025-03-09");
    // The leading spaces and the markup-like tags check that the title is neither trimmed nor
    // interpreted.
    const Recording titled = recording(TitleState::Provided{u"  VAIDADE <b>DAS</b> VAIDADES"_s},
                                       TranscriptionState::Done{}, SubmissionState::Sending{}, today);
    const Recording untitled = recording(TitleState::Pending{}, TranscriptionState::Done{}, SubmissionState::Waiting{},
                                         today);
    const Recording ignored = recording(TitleState::Ignored{}, TranscriptionState::Done{}, SubmissionState::Waiting{},
                                        today);

    QTest::newRow("no recording") << QList<Recording>{} << false << "";
    // Shown as stored: spaces and markup-like text untouched.
    QTest::newRow("provided title") << QList<Recording>{titled} << true << titled.providedTitle().value();
    QTest::newRow("no title yet") << QList<Recording>{untitled} << true << "";
    QTest::newRow("ignored") << QList<Recording>{ignored} << false << "";
    // Only the first recording counts, whatever the older ones need.
    QTest::newRow("older waiting for a title")
        << QList<Recording>{titled, untitled} << true << titled.providedTitle().value();
    // Only the first recording counts: an ignored one at the front hides the line though a titled
    // one follows.
    QTest::newRow("ignored before a titled one") << QList<Recording>{ignored, titled} << false << "";
}

void TestToday::recordingLine()
{
    QFETCH(QList<Recording>, recordings);
    QFETCH(bool, shown);
    QFETCH(QString, text);

    TestEngine engine(day(u"2025-03-09"));
    engine.setRecordings(recordings);
    ScreenHarness harness(engine);
    QVERIFY(harness.load(screens, todayView, {}, todaySize));
    QCOMPARE(harness.isShown(u"tlo.today.recordingTitle"_s), shown);
    if (shown) {
        // An empty text in the data means the expected line is the "when" text of the first
        // recording.
        const QString expected = text.isEmpty() ? RecordingDescription::when(recordings.first(), engine.today()) : text;
        QCOMPARE(harness.text(u"tlo.today.recordingTitle"_s), expected);
        // Plain text format keeps a title such as "<b>DAS</b>" from being rendered as rich text.
        QCOMPARE(harness.item(u"tlo.today.recordingTitle"_s)->property("textFormat").toInt(),
                 static_cast<int>(Qt::PlainText));
    }
    VERIFY_SCREEN(harness);
}

void TestToday::followsTheEngine()
{
    // A day change alone redraws: the "when" text of a recording depends on it.
    TestEngine engine(day(u"2025-03-09"));
    // Progress goes from 0.25 here to 0.75 below, so the current step's bar must follow a change
    // inside the same transcription state.
    const Recording first = recording(TitleState::Pending{}, TranscriptionState::Transcribing{0.25},
                                      SubmissionState::Waiting{}, day(u"2025-03-09"));
    engine.setRecordings({first});
    ScreenHarness harness(engine);
    QVERIFY(harness.load(screens, todayView, {}, todaySize));
    VERIFY_SCREEN(harness);

    engine.setToday(day(u"2025-03-10"));
    VERIFY_SCREEN(harness);
    // With the day moved forward, the same recording's "when" text is recomputed for 2025-03-10.
    QCOMPARE(harness.text(u"tlo.today.recordingTitle"_s), RecordingDescription::when(first, day(u"2025-03-10")));

    engine.changeRecording(first.id, [](Recording &r) { r.transcription = TranscriptionState::Transcribing{0.75}; });
    VERIFY_SCREEN(harness);

    // A new recording at the front takes the card over at once.
    const Recording imported = recording(TitleState::Provided{u"NOVA"_s}, TranscriptionState::Queued{},
                                         SubmissionState::Waiting{}, day(u"2025-03-10"));
    engine.insertRecording(imported);
    VERIFY_SCREEN(harness);
    // A queued transcription on the new front recording gives the preparing message, replacing the
    // card of the older one.
    QCOMPARE(harness.text(u"tlo.today.message"_s), u"Preparando o áudio para transcrever…"_s);
}

void TestToday::announcesChangedMessagesOnly()
{
    TestEngine engine(day(u"2025-03-09"));
    const Recording r = recording(TitleState::Provided{u"VAIDADE"_s}, TranscriptionState::Done{},
                                  SubmissionState::Sending{}, day(u"2025-03-09"));
    engine.setRecordings({r});
    ScreenHarness harness(engine);
    QVERIFY(harness.load(screens, todayView, {}, todaySize));
    // Kept to compare against the announcements after the state moves back to Sending.
    const QString sending = u"Enviando a transcrição…"_s;
    QCOMPARE(harness.text(u"tlo.today.message"_s), sending);
    // Appearing says nothing.
    QCOMPARE(harness.announcer.announcements, QStringList());

    // Replaces only the submission state of r, so every other field of the recording stays as
    // first set.
    const auto setSubmission = [&](SubmissionState state) {
        engine.changeRecording(r.id, [&](Recording &recording) { recording.submission = state; });
    };
    // Moving from Sending to Sent changes the message, so this is the first and only announcement
    // so far.
    setSubmission(SubmissionState::Sent{SubmissionResult::new_});
    const QString sent = harness.text(u"tlo.today.message"_s);
    QVERIFY(sent.startsWith(u"Recebido pelo servidor"_s));
    QCOMPARE(harness.announcer.announcements, QStringList{sent});

    // Redraws that leave the message as it is: nothing more.
    engine.changeRecording(r.id, [](Recording &) {});
    engine.setIsOnline(false);
    // A shown banner proves the offline switch redrew the screen, so the unchanged announcement
    // list is a real result.
    QVERIFY(harness.isShown(u"tlo.today.offlineBanner"_s));
    engine.setIsOnline(true);
    QCOMPARE(harness.announcer.announcements, QStringList{sent});

    // A → B → A: each change is spoken, the repeat too.
    setSubmission(SubmissionState::Sending{});
    setSubmission(SubmissionState::Sent{SubmissionResult::new_});
    // Sending then Sent again gives two more announcements: a message equal to an earlier one
    // still counts as a change.
    QCOMPARE(harness.announcer.announcements, (QStringList{sent, sending, sent}));

    // A screen built again starts afresh: nothing on appearing.
    harness.announcer.announcements.clear();
    ScreenHarness again(engine);
    QVERIFY(again.load(screens, todayView, {}, todaySize));
    // The new harness has its own announcer, which must stay empty on the first draw.
    QCOMPARE(again.announcer.announcements, QStringList());
}

void TestToday::columnIsAtMost720Wide()
{
    const auto engine = ScreenHarness::simulatedEngine(MockScenario::sent);
    ScreenHarness harness(*engine);
    // At 1200 wide the window is wider than the column, so the card is capped at 720.
    QVERIFY(harness.load(screens, todayView, {}, QSize(1200, 800)));
    QQuickItem *card = harness.item(u"tlo.today.card"_s);
    QQuickItem *zone = harness.item(u"tlo.today.dropZone"_s);
    const QPointF cardAt = card->mapToScene(QPointF(0, 0));
    // The column is left aligned at a 32 margin rather than centred in the extra width.
    QCOMPARE(cardAt.x(), 32.0);
    QCOMPARE(card->width(), 720.0);
    QCOMPARE(zone->width(), 720.0);
    QCOMPARE(harness.item(u"tlo.today.title"_s)->mapToScene(QPointF(0, 0)), QPointF(32, 32));

    // Narrower than the column: 32 from both sides.
    harness.view().resize(500, 800);
    // After the resize the layout settles later, so QTRY waits; 500 minus 32 on each side leaves
    // 436.
    QTRY_COMPARE(card->width(), 500.0 - 64);
}

void TestToday::screenshots()
{
    // Each shot names a scenario, its online state and the file name the screenshot is saved
    // under; only the last one is offline.
    const struct {
        MockScenario scenario;
        bool online;
        const char *name;
    } shots[] = {
        {MockScenario::idle, true, "today-empty"},
        {MockScenario::transcribing, true, "today-transcribing"},
        {MockScenario::titlePending, true, "today-awaiting-title"},
        {MockScenario::sent, true, "today-sent"},
        {MockScenario::needsAttentionRejected, true, "today-needs-attention"},
        {MockScenario::sending, false, "today-offline"},
    };
    for (const auto &shot : shots) {
        const auto engine = ScreenHarness::simulatedEngine(shot.scenario);
        engine->setIsOnline(shot.online);
        ScreenHarness harness(*engine);
        QVERIFY(harness.load(screens, todayView, {}, todaySize));
        // A non-empty result from saveScreenshot is required for each shot.
        QVERIFY(!harness.saveScreenshot(QString::fromLatin1(shot.name)).isEmpty());
    }
}

} // namespace tavrine::test

TAVRINE_SCREEN_TEST_MAIN(tavrine::test::TestToday)
#include "tst_today.moc"
