#include "Presentation/MainSection.h"

#include "support/RecordingFixtures.h"
#include "support/TempHome.h"
#include "support/TestEngine.h"
#include "support/screen/ScreenHarness.h"
#include "support/screen/ScreenTestMain.h"

#include <QSignalSpy>

namespace tavrine::test {

// A new calendar day reaches the views even from an engine that never says so (the live
// engine derives its day from its clock on each read).
class TestDay : public QObject {
    Q_OBJECT

private slots:
    void newDayRefreshesTheHistory();
};

void TestDay::newDayRefreshesTheHistory()
{
    const TempHome home;
    const LocalDay monday = day(u"2025-03-10");
    TestEngine engine(monday);
    engine.setModel(ModelState::Ready{});
    engine.updateSettings([](EngineSettings &s) { s.recordingsFolder = QUrl::fromLocalFile(QDir::homePath()); });
    engine.setRecordings({recording(TitleState::Provided{QStringLiteral("CULTO")}, TranscriptionState::Done{},
                                    SubmissionState::Sent{SubmissionResult::new_}, monday)});

    ScreenHarness harness(engine);
    harness.context().setSection(MainSection::history);
    QVERIFY(harness.load(QStringLiteral("Tavrine.Screens"), QStringLiteral("RootView"), {}, QSize(900, 620)));
    QCOMPARE(harness.text(QStringLiteral("tlo.history.day")), QStringLiteral("Hoje"));
    QSignalSpy dayChanged(&harness.context(), &AppContext::dayChanged);

    // The same day: nothing.
    harness.context().checkDay();
    QCOMPARE(dayChanged.count(), 0);

    // Midnight passes without a word from the engine.
    {
        const QSignalBlocker silent(engine);
        engine.setToday(day(u"2025-03-11"));
    }
    harness.context().checkDay();
    QCOMPARE(dayChanged.count(), 1);
    QTRY_COMPARE(harness.text(QStringLiteral("tlo.history.day")), QStringLiteral("Ontem"));
}

} // namespace tavrine::test

TAVRINE_SCREEN_TEST_MAIN(tavrine::test::TestDay)
#include "tst_day.moc"
