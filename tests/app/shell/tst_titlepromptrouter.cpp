/*
 * Checks two things about TitlePromptRouter. First, which recording its static recording() picks
 * from an engine's history for an optional target id. Second, that its target property signals
 * only when the value changes. The history is built from a few helpers that fix each recording's
 * title, transcription and submission states and its day. The cases expect a refused-title target
 * from the last seven days to be shown, and otherwise the oldest recording still waiting for a
 * title.
 */
#include "Presentation/TitlePromptRouter.h"

#include "support/RecordingFixtures.h"
#include "support/TestEngine.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tavrine;

namespace tavrine::test {

namespace {

// The engine in recording() is built on this same day, so each day passed to the helpers is read
// relative to it.
const LocalDay today = day(u"2025-03-09");

const TitleState titled = TitleState::Provided{QStringLiteral("VAIDADE DAS VAIDADES")};

// A pending title with queued transcription and waiting submission is the state the cases count as
// waiting for a title.
Recording waitingForTitle(const LocalDay &on = today)
{
    return recording(TitleState::Pending{}, TranscriptionState::Queued{}, SubmissionState::Waiting{}, on);
}

// A recording whose title the server refused.
Recording titleRefused(const LocalDay &on = today)
{
    // The day parameter lets the cases move the refusal to or past the seven-day limit.
    return recording(titled, TranscriptionState::Done{},
                     SubmissionState::NeedsAttention{
                         AttentionReason::Rejected{ServerRejection{422, QStringLiteral("invalid_title"), std::nullopt}}},
                     on);
}

// Sent recordings are always dated today, and no case expects one to be shown.
Recording sent()
{
    return recording(titled, TranscriptionState::Done{}, SubmissionState::Sent{SubmissionResult::new_}, today);
}

} // namespace

// Which recording the title prompt shows for a router target.
class TestTitlePromptRouter : public QObject {
    Q_OBJECT

private slots:
    void recording_data();
    void recording();
    void targetNotifiesOnlyWhenItChanges();
};

// The history is given newest first (as the engine keeps it); `target` and `expected` are
// indexes into it, -1 for none, and -2 for a target that names no recording.
void TestTitlePromptRouter::recording_data()
{
    QTest::addColumn<QList<Recording>>("history");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("expected");

    // Listing newer before older matches the engine's newest-first order, so "oldest waiting"
    // points at older's index.
    const Recording older = waitingForTitle(today.adding(-1));
    const Recording newer = waitingForTitle();

    // In [newer, sent, older] with no target, the sent one is skipped and older, at index 2, wins.
    QTest::newRow("no target: the oldest waiting") << QList{newer, sent(), older} << -1 << 2;
    QTest::newRow("no target, nothing waiting") << QList{sent()} << -1 << -1;
    QTest::newRow("empty history") << QList<Recording>() << -1 << -1;
    QTest::newRow("target no longer in the list: the oldest waiting") << QList{newer, older} << -2 << 1;
    QTest::newRow("target no longer in the list, nothing waiting") << QList{sent()} << -2 << -1;
    QTest::newRow("refused title: the target, before those waiting") << QList{newer, titleRefused(), older} << 1 << 1;
    // A refusal exactly seven days back is still shown; at ten days (next row) the choice falls
    // back to newer at index 0.
    QTest::newRow("refused title on the last allowed day") << QList{titleRefused(today.adding(-7))} << 0 << 0;
    QTest::newRow("refused title more than seven days ago: the oldest waiting")
        << QList{newer, titleRefused(today.adding(-10))} << 1 << 0;
    // Target 0 is newer, which is only waiting for its first title, so the target is passed over
    // for older at index 1.
    QTest::newRow("target waiting for its first title: the oldest waiting instead") << QList{newer, older} << 0 << 1;
    QTest::newRow("target already sent, nothing waiting") << QList{sent()} << 0 << -1;
}

void TestTitlePromptRouter::recording()
{
    QFETCH(QList<Recording>, history);
    QFETCH(int, target);
    QFETCH(int, expected);

    TestEngine engine(today);
    engine.setRecordings(history);
    // -1 leaves no target, and -2 makes a fresh id that matches nothing in the history.
    std::optional<QUuid> targetId;
    if (target >= 0)
        targetId = history.at(target).id;
    else if (target == -2)
        targetId = QUuid::createUuid();

    const std::optional<Recording> shown = TitlePromptRouter::recording(engine, targetId);
    if (expected < 0) {
        QVERIFY(!shown);
    } else {
        QVERIFY(shown);
        QCOMPARE(shown->id, history.at(expected).id);
    }
}

void TestTitlePromptRouter::targetNotifiesOnlyWhenItChanges()
{
    TitlePromptRouter router;
    QVERIFY(!router.target());
    QSignalSpy changed(&router, &TitlePromptRouter::targetChanged);

    const QUuid id = QUuid::createUuid();
    router.setTarget(id);
    // A separate QUuid rebuilt from the string; a count of one proves setTarget compares by value.
    router.setTarget(QUuid(id.toString())); // equal by value
    QCOMPARE(changed.count(), 1);
    QCOMPARE(router.target(), id);

    // Clearing twice adds only one signal, bringing the total to two.
    router.setTarget(std::nullopt);
    router.setTarget(std::nullopt);
    QCOMPARE(changed.count(), 2);
    QVERIFY(!router.target());
}

} // namespace tavrine::test

QTEST_GUILESS_MAIN(tavrine::test::TestTitlePromptRouter)
#include "tst_titlepromptrouter.moc"
