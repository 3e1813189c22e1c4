#include "Engine/MockEngine.h"
#include "support/RecordingFixtures.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;
using namespace tavrine;
using namespace tavrine::test;

namespace tavrine {

// Readable model states in QCOMPARE failures.
char *toString(const ModelState &model)
{
    QString text = model.kind();
    if (const auto *d = model.as<ModelState::Downloading>())
        text += u"(%1, %2 of %3)"_s.arg(d->progress).arg(d->receivedBytes).arg(d->totalBytes);
    if (const auto *f = model.as<ModelState::Failed>())
        text += u"(%1)"_s.arg(rawValue(f->failure));
    return QTest::toString(text);
}

} // namespace tavrine

namespace {

LocalDay fixedToday()
{
    return day(u"2025-03-09");
}

ModelState downloading(double progress, qint64 received)
{
    return ModelState::Downloading{progress, received, 574041195};
}

// Every state a simulated download publishes, in order.
QList<ModelState> fullSequence()
{
    return {
        downloading(0.1, 57404119),  downloading(0.2, 114808239), downloading(0.3, 172212358),
        downloading(0.4, 229616478), downloading(0.5, 287020597), downloading(0.6, 344424717),
        downloading(0.7, 401828836), downloading(0.8, 459232956), downloading(0.9, 516637075),
        downloading(1.0, 574041195), ModelState::Verifying{},     ModelState::Ready{},
    };
}

// The model states an engine publishes, one per notification, with the time each came.
class ModelRecorder {
public:
    explicit ModelRecorder(MockEngine &engine)
    {
        clock.start();
        QObject::connect(&engine, &TavrineEngine::modelChanged, &engine, [this, &engine] {
            seen.append(engine.model());
            atMs.append(clock.elapsed());
        });
    }
    QList<ModelState> seen;
    QList<qint64> atMs;

private:
    QElapsedTimer clock;
};

} // namespace

class DownloadTest : public QObject {
    Q_OBJECT

private slots:
    void sequence_data();
    void sequence();
    void otherChangesRunDuringThePauses();
    void twoDownloadsAtOnceBothEndReady();
    void cancellingTheFutureSkipsTheRemainingPauses();
    void destroyingTheEngineEndsTheDownload();
};

void DownloadTest::sequence_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("delayMs");

    QTest::newRow("no pause") << u"welcome"_s << 0;
    QTest::newRow("negative pause") << u"modelFailed"_s << -40;
    QTest::newRow("no pause, model already ready") << u"idle"_s << 0;
    QTest::newRow("small pause") << u"welcome"_s << 30;
    QTest::newRow("small pause, while downloading") << u"downloadingModel"_s << 30;
}

void DownloadTest::sequence()
{
    QFETCH(QString, scenario);
    QFETCH(int, delayMs);
    const std::chrono::milliseconds delay(delayMs);

    MockEngine engine(MockScenario::fromNameOrWelcome(scenario), fixedToday(), delay);
    ModelRecorder recorder(engine);

    QFuture<void> future = engine.downloadModel();

    if (delay.count() <= 0) {
        // Nothing waits: the whole sequence has run when the command returns.
        QVERIFY(future.isFinished());
    } else {
        // The first step is published at once, then the thread is given away.
        QVERIFY(!future.isFinished());
        QCOMPARE(recorder.seen, QList<ModelState>{fullSequence().first()});
        QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 10'000);
        // A pause after every step but the last: after each downloading step and after
        // verifying. Timers work in whole milliseconds, hence the one of slack.
        for (qsizetype i = 1; i < recorder.atMs.size(); ++i) {
            const qint64 gap = recorder.atMs[i] - recorder.atMs[i - 1];
            QVERIFY2(gap >= delay.count() - 1, qPrintable(u"step %1 came after %2 ms"_s.arg(i + 1).arg(gap)));
        }
    }
    QVERIFY(!future.isCanceled());
    QCOMPARE(recorder.seen, fullSequence());
}

void DownloadTest::otherChangesRunDuringThePauses()
{
    MockEngine engine(MockScenario::welcome, fixedToday(), 50ms);
    ModelRecorder recorder(engine);
    const ModelState failed = ModelState::Failed{ModelFailure::network};
    bool imported = false;

    // During the pause after the third step: another command, and a direct assignment of the
    // model that the next step overwrites. A zero timer fires before the pause ends.
    connect(&engine, &TavrineEngine::modelChanged, this, [&] {
        if (recorder.seen.size() != 3)
            return;
        QTimer::singleShot(0, this, [&] {
            imported = engine.importFile(QUrl(u"file:///nao/existe/culto.mp3"_s)).ok();
            engine.setModel(failed);
        });
    });

    QFuture<void> future = engine.downloadModel();
    QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 10'000);

    QVERIFY(imported);
    QCOMPARE(engine.recordings().size(), 1);
    QList<ModelState> expected = fullSequence();
    expected.insert(3, failed);
    QCOMPARE(recorder.seen, expected);
}

void DownloadTest::twoDownloadsAtOnceBothEndReady()
{
    MockEngine engine(MockScenario::welcome, fixedToday(), 20ms);
    ModelRecorder recorder(engine);

    QFuture<void> first = engine.downloadModel();
    QTRY_VERIFY_WITH_TIMEOUT(recorder.seen.size() >= 3, 10'000);
    QFuture<void> second = engine.downloadModel();
    // The second sequence starts over at once.
    QVERIFY(engine.model() == fullSequence().first());

    QTRY_VERIFY_WITH_TIMEOUT(first.isFinished() && second.isFinished(), 10'000);
    QVERIFY(!first.isCanceled() && !second.isCanceled());
    QVERIFY(engine.model() == ModelState::Ready{});
}

void DownloadTest::cancellingTheFutureSkipsTheRemainingPauses()
{
    // Pauses far longer than the test may take: only skipping them lets it end.
    MockEngine engine(MockScenario::welcome, fixedToday(), 1h);
    ModelRecorder recorder(engine);

    QFuture<void> future = engine.downloadModel();
    QCOMPARE(recorder.seen.size(), 1);
    future.cancel();

    QTRY_VERIFY_WITH_TIMEOUT(engine.model() == ModelState::Ready{}, 10'000);
    QCOMPARE(recorder.seen, fullSequence());
    QVERIFY(future.isFinished());
}

void DownloadTest::destroyingTheEngineEndsTheDownload()
{
    auto engine = std::make_unique<MockEngine>(MockScenario::welcome, fixedToday(), 1h);
    QFuture<void> future = engine->downloadModel();
    QVERIFY(!future.isFinished());

    engine.reset();

    QVERIFY(future.isFinished());
    QVERIFY(future.isCanceled());
}

QTEST_GUILESS_MAIN(DownloadTest)
#include "tst_download.moc"
