/*
 * Tests both EngineClock implementations, SystemClock and the test ManualClock, against one sleep
 * contract. A sleep ends with Elapsed or Cancelled, and its callback is delivered through the
 * event loop, never inside sleep(), advance() or request_stop(). A destroyed context object drops
 * its callback. Tests for ManualClock alone cover its start time, advance() and deadline order;
 * tests for SystemClock alone check real elapsed time, cancellation from another thread and
 * delivery on a worker thread. makeClock picks the implementation from a "kind" data column.
 */
#include "Store/EngineClock.h"
#include "support/ManualClock.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

#include <memory>
#include <thread>

using namespace tavrine;
using namespace std::chrono_literals;

namespace {

std::unique_ptr<EngineClock> makeClock(const QString &kind)
{
    if (kind == QLatin1String("system"))
        return std::make_unique<SystemClock>();
    // Any kind other than "system" yields a ManualClock.
    return std::make_unique<test::ManualClock>();
}

} // namespace

class ClockTest : public QObject {
    Q_OBJECT
private slots:
    void manualClockStartsNowAndAdvances();
    void manualClockFiresSleepersInDeadlineOrder();
    void cancelledSleepEndsAtOnce_data();
    void cancelledSleepEndsAtOnce();
    void alreadyCancelledTokenEndsTheSleep_data();
    void alreadyCancelledTokenEndsTheSleep();
    void destroyedContextDropsTheCallback_data();
    void destroyedContextDropsTheCallback();
    void systemClockElapses();
    void systemClockCancelledSixtySecondSleepEndsAtOnce();
    void systemClockSleepsOnAWorkerThread();
};

void ClockTest::manualClockStartsNowAndAdvances()
{
    const QDateTime before = QDateTime::currentDateTimeUtc();
    test::ManualClock clock;
    const QDateTime start = clock.now();
    QVERIFY(start >= before.addMSecs(-1) && start <= QDateTime::currentDateTimeUtc());
    clock.advance(90s);
    QCOMPARE(clock.now(), start.addSecs(90));

    // A ManualClock built from a given time reports exactly that time until advanced.
    const QDateTime fixed(QDate(2025, 3, 9), QTime(17, 5, 9), Qt::UTC);
    QCOMPARE(test::ManualClock(fixed).now(), fixed);
}

void ClockTest::manualClockFiresSleepersInDeadlineOrder()
{
    test::ManualClock clock;
    QObject context;
    QStringList fired;
    const auto sleepAs = [&](const QString &name, std::chrono::milliseconds duration) {
        clock.sleep(duration, CancelToken(), &context, [&fired, name](SleepOutcome outcome) {
            fired << name + (outcome == SleepOutcome::Elapsed ? "" : " cancelled");
        });
    };
    // The sleeps are registered out of deadline order, and two share a 10 s deadline, so the
    // firing order shows sorting by deadline with ties kept in registration order.
    sleepAs("30s", 30s);
    sleepAs("10s first", 10s);
    sleepAs("20s", 20s);
    sleepAs("10s second", 10s);
    sleepAs("1h", 1h);
    QCOMPARE(clock.pendingSleeps(), 5);

    // 9999 ms is one short of the earliest deadline, so nothing may fire yet.
    clock.advance(9999ms);
    QCoreApplication::processEvents();
    QCOMPARE(fired, QStringList());

    clock.advance(1ms);
    QVERIFY2(fired.isEmpty(), "callbacks run through the event loop, never inside advance()");
    QCoreApplication::processEvents();
    QCOMPARE(fired, QStringList({"10s first", "10s second"}));

    // One advance past several deadlines still fires them in deadline order.
    clock.advance(25s);
    QCoreApplication::processEvents();
    QCOMPARE(fired, QStringList({"10s first", "10s second", "20s", "30s"}));
    QCOMPARE(clock.pendingSleeps(), 1);
}

void ClockTest::cancelledSleepEndsAtOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("manual") << "manual";
    QTest::newRow("system") << "system";
}

void ClockTest::cancelledSleepEndsAtOnce()
{
    QFETCH(QString, kind);
    const auto clock = makeClock(kind);
    QObject context;
    CancelSource cancelled;
    std::optional<SleepOutcome> first, second;
    clock->sleep(1h, cancelled.get_token(), &context, [&](SleepOutcome o) { first = o; });
    // A second sleep without a token shows that cancelling one token ends only its own sleep.
    clock->sleep(50ms, CancelToken(), &context, [&](SleepOutcome o) { second = o; });

    cancelled.request_stop();
    QVERIFY2(!first, "the callback must not run inside request_stop()");
    QTRY_VERIFY_WITH_TIMEOUT(first.has_value(), 2000);
    QCOMPARE(*first, SleepOutcome::Cancelled);

    // Only the cancelled sleep ended early.
    if (auto *manual = dynamic_cast<test::ManualClock *>(clock.get())) {
        QCOMPARE(manual->pendingSleeps(), 1);
        // The manual clock reaches the 50 ms deadline only when advanced; the system clock gets
        // there on its own.
        manual->advance(50ms);
    }
    QTRY_VERIFY_WITH_TIMEOUT(second.has_value(), 2000);
    QCOMPARE(*second, SleepOutcome::Elapsed);
}

void ClockTest::alreadyCancelledTokenEndsTheSleep_data()
{
    // Reuses the manual and system rows.
    cancelledSleepEndsAtOnce_data();
}

void ClockTest::alreadyCancelledTokenEndsTheSleep()
{
    QFETCH(QString, kind);
    const auto clock = makeClock(kind);
    QObject context;
    CancelSource source;
    source.request_stop();
    std::optional<SleepOutcome> outcome;
    clock->sleep(1h, source.get_token(), &context, [&](SleepOutcome o) { outcome = o; });
    QVERIFY2(!outcome, "the callback must not run inside sleep()");
    QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 2000);
    QCOMPARE(*outcome, SleepOutcome::Cancelled);
}

void ClockTest::destroyedContextDropsTheCallback_data()
{
    cancelledSleepEndsAtOnce_data();
}

void ClockTest::destroyedContextDropsTheCallback()
{
    QFETCH(QString, kind);
    const auto clock = makeClock(kind);
    bool called = false;
    CancelSource source;
    {
        QObject context;
        // The context is destroyed at the end of this block, before the token is cancelled.
        clock->sleep(20ms, source.get_token(), &context, [&](SleepOutcome) { called = true; });
    }
    source.request_stop();
    if (auto *manual = dynamic_cast<test::ManualClock *>(clock.get())) {
        // Destroying the context removes the sleep from the manual clock, so advancing past the
        // deadline has nothing to fire.
        QCOMPARE(manual->pendingSleeps(), 0);
        manual->advance(1s);
    }
    // Spinning the event loop for 100 ms gives any queued callback the chance to run before
    // checking it did not.
    QTest::qWait(100);
    QVERIFY(!called);
}

void ClockTest::systemClockElapses()
{
    SystemClock clock;
    QObject context;
    QElapsedTimer timer;
    timer.start();
    std::optional<SleepOutcome> outcome;
    qint64 elapsedAtCallback = 0;
    clock.sleep(150ms, CancelSource().get_token(), &context, [&](SleepOutcome o) {
        outcome = o;
        elapsedAtCallback = timer.elapsed();
    });
    QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 5000);
    QCOMPARE(*outcome, SleepOutcome::Elapsed);
    // The 145 ms lower bound for a 150 ms sleep leaves a few milliseconds for timer granularity.
    QVERIFY2(elapsedAtCallback >= 145, qPrintable(QString::number(elapsedAtCallback)));

    const QDateTime now = clock.now();
    QCOMPARE(now.timeSpec(), Qt::UTC);
    QVERIFY(qAbs(now.msecsTo(QDateTime::currentDateTimeUtc())) < 1000);
}

void ClockTest::systemClockCancelledSixtySecondSleepEndsAtOnce()
{
    SystemClock clock;
    QObject context;
    CancelSource source;
    QElapsedTimer timer;
    timer.start();
    std::optional<SleepOutcome> outcome;
    qint64 elapsedAtCallback = 0;
    clock.sleep(60s, source.get_token(), &context, [&](SleepOutcome o) {
        outcome = o;
        elapsedAtCallback = timer.elapsed();
    });
    // Cancelled from another thread, as a stop of the engine may be.
    std::thread canceller([&source] {
        std::this_thread::sleep_for(100ms);
        source.request_stop();
    });
    QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 20000);
    canceller.join();
    QCOMPARE(*outcome, SleepOutcome::Cancelled);
    // The cancel comes after about 100 ms, and under 10 s shows the 60 s sleep ended early.
    QVERIFY2(elapsedAtCallback >= 100 && elapsedAtCallback < 10000, qPrintable(QString::number(elapsedAtCallback)));
}

void ClockTest::systemClockSleepsOnAWorkerThread()
{
    SystemClock clock;
    QThread worker;
    worker.start();
    QObject context;
    context.moveToThread(&worker);
    // Atomics because the worker thread writes these flags while the main thread polls them.
    std::atomic<bool> ranOnWorker = false;
    std::atomic<bool> done = false;
    // The sleep is started on the worker thread, where the context lives, so the callback must be
    // delivered there too.
    QMetaObject::invokeMethod(&context, [&] {
        clock.sleep(20ms, CancelToken(), &context, [&](SleepOutcome o) {
            ranOnWorker = QThread::currentThread() == &worker && o == SleepOutcome::Elapsed;
            done = true;
        });
    });
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), 5000);
    QVERIFY(ranOnWorker.load());
    // The thread is stopped and joined before worker goes out of scope.
    worker.quit();
    worker.wait();
}

QTEST_GUILESS_MAIN(ClockTest)
#include "tst_clock.moc"
