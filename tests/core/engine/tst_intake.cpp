/*
 * Feeds hand-built FolderWatcher candidates straight into LiveEngine::handleDetected on an
 * EngineRig. It then checks the in-memory recording list, the stored history and the log lines.
 * The cases cover how a candidate becomes a recording, how duplicate paths and a second version of
 * a recent file are dropped, how a missing duration fails as unreadable, and how the filing day is
 * clamped. The last test instead stores state and writes real files, so the engine's own watcher
 * has to start and find them.
 */
#include "support/EngineRig.h"
#include "support/StateDescriptions.h"

#include <QSignalSpy>

using namespace tavrine;
using namespace tavrine::test;
using namespace Qt::StringLiterals;

// How finished files become recordings: the hand-over from the folder watcher, the remux rule,
// the day a recording is filed under, and when a watcher runs at all.
class TestIntake : public QObject {
    Q_OBJECT

private slots:
    void detectedFileBecomesARecording();
    void sameFileThroughAnotherPathIsIgnoredSilently();
    void secondVersionOfARecentRecording_data();
    void secondVersionOfARecentRecording();
    void fileWithoutDurationFailsAsUnreadable();
    void dayIsClamped_data();
    void dayIsClamped();
    void watcherRunsOnlyWithACompleteSetup();
};

namespace {

// A nullopt duration stands for a file whose length could not be read.
FolderWatcher::Candidate candidate(const QString &path, std::optional<double> duration, const QDateTime &modified)
{
    return FolderWatcher::Candidate{QUrl::fromLocalFile(path), duration, modified};
}

} // namespace

void TestIntake::detectedFileBecomesARecording()
{
    EngineRig rig;
    const Recording older = recordingToday(rig, TitleState::Pending{}, TranscriptionState::Done{},
                                           SubmissionState::Waiting{}, u"antes.mkv"_s);
    // The older recording is stored before opening, so the engine loads it and the new one must be
    // placed ahead of it.
    rig.storeHistory({older});
    // The closed gate holds any transcription, so the states read right after detection are not
    // overtaken by the worker.
    rig.transcriber->gate.close();
    LiveEngine &engine = rig.open();
    engine.start();
    QSignalSpy changes(&engine, &TavrineEngine::recordingsChanged);

    // Yesterday at noon falls inside the accepted window, so the day stays yesterday.
    const QDateTime modified = rig.today().adding(-1).noon();
    engine.handleDetected(candidate(u"/srv/gravacoes/culto.mp4"_s, 3725.5, modified));

    QCOMPARE(engine.recordings().size(), 2);
    const Recording r = engine.recordings().first();
    QCOMPARE(r.fileURL, QUrl::fromLocalFile(u"/srv/gravacoes/culto.mp4"_s));
    // Both ids are freshly generated and must differ from each other.
    QVERIFY(!r.id.isNull() && !r.submissionID.isNull() && r.id != r.submissionID);
    QCOMPARE(r.detectedAt, rig.clock->now());
    QCOMPARE(r.recordedAt, modified);
    QCOMPARE(r.day, rig.today().adding(-1));
    QCOMPARE(r.audioSeconds, std::optional<double>(3725.5));
    QCOMPARE(r.title, TitleState(TitleState::Pending{}));
    QCOMPARE(r.transcription, TranscriptionState(TranscriptionState::Queued{}));
    QCOMPARE(r.submission, SubmissionState(SubmissionState::Waiting{}));
    // The new recording is written to history at once; the first stored entry equals the in-memory
    // one.
    QCOMPARE(rig.storedHistory().first(), r);
    QCOMPARE(rig.lines().last(), u"INFO gravação detectada: culto.mp4"_s);
    QVERIFY(changes.count() >= 1);
    // The worker takes it up.
    QTRY_COMPARE(rig.extractor->extracted(), QStringList{u"culto.mp4"_s});
}

void TestIntake::sameFileThroughAnotherPathIsIgnoredSilently()
{
    EngineRig rig;
    LiveEngine &engine = rig.open();
    engine.handleDetected(candidate(u"/srv/gravacoes/culto.mp4"_s, 3725.5, rig.clock->now()));
    const QStringList lines = rig.lines();
    const QByteArray history = rig.fileBytes(rig.paths.recordingsFile());

    // This path normalises to the same file. The duplicate adds no recording and no log line, and
    // the history file stays byte for byte the same.
    engine.handleDetected(candidate(u"/srv/gravacoes/./novas/../culto.mp4"_s, 3725.5, rig.clock->now()));
    QCOMPARE(engine.recordings().size(), 1);
    QCOMPARE(rig.lines(), lines);
    QCOMPARE(rig.fileBytes(rig.paths.recordingsFile()), history);
}

// The window is inclusive: 1800 seconds is still ignored, 1860 is not. A failed first file does
// not count, names compare with letter case, both files must share a folder, and only the last
// extension is dropped ("culto.2025.mkv" matches "culto.2025.mov").
void TestIntake::secondVersionOfARecentRecording_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("firstFailed");
    QTest::addColumn<int>("secondsLater");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("ignored");

    const QString mkv = u"/srv/gravacoes/palestra.mkv"_s;
    QTest::newRow("ten minutes later") << mkv << false << 600 << u"/srv/gravacoes/palestra.mp4"_s << true;
    QTest::newRow("thirty minutes later") << mkv << false << 1800 << u"/srv/gravacoes/palestra.mp4"_s << true;
    QTest::newRow("thirty-one minutes later") << mkv << false << 1860 << u"/srv/gravacoes/palestra.mp4"_s << false;
    QTest::newRow("first one failed") << mkv << true << 600 << u"/srv/gravacoes/palestra.mp4"_s << false;
    QTest::newRow("other letter case") << mkv << false << 600 << u"/srv/gravacoes/Palestra.mp4"_s << false;
    QTest::newRow("other folder") << mkv << false << 600 << u"/srv/outras/palestra.mp4"_s << false;
    QTest::newRow("dotted name") << u"/srv/gravacoes/culto.2025.mkv"_s << false << 60
                                 << u"/srv/gravacoes/culto.2025.mov"_s << true;
}

void TestIntake::secondVersionOfARecentRecording()
{
    QFETCH(QString, first);
    QFETCH(bool, firstFailed);
    QFETCH(int, secondsLater);
    QFETCH(QString, second);
    QFETCH(bool, ignored);

    EngineRig rig;
    LiveEngine &engine = rig.open();
    // A file whose duration could not be read fails as unreadable.
    engine.handleDetected(candidate(first, firstFailed ? std::nullopt : std::optional<double>(3600), rig.clock->now()));
    // The gap is measured on the rig's manual clock, so advancing it stands for real elapsed time.
    rig.clock->advance(std::chrono::seconds(secondsLater));
    // Taking a snapshot here lets the checks below look only at lines logged for the second file.
    const QStringList lines = rig.lines();

    engine.handleDetected(candidate(second, 3600, rig.clock->now()));
    if (ignored) {
        QCOMPARE(engine.recordings().size(), 1);
        QCOMPARE(rig.lines().mid(lines.size()),
                 QStringList{u"INFO "_s + QFileInfo(second).fileName() + u" é outra versão de "_s +
                             QFileInfo(first).fileName() + u" (remux do OBS); ignorado"_s});
    } else {
        QCOMPARE(engine.recordings().size(), 2);
        QCOMPARE(engine.recordings().first().fileURL, QUrl::fromLocalFile(second));
        QCOMPARE(rig.lines().mid(lines.size()),
                 QStringList{u"INFO gravação detectada: "_s + QFileInfo(second).fileName()});
    }
}

void TestIntake::fileWithoutDurationFailsAsUnreadable()
{
    EngineRig rig;
    LiveEngine &engine = rig.open();
    engine.start();
    // With no duration the recording fails at once as unreadable instead of being queued.
    engine.handleDetected(candidate(u"/srv/gravacoes/ilegivel.mp4"_s, std::nullopt, rig.clock->now()));
    const Recording r = engine.recordings().first();
    QCOMPARE(r.transcription, TranscriptionState(TranscriptionState::Failed{TranscriptionFailure::unreadable}));
    QCOMPARE(r.audioSeconds, std::nullopt);
    QCOMPARE(rig.storedHistory().first(), r);
    // A short wait gives the worker a chance to act, to confirm it never extracts a failed
    // recording.
    QTest::qWait(50);
    QVERIFY(rig.extractor->extracted().isEmpty());

    // The user can try it again.
    engine.retry(r.id);
    QTRY_COMPARE(rig.current(r.id).transcription, TranscriptionState(TranscriptionState::Done{}));
}

void TestIntake::dayIsClamped_data()
{
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<int>("expectedDaysAgo");

    // Days from today back to seven days ago are kept. Older days and future days clamp to today,
    // for example eight days ago gives today.
    QTest::newRow("today") << 0 << 0;
    QTest::newRow("yesterday") << 1 << 1;
    QTest::newRow("seven days ago") << 7 << 7;
    QTest::newRow("eight days ago") << 8 << 0;
    QTest::newRow("nine days ago") << 9 << 0;
    QTest::newRow("tomorrow") << -1 << 0;
}

void TestIntake::dayIsClamped()
{
    QFETCH(int, daysAgo);
    QFETCH(int, expectedDaysAgo);

    EngineRig rig;
    LiveEngine &engine = rig.open();
    const QDateTime modified = rig.today().adding(-daysAgo).noon();
    // clampedDay and handleDetected agree on the day, while recordedAt keeps the unclamped
    // modification time.
    QCOMPARE(engine.clampedDay(modified), rig.today().adding(-expectedDaysAgo));
    engine.handleDetected(candidate(u"/srv/gravacoes/culto.mp4"_s, 3600, modified));
    QCOMPARE(engine.recordings().first().day, rig.today().adding(-expectedDaysAgo));
    QCOMPARE(engine.recordings().first().recordedAt, modified);
}

void TestIntake::watcherRunsOnlyWithACompleteSetup()
{
    EngineRig rig;
    const QString videos = rig.dir.path() + u"/Vídeos"_s;
    QVERIFY(QDir().mkpath(videos));
    // Each watcher start logs this line once, so the count tells how many watchers were started.
    const auto watching = [&] { return rig.lines().count(u"INFO vigiando a pasta Vídeos"_s); };

    // A folder, but no time watching began: no watcher, no line.
    PersistedState state;
    state.settings.recordingsFolder = QUrl::fromLocalFile(videos);
    rig.storeState(state);
    rig.open().start();
    QCOMPARE(watching(), 0);
    // Dropping the engine before the next open lets the rig reopen the same folders with the newly
    // stored state.
    rig.engine.reset();

    // Both, but the model is missing: still none, until the download has made it ready.
    state.watchStartedAt = rig.clock->now();
    rig.storeState(state);
    // Both settings are now present, but the missing model alone keeps the watcher off.
    rig.model->installed = false;
    LiveEngine &engine = rig.open();
    engine.start();
    QCOMPARE(watching(), 0);
    QFuture<void> download = engine.downloadModel();
    QTRY_VERIFY(download.isFinished());
    // The watcher starts only after the download finishes and the model is ready.
    QTRY_COMPARE(watching(), 1);

    // Every stop and start replaces it.
    engine.stop();
    engine.start();
    // A stop followed by a start logs the line again, giving two in all.
    QCOMPARE(watching(), 2);

    // A file written after watching began is found.
    QFile file(videos + u"/culto.mp4"_s);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is written and closed after watching began, so the watcher reports it exactly once.
    file.write("video");
    file.close();
    QTRY_COMPARE(rig.lines().count(u"INFO gravação detectada: culto.mp4"_s), 1);
}

QTEST_GUILESS_MAIN(TestIntake)
#include "tst_intake.moc"
