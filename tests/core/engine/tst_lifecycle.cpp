/*
 * Tests the life of a LiveEngine built by EngineRig, whose fakes stand for the clock, network
 * monitor, extractor, transcriber, sender, login item and activity holder. Each case stores a
 * history and state on disk through the rig, opens an engine with rig.open() and then compares the
 * in-memory records, the stored history and the log lines. QTRY_ macros wait for work that
 * finishes later, while QTest::qWait(50) gives late work a chance to show that it changed nothing.
 * The fakes count calls and can hold work back, so each step of start, stop and destruction can be
 * checked on its own.
 */
#include "support/EngineRig.h"
#include "support/StateDescriptions.h"

#include "Model/RecordJson.h"

#include <QSignalSpy>

using namespace tavrine;
using namespace tavrine::test;

// Construction, start, stop, the network reports and the one-engine-per-folder lock, with every
// outside facility faked.
class TestLifecycle : public QObject {
    Q_OBJECT

private slots:
    void constructionRecoversInterruptedStatesBeforeStart();
    void constructionKeepsTheHistoryLimit();
    void startActsOnceAndAgainAfterStop();
    void stopOnANeverStartedEngine();
    void retryingRecordingIsOfferedAtOnceByStart();
    void networkReturnWakesWaitingSubmissions();
    void lostTranscriptIsMadeAgainAndSent();
    void stopDuringATranscriptionPutsItBack();
    void destructionDuringATranscriptionJoinsAndCleans();
    void loginItemFailureDoesNotStopTheSetup();
    void oneEnginePerDataFolder();
    void lockThatCannotBeTakenIsLogged();
};

namespace {

// Builds a Provided title with a default text, so expected and current titles can be compared by
// value.
TitleState provided(const QString &text = QStringLiteral("VAIDADE DAS VAIDADES"))
{
    return TitleState::Provided{text};
}

} // namespace

// Extracting and Transcribing go back to Queued and Sending goes back to Waiting, while Retrying
// and Failed stay as stored. All of this must be written and logged inside open(), before start().
void TestLifecycle::constructionRecoversInterruptedStatesBeforeStart()
{
    EngineRig rig;
    const Recording extracting = recordingToday(rig, TitleState::Pending{}, TranscriptionState::Extracting{},
                                                SubmissionState::Waiting{}, QStringLiteral("a.mkv"));
    const Recording transcribing = recordingToday(rig, provided(), TranscriptionState::Transcribing{0.4},
                                                  SubmissionState::Waiting{}, QStringLiteral("b.mkv"));
    const Recording sending = recordingToday(rig, provided(), TranscriptionState::Done{}, SubmissionState::Sending{},
                                             QStringLiteral("c.mkv"));
    // Whole seconds: the stored form keeps no fractions.
    const SubmissionState retryingState = SubmissionState::Retrying{
        QDateTime::fromSecsSinceEpoch(rig.clock->now().toSecsSinceEpoch() + 3600, Qt::UTC), RetryReason::offline};
    const Recording retrying = recordingToday(rig, provided(), TranscriptionState::Done{}, retryingState,
                                              QStringLiteral("d.mkv"));
    const Recording failed = recordingToday(rig, TitleState::Pending{},
                                            TranscriptionState::Failed{TranscriptionFailure::noAudio},
                                            SubmissionState::Waiting{}, QStringLiteral("e.mkv"));
    // Five records, one in each state that recovery has to handle.
    rig.storeHistory({extracting, transcribing, sending, retrying, failed});

    // A stored server address the engine would refuse (edited by hand).
    PersistedState state;
    // The expected log line below allows only https or local http, so this plain-http outside host
    // is refused and replaced by productionServerURL().
    state.settings.serverURL = QUrl(QStringLiteral("http://example.com/webhook"));
    rig.storeState(state);

    // Left-overs of an earlier run in the temporary folder, hidden ones and folders included.
    QVERIFY(QDir().mkpath(rig.paths.temporary() + QStringLiteral("sub/deeper")));
    // A hidden file and a file two folders deep: the empty list at the temporary-files check shows
    // that clearing reaches both.
    for (const QString &name : {QStringLiteral("A.wav"), QStringLiteral(".hidden"), QStringLiteral("sub/deeper/x")}) {
        QFile file(rig.paths.temporary() + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // Recovery runs inside open(), so the checks below need no waiting.
    LiveEngine &engine = rig.open();

    QCOMPARE(rig.current(extracting.id).transcription, TranscriptionState(TranscriptionState::Queued{}));
    QCOMPARE(rig.current(transcribing.id).transcription, TranscriptionState(TranscriptionState::Queued{}));
    // Resetting the transcription keeps the title that was already given.
    QCOMPARE(rig.current(transcribing.id).title, provided());
    QCOMPARE(rig.current(sending.id).submission, SubmissionState(SubmissionState::Waiting{}));
    // The deadline is kept exactly, which is why it was built from whole seconds.
    QCOMPARE(rig.current(retrying.id).submission, retryingState);
    QCOMPARE(rig.current(failed.id).transcription,
             TranscriptionState(TranscriptionState::Failed{TranscriptionFailure::noAudio}));
    // Written back at once, before start().
    QCOMPARE(rig.storedHistory(), engine.recordings());

    QCOMPARE(rig.temporaryFiles(), QStringList());
    QCOMPARE(engine.settings().serverURL, EngineSettings::productionServerURL());
    // The rig's model is left as built here; the history-limit case sets installed to false and
    // gets NotDownloaded instead.
    QCOMPARE(engine.model(), ModelState(ModelState::Ready{}));
    // Only two lines: the state resets and the temporary clean-up write nothing to the log.
    QCOMPARE(rig.lines(), (QStringList{QStringLiteral("ERRO endereço do servidor recusado (só https ou http local)"),
                                       QStringLiteral("INFO motor iniciado com 5 gravações no histórico")}));

    // Nothing runs by itself before start().
    QTest::qWait(50);
    // Before start() the network monitor is not started, nothing is extracted or sent, and the
    // login item is never touched.
    QCOMPARE(rig.network->starts, 0);
    QVERIFY(rig.extractor->extracted().isEmpty());
    QVERIFY(rig.sender.attempts.isEmpty());
    QVERIFY(rig.loginItem->calls.isEmpty());
}

void TestLifecycle::constructionKeepsTheHistoryLimit()
{
    EngineRig rig;
    // An uninstalled model makes the engine report NotDownloaded.
    rig.model->installed = false;
    QList<Recording> history;
    for (int i = 0; i < 150; ++i) {
        Recording r = recordingToday(rig, provided(), TranscriptionState::Done{},
                                     SubmissionState::Sent{SubmissionResult::new_});
        // Each record is one second older than the one before: i = 0 is now and i = 149 is 149 s
        // earlier, so no two detectedAt values are equal.
        r.detectedAt = r.detectedAt.addSecs(-i);
        history << r;
    }
    // Written without the store's pruning, as an older build might have left it.
    QDir().mkpath(rig.paths.root());
    QFile file(rig.paths.recordingsFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is written directly, so its 150 records reach the engine without being cut first.
    file.write(encodeRecordings(history).value());
    file.close();

    LiveEngine &engine = rig.open();
    // The 150 records are cut to 100 in memory and on disk, and the start line counts 100.
    QCOMPARE(engine.recordings().size(), 100);
    QCOMPARE(rig.storedHistory().size(), 100);
    QCOMPARE(engine.model(), ModelState(ModelState::NotDownloaded{}));
    QCOMPARE(rig.lines().last(), QStringLiteral("INFO motor iniciado com 100 gravações no histórico"));
}

void TestLifecycle::startActsOnceAndAgainAfterStop()
{
    EngineRig rig;
    const Recording ready = recordingToday(rig, provided(), TranscriptionState::Done{}, SubmissionState::Waiting{});
    rig.storeHistory({ready});
    rig.storeTranscript(ready.id, FakeTranscriber::longPortugueseText());
    PersistedState state;
    state.settings.recordingsFolder = QUrl::fromLocalFile(rig.dir.path());
    rig.storeState(state);
    // Holding keeps each send attempt unanswered until answer() is called, so the record stays in
    // Sending.
    rig.sender.hold = true;

    LiveEngine &engine = rig.open();
    engine.start();
    // A second start() while started does nothing: one network start and one login-item call.
    engine.start();
    QCOMPARE(rig.network->starts, 1);
    QCOMPARE(rig.loginItem->calls, QList<bool>{true});
    QTRY_COMPARE(rig.sender.attempts.size(), 1);
    QCOMPARE(rig.current(ready.id).submission, SubmissionState(SubmissionState::Sending{}));

    // stop() stops the network monitor and clears isStarted() without waiting for the held
    // attempt.
    engine.stop();
    QCOMPARE(rig.network->stops, 1);
    QVERIFY(!engine.isStarted());
    // The submission in flight is abandoned; its late answer changes nothing.
    rig.sender.answer(0, SubmissionOutcome::Sent{SubmissionResult::new_});
    QTest::qWait(50);
    QCOMPARE(rig.current(ready.id).submission, SubmissionState(SubmissionState::Sending{}));

    // Without holding, later attempts answer at once with the sender's default outcome.
    rig.sender.hold = false;
    engine.start();
    QCOMPARE(rig.network->starts, 2);
    // Every start() applies the login item again.
    QCOMPARE(rig.loginItem->calls, (QList<bool>{true, true}));
    QTRY_COMPARE(rig.current(ready.id).submission, SubmissionState(SubmissionState::Sent{SubmissionResult::new_}));
    // Two attempts, the abandoned one and a new one: a record left in Sending is sent again after
    // the restart.
    QCOMPARE(rig.sender.attempts.size(), 2);
    QCOMPARE(rig.storedHistory().first().submission, SubmissionState(SubmissionState::Sent{SubmissionResult::new_}));
}

void TestLifecycle::stopOnANeverStartedEngine()
{
    EngineRig rig;
    const Recording r = recordingToday(rig, TitleState::Pending{}, TranscriptionState::Queued{},
                                       SubmissionState::Waiting{});
    rig.storeHistory({r});
    LiveEngine &engine = rig.open();
    // Removing the history file shows that stop() alone writes it again, even though start() never
    // ran.
    QFile::remove(rig.paths.recordingsFile());

    engine.stop();
    QCOMPARE(rig.network->stops, 1);
    QCOMPARE(rig.storedHistory(), engine.recordings());
}

void TestLifecycle::retryingRecordingIsOfferedAtOnceByStart()
{
    EngineRig rig;
    const Recording r = recordingToday(rig, provided(), TranscriptionState::Done{},
                                       SubmissionState::Retrying{rig.clock->now().addSecs(3600), RetryReason::offline});
    rig.storeHistory({r});
    rig.storeTranscript(r.id, FakeTranscriber::longPortugueseText());

    LiveEngine &engine = rig.open();
    engine.start();
    // start() sends a Retrying record at once instead of waiting for its deadline.
    QTRY_COMPARE(rig.current(r.id).submission, SubmissionState(SubmissionState::Sent{SubmissionResult::new_}));
    QCOMPARE(rig.sender.attempts.size(), 1);
    // The retry reuses the recording's own submissionID.
    QCOMPARE(rig.sender.attempts.first().payload.submissionID, r.submissionID);
}

void TestLifecycle::networkReturnWakesWaitingSubmissions()
{
    EngineRig rig;
    const Recording r = recordingToday(rig, provided(), TranscriptionState::Done{}, SubmissionState::Waiting{});
    rig.storeHistory({r});
    rig.storeTranscript(r.id, FakeTranscriber::longPortugueseText());
    // Only the first attempt is scripted, as an offline retry; the second attempt below comes back
    // Sent.
    rig.sender.script = {SubmissionOutcome::Retry{RetryReason::offline}};

    LiveEngine &engine = rig.open();
    QSignalSpy online(&engine, &TavrineEngine::isOnlineChanged);
    engine.start();
    QTRY_VERIFY(rig.current(r.id).submission.is<SubmissionState::Retrying>());
    // The fake clock holds both sleeps, so the 30 s back-off never runs out unless something wakes
    // it.
    QTRY_COMPARE(rig.clock->pendingSleeps(), 2); // the submission's back-off and the engine's clock check

    // The first report saying online changes nothing: the engine starts online.
    rig.network->report(true);
    QTest::qWait(50);
    QCOMPARE(online.count(), 0);
    QVERIFY(!rig.lines().contains(QStringLiteral("INFO rede voltou")));
    QCOMPARE(rig.sender.attempts.size(), 1);

    // The first offline report flips isOnline and emits once; the repeated report emits nothing
    // more.
    rig.network->report(false);
    QTRY_VERIFY(!engine.isOnline());
    rig.network->report(false);
    QTest::qWait(50);
    QCOMPARE(online.count(), 1);
    QCOMPARE(rig.sender.attempts.size(), 1); // going offline wakes nothing

    // Coming back online emits the second change, wakes the waiting submission and logs "rede
    // voltou" once.
    rig.network->report(true);
    QTRY_VERIFY(engine.isOnline());
    // The back-off of 30 s was not waited out.
    QTRY_COMPARE(rig.current(r.id).submission, SubmissionState(SubmissionState::Sent{SubmissionResult::new_}));
    QCOMPARE(rig.sender.attempts.size(), 2);
    QCOMPARE(rig.lines().count(QStringLiteral("INFO rede voltou")), 1);
}

void TestLifecycle::lostTranscriptIsMadeAgainAndSent()
{
    EngineRig rig;
    const Recording r = recordingToday(rig, provided(), TranscriptionState::Done{}, SubmissionState::Waiting{});
    // No transcript is stored for this Done record, so the engine has to extract and transcribe it
    // again before it can send.
    rig.storeHistory({r});

    LiveEngine &engine = rig.open();
    engine.start();
    QTRY_COMPARE(rig.current(r.id).submission, SubmissionState(SubmissionState::Sent{SubmissionResult::new_}));
    // One extraction shows that the transcript was made again rather than sent empty.
    QCOMPARE(rig.extractor->extracted().size(), 1);
    QCOMPARE(rig.sender.attempts.first().payload.transcript, FakeTranscriber::longPortugueseText());
    // The lost file was not worth a line of its own.
    for (const QString &line : rig.lines())
        QVERIFY2(!line.startsWith(QStringLiteral("ERRO")), qPrintable(line));
}

void TestLifecycle::stopDuringATranscriptionPutsItBack()
{
    EngineRig rig;
    const Recording r = recordingToday(rig, TitleState::Pending{}, TranscriptionState::Queued{},
                                       SubmissionState::Waiting{});
    rig.storeHistory({r});
    // A closed gate holds the transcriber inside recognition until it is opened.
    rig.transcriber->gate.close();
    // The transcriber reports 0.25, the progress expected in the Transcribing state below.
    rig.transcriber->setProgress({0.25});

    LiveEngine &engine = rig.open();
    engine.start();
    QTRY_COMPARE(rig.current(r.id).transcription, TranscriptionState(TranscriptionState::Transcribing{0.25}));
    // One activity hold is taken while transcription runs.
    QCOMPARE(rig.activity->heldNow(), 1);

    engine.stop();
    // stop() puts the record back to Queued and stores it at once, before the cancelled job has
    // ended.
    QCOMPARE(rig.current(r.id).transcription, TranscriptionState(TranscriptionState::Queued{}));
    QCOMPARE(rig.storedHistory().first().transcription, TranscriptionState(TranscriptionState::Queued{}));
    // The cancelled recognition ends; its job records nothing and removes its WAV file.
    QTRY_COMPARE(rig.activity->heldNow(), 0);
    QTRY_COMPARE(rig.temporaryFiles(), QStringList());
    QTest::qWait(50);
    QCOMPARE(rig.current(r.id).transcription, TranscriptionState(TranscriptionState::Queued{}));
    for (const QString &line : rig.lines())
        QVERIFY2(!line.startsWith(QStringLiteral("ERRO")), qPrintable(line));

    // Started again, the recording is transcribed from the beginning.
    rig.transcriber->gate.open();
    engine.start();
    QTRY_COMPARE(rig.current(r.id).transcription, TranscriptionState(TranscriptionState::Done{}));
    // Two extractions: the second run starts from the audio again instead of going on from the
    // first.
    QCOMPARE(rig.extractor->extracted().size(), 2);
}

void TestLifecycle::destructionDuringATranscriptionJoinsAndCleans()
{
    EngineRig rig;
    const Recording r = recordingToday(rig, TitleState::Pending{}, TranscriptionState::Queued{},
                                       SubmissionState::Waiting{});
    rig.storeHistory({r});
    rig.transcriber->gate.close();

    rig.open().start();
    QTRY_VERIFY(rig.current(r.id).transcription.is<TranscriptionState::Transcribing>());
    QCOMPARE(rig.temporaryFiles().size(), 1);

    // Dropping the engine runs its destructor while the job is still held at the gate.
    rig.engine.reset(); // no stop(): the destructor cancels and joins by itself
    // Right after reset() returns, the gate's left() is 1 and the WAV file is already gone, so the
    // destructor waited for the job.
    QCOMPARE(rig.transcriber->gate.left(), 1);
    QCOMPARE(rig.temporaryFiles(), QStringList());
    QTRY_COMPARE(rig.activity->heldNow(), 0);

    // A new engine on the same folders reads the record as Queued.
    LiveEngine &again = rig.open();
    QCOMPARE(again.recordings().first().transcription, TranscriptionState(TranscriptionState::Queued{}));
}

void TestLifecycle::loginItemFailureDoesNotStopTheSetup()
{
    EngineRig rig;
    const Recording r = recordingToday(rig, TitleState::Pending{}, TranscriptionState::Queued{},
                                       SubmissionState::Waiting{});
    rig.storeHistory({r});
    PersistedState state;
    state.settings.recordingsFolder = QUrl::fromLocalFile(rig.dir.path() + QStringLiteral("/Vídeos"));
    state.watchStartedAt = rig.clock->now();
    rig.storeState(state);
    QVERIFY(QDir().mkpath(rig.dir.path() + QStringLiteral("/Vídeos")));
    // The fake login item fails, and the expected log line gives its reason as no permission.
    rig.loginItem->failing = true;

    rig.open().start();
    // Transcription still reaches Done, so the failure stopped none of the setup.
    QTRY_COMPARE(rig.current(r.id).transcription, TranscriptionState(TranscriptionState::Done{}));
    const QStringList lines = rig.lines();
    QCOMPARE(lines.mid(1, 2), (QStringList{QStringLiteral("ERRO abrir ao iniciar a sessão: sem permissão"),
                                           QStringLiteral("INFO vigiando a pasta Vídeos")}));
}

void TestLifecycle::oneEnginePerDataFolder()
{
    EngineRig rig;
    rig.open();
    // The second open() on the same data folder fails and names the lock file it found held.
    const auto second = LiveEngine::open(rig.dependencies());
    QVERIFY(!second);
    QCOMPARE(second.error().lockFile, LiveEngine::lockFile(rig.paths));
    // Refused before it touched anything: one start line in the log.
    QCOMPARE(rig.lines().count(QStringLiteral("INFO motor iniciado com 0 gravações no histórico")), 1);

    // Destroying the first engine frees the lock, so a new open() succeeds.
    rig.engine.reset();
    QVERIFY(LiveEngine::open(rig.dependencies()).ok());
}

void TestLifecycle::lockThatCannotBeTakenIsLogged()
{
    EngineRig rig;
    // A folder where the lock file should be: it cannot be opened for writing, for a reason
    // that has nothing to do with another engine.
    QVERIFY(QDir().mkpath(LiveEngine::lockFile(rig.paths)));
    const Recording r = recordingToday(rig, TitleState::Pending{}, TranscriptionState::Done{},
                                       SubmissionState::Waiting{});
    rig.storeHistory({r});

    LiveEngine &engine = rig.open();
    QCOMPARE(engine.recordings().size(), 1);
    const QStringList lines = rig.lines();
    // Only the start line and the lock error are written, in that order.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("INFO motor iniciado com 1 gravações no histórico"));
    QVERIFY2(lines[1].startsWith(QStringLiteral("ERRO não foi possível travar a pasta de dados (")),
             qPrintable(lines[1]));
    QVERIFY2(lines[1].endsWith(QStringLiteral("); seguindo sem trava")), qPrintable(lines[1]));

    // It runs unlocked: its commands are saved as usual.
    engine.ignore(r.id);
    QCOMPARE(rig.storedHistory().first().title, TitleState(TitleState::Ignored{}));
}

// A GUI-less application still gives the event loop that QTRY_ and qWait need.
QTEST_GUILESS_MAIN(TestLifecycle)
#include "tst_lifecycle.moc"
