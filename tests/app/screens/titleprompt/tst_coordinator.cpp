#include "TitlePrompt/TitlePromptCoordinator.h"

#include "support/RecordingFixtures.h"
#include "support/TestEngine.h"
#include "support/screen/ScreenHarness.h"
#include "support/screen/ScreenTestMain.h"

namespace tavrine::test {

namespace {

const LocalDay today = day(u"2025-03-12");
const QString titlePromptWindow = QStringLiteral("title-prompt");

Recording waitingSince(qint64 minutes)
{
    Recording r = recording(TitleState::Pending{}, TranscriptionState::Queued{}, SubmissionState::Waiting{}, today);
    r.recordedAt = r.recordedAt.addSecs(minutes * 60);
    return r;
}

Recording titled(Recording r)
{
    r.title = TitleState::Provided{QStringLiteral("CULTO")};
    return r;
}

} // namespace

// When the title prompt is opened and a recording announced: at start for one already
// waiting, then each time the oldest waiting recording changes, window first.
class TestTitlePromptCoordinator : public QObject {
    Q_OBJECT

private slots:
    void waitingAtStartOpensAndNotifiesOnce();
    void followsTheOldestWaitingRecording();
    void nothingWaitingAtStart();
    void scriptedRunOpensWithoutNotifying();
};

void TestTitlePromptCoordinator::waitingAtStartOpensAndNotifiesOnce()
{
    TestEngine engine(today);
    const Recording older = waitingSince(0);
    engine.setRecordings({older});
    ScreenHarness harness(engine);
    TitlePromptCoordinator coordinator(harness.context());

    coordinator.start();
    QCOMPARE(harness.windows.opened, QStringList{titlePromptWindow});
    QCOMPARE(harness.notifier.notified, QList<QUuid>{older.id});
    // Once only.
    coordinator.start();
    QCOMPARE(harness.windows.opened.size(), 1);

    // A newer arrival while the older one waits changes nothing, nor does any other change.
    const Recording newer = waitingSince(30);
    engine.insertRecording(newer);
    engine.setIsOnline(false);
    engine.setToday(today.adding(1));
    QCOMPARE(harness.windows.opened.size(), 1);
    QCOMPARE(harness.notifier.notified, QList<QUuid>{older.id});
}

void TestTitlePromptCoordinator::followsTheOldestWaitingRecording()
{
    TestEngine engine(today);
    const Recording older = waitingSince(0);
    const Recording newer = waitingSince(30);
    engine.setRecordings({newer, older});
    ScreenHarness harness(engine);
    TitlePromptCoordinator coordinator(harness.context());
    coordinator.start();

    // The older one gets its title: the newer is the one waiting now, asked for at once.
    engine.changeRecording(older.id, [](Recording &r) { r = titled(r); });
    QCOMPARE(harness.windows.opened, (QStringList{titlePromptWindow, titlePromptWindow}));
    QCOMPARE(harness.notifier.notified, (QList<QUuid>{older.id, newer.id}));

    // The last one gets its title: nothing opens, nothing is posted, nothing is closed here.
    engine.changeRecording(newer.id, [](Recording &r) { r = titled(r); });
    QCOMPARE(harness.windows.opened.size(), 2);
    QCOMPARE(harness.notifier.notified.size(), 2);
    QVERIFY(harness.windows.dismissed.isEmpty());

    // A recording that waits again (its title taken back) is asked for again; the notifier
    // decides whether it is announced once more.
    engine.changeRecording(older.id, [](Recording &r) { r.title = TitleState::Pending{}; });
    QCOMPARE(harness.windows.opened.size(), 3);
    QCOMPARE(harness.notifier.notified, (QList<QUuid>{older.id, newer.id, older.id}));
}

void TestTitlePromptCoordinator::nothingWaitingAtStart()
{
    TestEngine engine(today);
    engine.setRecordings({titled(waitingSince(0))});
    ScreenHarness harness(engine);
    TitlePromptCoordinator coordinator(harness.context());
    coordinator.start();
    QVERIFY(harness.windows.opened.isEmpty());
    QVERIFY(harness.notifier.notified.isEmpty());

    // Nothing is watched before start().
    TitlePromptCoordinator idle(harness.context());
    const Recording arriving = waitingSince(5);
    engine.insertRecording(arriving);
    QCOMPARE(harness.windows.opened, QStringList{titlePromptWindow});
    QCOMPARE(harness.notifier.notified, QList<QUuid>{arriving.id});
}

void TestTitlePromptCoordinator::scriptedRunOpensWithoutNotifying()
{
    TestEngine engine(today);
    engine.setRecordings({waitingSince(0)});
    ScreenHarness harness(engine, /*isUITestRun=*/true);
    TitlePromptCoordinator coordinator(harness.context());
    coordinator.start();
    QCOMPARE(harness.windows.opened, QStringList{titlePromptWindow});
    QVERIFY(harness.notifier.notified.isEmpty());
}

} // namespace tavrine::test

TAVRINE_SCREEN_TEST_MAIN(tavrine::test::TestTitlePromptCoordinator)
#include "tst_coordinator.moc"
