/*
 * Drives StabilityTracker and WakeSignal with fixed inputs. The tracker tables show that observe()
 * turns true only at the third observation in a row of an unchanged size-and-time snapshot. A
 * changed snapshot restarts that count, and unchangedSince() names the time of the current
 * snapshot's first observation. forget() drops one file's entry. The WakeSignal tests time wait()
 * against fire() and cancellation. They check that at most one fire is kept pending and that it is
 * used up by exactly one wait.
 */
#include "Engine/StabilityTracker.h"
#include "Engine/WakeSignal.h"

#include <QElapsedTimer>
#include <QTest>

#include <thread>

using namespace tavrine;
using namespace std::chrono_literals;

namespace {

using Clock = StabilityTracker::Clock;

// Observations of one file, each a size and a modification time, with the answers expected.
struct Step {
    std::int64_t size;
    std::int64_t modifiedNs;
    // The value observe() must return for this observation.
    bool stable;
};

const QString kFile = QStringLiteral("/rec/talk.mp4");

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

class TrackerTest : public QObject {
    Q_OBJECT

private slots:
    void sequences_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<int>("lastChange"); // index of the observation unchangedSince must name
        // The third A returns true. B at index 3 is a change, so counting restarts and its third
        // sighting, index 5, is stable; unchangedSince is start + 3 s.
        QTest::newRow("A A A B B B") << QList<Step>{{10, 1, false}, {10, 1, false}, {10, 1, true},
                                                    {20, 2, false}, {20, 2, false}, {20, 2, true}}
                                     << 3;
        QTest::newRow("stays stable while unchanged")
            << QList<Step>{{10, 1, false}, {10, 1, false}, {10, 1, true}, {10, 1, true}, {10, 1, true}} << 0;
        QTest::newRow("same size, new time is a change")
            << QList<Step>{{10, 1, false}, {10, 1, false}, {10, 2, false}, {10, 2, false}, {10, 2, true}} << 2;
        QTest::newRow("same time, new size is a change")
            << QList<Step>{{10, 1, false}, {10, 1, false}, {11, 1, false}, {11, 1, false}, {11, 1, true}} << 2;
        // Going back from 12 to the earlier 10 is a change too: the old count does not resume, so
        // the last change is index 4.
        QTest::newRow("a change after stable starts over")
            << QList<Step>{{10, 1, false}, {10, 1, false}, {10, 1, true}, {12, 1, false}, {10, 1, false}} << 4;
        // Snapshots differing by one nanosecond are different, so index 2 is only the second
        // sighting and stays unstable.
        QTest::newRow("times apart only by a nanosecond")
            << QList<Step>{{10, 1'000'000'000, false}, {10, 1'000'000'001, false}, {10, 1'000'000'001, false}} << 1;
    }

    void sequences()
    {
        QFETCH(QList<Step>, steps);
        QFETCH(int, lastChange);
        StabilityTracker tracker;
        // Time is passed in rather than read by the tracker, so start + i seconds gives exact
        // values for unchangedSince to match.
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < steps.size(); ++i) {
            const Step &step = steps[i];
            QCOMPARE(tracker.observe(kFile, {step.size, step.modifiedNs}, start + i * 1s), step.stable);
        }
        QCOMPARE(tracker.unchangedSince(kFile), start + lastChange * 1s);
    }

    void filesAreTrackedApart()
    {
        StabilityTracker tracker;
        const Clock::time_point t = Clock::now();
        const QString other = QStringLiteral("/rec/other.mp4");
        QVERIFY(tracker.isEmpty());
        QVERIFY(!tracker.unchangedSince(kFile));
        tracker.forget(kFile); // no entry: nothing happens
        QVERIFY(tracker.isEmpty());

        QVERIFY(!tracker.observe(kFile, {1, 1}, t));
        QVERIFY(!tracker.observe(other, {1, 1}, t + 1s));
        // The other file's observations between calls do not reset this file's count.
        QVERIFY(!tracker.observe(kFile, {1, 1}, t + 2s));
        QVERIFY(!tracker.observe(other, {1, 1}, t + 3s));
        // This is the fifth call overall but the third for kFile, so it is stable.
        QVERIFY(tracker.observe(kFile, {1, 1}, t + 4s));
        // other was first seen at t + 1 s and has not changed since.
        QCOMPARE(tracker.unchangedSince(other), t + 1s);

        tracker.forget(kFile);
        // Forgetting one file leaves the other's entry.
        QVERIFY(!tracker.isEmpty());
        QVERIFY(!tracker.unchangedSince(kFile));
        QVERIFY(!tracker.observe(kFile, {1, 1}, t + 5s)); // forgotten: counting starts again
        tracker.forget(kFile);
        tracker.forget(other);
        QVERIFY(tracker.isEmpty());
    }

    // A fire with nobody waiting is kept for the next wait, and only for that one.
    void pendingFireEndsOnlyTheNextWait()
    {
        WakeSignal signal;
        signal.fire();
        signal.fire(); // two fires without a wait between count as one
        QElapsedTimer timer;
        timer.start();
        signal.wait(60s);
        // A bound far below the 60 s timeout shows the wait ended on the pending fire.
        QVERIFY2(timer.elapsed() < 1000, "a pending fire must end the wait at once");
        timer.restart();
        signal.wait(300ms);
        // 290 rather than 300 leaves room for timer granularity.
        QVERIFY2(timer.elapsed() >= 290, "the fire was used up; this wait lasts its whole timeout");
    }

    void timeoutLeavesNothingPending()
    {
        WakeSignal signal;
        QElapsedTimer timer;
        timer.start();
        // A wait that ends on timeout must not leave a fire behind; the second wait also lasts its
        // whole timeout.
        signal.wait(150ms);
        QVERIFY(timer.elapsed() >= 140);
        timer.restart();
        signal.wait(150ms);
        QVERIFY(timer.elapsed() >= 140);
    }

    void fireFromAnotherThreadWakesTheWaiter()
    {
        WakeSignal signal;
        QElapsedTimer timer;
        timer.start();
        std::thread firer([&] {
            std::this_thread::sleep_for(100ms);
            signal.fire();
        });
        signal.wait(60s);
        firer.join();
        // The waiter cannot have woken before the fire after 100 ms, minus timer slack.
        QVERIFY(timer.elapsed() >= 90);
        QVERIFY(timer.elapsed() < 10000);
        timer.restart();
        signal.wait(100ms); // the fire woke a waiter, so it is not pending any more
        QVERIFY(timer.elapsed() >= 90);
    }

    void cancellationEndsTheWait()
    {
        WakeSignal signal;
        CancelSource source;
        QElapsedTimer timer;
        timer.start();
        std::thread canceller([&] {
            std::this_thread::sleep_for(100ms);
            source.request_stop();
        });
        // Ends on the token well before the 60 s timeout.
        signal.wait(60s, source.get_token());
        canceller.join();
        QVERIFY(timer.elapsed() < 10000);

        timer.restart();
        signal.wait(60s, source.get_token()); // already cancelled: returns at once
        QVERIFY(timer.elapsed() < 1000);
        timer.restart();
        signal.wait(100ms); // the cancellation's own wake-up was used up by the waits it ended
        QVERIFY(timer.elapsed() >= 90);
    }
};

QTEST_GUILESS_MAIN(TrackerTest)
#include "tst_tracker.moc"
