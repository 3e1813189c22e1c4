/*
 * Drives the engine's transcription worker end to end through EngineRig, whose fake extractor,
 * transcriber, model, activity and sender let each test script outcomes and hold steps at gates.
 * Each test stores a history of queued recordings, opens the engine and calls start(). It then
 * waits with QTRY on the in-memory state, the saved history, the log lines, the activity holds and
 * the temporary folder. postedWorkRan() runs the work posted to the main thread, so a test can
 * check that the worker's next turn changed nothing. Gates closed on the transcriber, extractor or
 * model stop a job at a known step, so model loss, downloads and cancellation can be timed against
 * it.
 */
#include "support/EngineRig.h"
#include "support/StateDescriptions.h"

#include "Text/RepetitionGuard.h"

#include <cmath>
#include <limits>

using namespace tavrine;
using namespace tavrine::test;

// The single transcription worker and its job, over a faked extractor and transcriber.
class TestWorker : public QObject {
    Q_OBJECT

private slots:
    void oldestFirstIgnoredSkippedOneTranscriber();
    void failuresAreRecordedAsTheirCause_data();
    void failuresAreRecordedAsTheirCause();
    void progressIsPublishedInHundredths();
    void transcriptIsCleanedStoredAndLogged();
    void missingModelFailsEachJobUntilTheDownload();
    void jobWithoutTheModelDuringADownloadStartsNoSecond();
    void transcriptDoneBeforeTheTitleWaitsForIt();
    void ignoreCancelsTheRunningJob();
};

namespace {

// Builds a recording with a pending title, a queued transcription and a waiting submission,
// detected the given number of seconds before the rig clock's now; a larger number makes an older
// recording, which the worker takes up sooner.
Recording queued(const EngineRig &rig, const QString &fileName, qint64 detectedSecondsAgo)
{
    Recording r = recordingToday(rig, TitleState::Pending{}, TranscriptionState::Queued{}, SubmissionState::Waiting{},
                                 fileName);
    r.detectedAt = rig.clock->now().addSecs(-detectedSecondsAgo);
    return r;
}

} // namespace

void TestWorker::oldestFirstIgnoredSkippedOneTranscriber()
{
    EngineRig rig;
    const Recording newest = queued(rig, QStringLiteral("c.mkv"), 60);
    // Only the title is set to Ignored while the transcription stays queued, so the worker must
    // skip the recording by its title alone.
    const Recording ignored = [&] {
        Recording r = queued(rig, QStringLiteral("b.mkv"), 120);
        r.title = TitleState::Ignored{};
        return r;
    }();
    const Recording oldest = queued(rig, QStringLiteral("a.mkv"), 180);
    rig.storeHistory({newest, ignored, oldest});

    LiveEngine &engine = rig.open();
    // nextQueued() already picks the oldest before the worker starts, passing over the ignored
    // b.mkv although it is older than c.mkv.
    QCOMPARE(engine.nextQueued(), oldest.id);
    engine.start();
    QTRY_COMPARE(rig.current(newest.id).transcription, TranscriptionState(TranscriptionState::Done{}));
    QTRY_COMPARE(rig.current(oldest.id).transcription, TranscriptionState(TranscriptionState::Done{}));
    // The extraction order shows the oldest job ran first and the ignored file never reached the
    // extractor.
    QCOMPARE(rig.extractor->extracted(), (QStringList{QStringLiteral("a.mkv"), QStringLiteral("c.mkv")}));
    QCOMPARE(rig.current(ignored.id).transcription, TranscriptionState(TranscriptionState::Queued{}));
    QCOMPARE(rig.transcribersMade, 1);
    // One activity reason is taken per job, so two jobs leave two identical entries.
    QCOMPARE(rig.activity->reasons,
             (QStringList{QStringLiteral("Transcrevendo a tavrine"), QStringLiteral("Transcrevendo a tavrine")}));
    // heldNow() drops to zero once the last job lets its hold go; by then no extracted WAV may
    // remain.
    QTRY_COMPARE(rig.activity->heldNow(), 0);
    QCOMPARE(rig.temporaryFiles(), QStringList());
    // Each WAV file existed while it was transcribed.
    for (const auto &[wav, existed] : rig.transcriber->calls())
        QVERIFY2(existed, qPrintable(wav));
}

namespace {

// Which step of the job is made to fail; None and UnwritableTranscript set up no fake failure, the
// latter being arranged on disk instead.
enum class Cause { None, NoAudio, Unreadable, TooShort, ExtractionCancelled, Transcriber, UnwritableTranscript };

} // namespace

void TestWorker::failuresAreRecordedAsTheirCause_data()
{
    // The cause travels as an int and is cast back to Cause in the test body.
    QTest::addColumn<int>("cause");
    QTest::addColumn<std::optional<TranscriberError>>("transcriberError");
    QTest::addColumn<bool>("modelInstalled");
    QTest::addColumn<QString>("expected"); // as describe() writes it
    // saved tells whether the final state reaches the stored history; the passing states that
    // cancellation leaves are not saved, and the history keeps "queued".
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QStringList>("lines"); // a line ending in "…" is compared up to there
    QTest::addColumn<ModelState>("model");

    // The model state the engine must report afterwards; it turns NotDownloaded only when the
    // transcriber refuses the model and the file is also missing.
    const ModelState ready = ModelState::Ready{};
    // Writes a failed state the way describe() prints it, so rows compare against the same text
    // the engine's state produces.
    const auto failed = [](TranscriptionFailure f) { return describe(TranscriptionState::Failed{f}); };
    const std::optional<TranscriberError> none;

    QTest::newRow("no audio stream") << int(Cause::NoAudio) << none << true << failed(TranscriptionFailure::noAudio)
                                     << true << QStringList{QStringLiteral("ERRO transcrição: noAudio")} << ready;
    QTest::newRow("unreadable by the tools")
        << int(Cause::Unreadable) << none << true << failed(TranscriptionFailure::unreadable) << true
        << QStringList{QStringLiteral("ERRO transcrição: unreadable")} << ready;
    QTest::newRow("audio too short") << int(Cause::TooShort) << none << true << failed(TranscriptionFailure::tooShort)
                                     << true << QStringList{QStringLiteral("ERRO transcrição: tooShort")} << ready;
    // A cancelled extraction is not a failure: the recording stays "extracting", nothing is saved
    // and nothing is logged.
    QTest::newRow("extraction reports cancelled") << int(Cause::ExtractionCancelled) << none << true
                                                  << QStringLiteral("extracting") << false << QStringList() << ready;
    // With modelInstalled false, the refusal counts as the model being gone, and the engine's
    // model turns NotDownloaded.
    QTest::newRow("model file gone") << int(Cause::Transcriber)
                                     << std::optional<TranscriberError>(TranscriberError::ModelUnavailable{}) << false
                                     << failed(TranscriptionFailure::modelUnavailable) << true
                                     << QStringList{QStringLiteral("ERRO transcrição: modelUnavailable")}
                                     << ModelState(ModelState::NotDownloaded{});
    // The same refusal with the file present leaves the model Ready; only the recording fails.
    QTest::newRow("model installed but refused")
        << int(Cause::Transcriber) << std::optional<TranscriberError>(TranscriberError::ModelUnavailable{}) << true
        << failed(TranscriptionFailure::modelUnavailable) << true
        << QStringList{QStringLiteral("ERRO transcrição: modelUnavailable")} << ready;
    // A transcriber error other than a missing model logs its own detail first, then the
    // engineError cause.
    QTest::newRow("recogniser failed") << int(Cause::Transcriber)
                                       << std::optional<TranscriberError>(TranscriberError::Failed{-6}) << true
                                       << failed(TranscriptionFailure::engineError) << true
                                       << QStringList{QStringLiteral("ERRO transcrição falhou: failed(-6)"),
                                                      QStringLiteral("ERRO transcrição: engineError")}
                                       << ready;
    QTest::newRow("WAV unreadable") << int(Cause::Transcriber)
                                    << std::optional<TranscriberError>(
                                           TranscriberError::SystemError{QStringLiteral("sem acesso ao arquivo")})
                                    << true << failed(TranscriptionFailure::engineError) << true
                                    << QStringList{QStringLiteral("ERRO transcrição falhou: sem acesso ao arquivo"),
                                                   QStringLiteral("ERRO transcrição: engineError")}
                                    << ready;
    // A cancelled recognition leaves the recording in transcribing(0), unsaved and unlogged, like
    // a cancelled extraction.
    QTest::newRow("recognition reports cancelled")
        << int(Cause::Transcriber) << std::optional<TranscriberError>(TranscriberError::Cancelled{}) << true
        << QStringLiteral("transcribing(0)") << false << QStringList() << ready;
    // The write error's text is not fixed, so the first line is matched by its prefix only.
    QTest::newRow("transcript cannot be written")
        << int(Cause::UnwritableTranscript) << none << true << failed(TranscriptionFailure::engineError) << true
        << QStringList{QStringLiteral("ERRO transcrição falhou: …"), QStringLiteral("ERRO transcrição: engineError")}
        << ready;
}

void TestWorker::failuresAreRecordedAsTheirCause()
{
    QFETCH(int, cause);
    QFETCH(std::optional<TranscriberError>, transcriberError);
    QFETCH(bool, modelInstalled);
    QFETCH(QString, expected);
    QFETCH(bool, saved);
    QFETCH(QStringList, lines);
    QFETCH(ModelState, model);

    EngineRig rig;
    const Recording r = queued(rig, QStringLiteral("palestra.mkv"), 60);
    rig.storeHistory({r});
    switch (Cause(cause)) {
    case Cause::NoAudio:
        rig.extractor->failFor(QStringLiteral("palestra.mkv"), ExtractionError::noAudio);
        break;
    case Cause::Unreadable:
        rig.extractor->failFor(QStringLiteral("palestra.mkv"), ExtractionError::unreadable);
        break;
    case Cause::TooShort:
        rig.extractor->failFor(QStringLiteral("palestra.mkv"), ExtractionError::tooShort);
        break;
    case Cause::ExtractionCancelled:
        rig.extractor->failFor(QStringLiteral("palestra.mkv"), ExtractionError::cancelled);
        break;
    case Cause::Transcriber:
        rig.transcriber->setAnswer(failure(*transcriberError));
        break;
    case Cause::UnwritableTranscript:
    case Cause::None:
        break;
    }

    LiveEngine &engine = rig.open();
    if (Cause(cause) == Cause::UnwritableTranscript) {
        // A file where the transcripts folder should be: every write into it fails.
        QVERIFY(QDir(rig.paths.transcripts()).removeRecursively());
        QFile blocker(rig.paths.transcripts().chopped(1));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    // Set after open(), so the engine starts from the model it saw on opening and learns of a
    // missing file only through the job's outcome.
    rig.model->installed = modelInstalled;
    engine.start();

    // The job has begun once the extractor has taken a file; waiting for that first keeps the hold
    // check below from passing before any job started.
    QTRY_VERIFY(!rig.extractor->extracted().isEmpty());
    // The job's last step records its outcome, then lets the activity go: the state is final.
    QTRY_COMPARE(rig.activity->heldNow(), 0);
    QVERIFY(postedWorkRan()); // the worker's next turn, which must leave the recording be
    QCOMPARE(describe(rig.current(r.id).transcription), expected);
    QCOMPARE(describe(rig.storedHistory().first().transcription), saved ? expected : QStringLiteral("queued"));
    QCOMPARE(engine.model(), model);
    QCOMPARE(rig.temporaryFiles(), QStringList());

    // The first log line is left out; each remaining line must match the row's line at the same
    // position.
    QStringList logged = rig.lines().mid(1);
    QCOMPARE(logged.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A row line ending in "…" matches any longer logged line that starts with the text before
        // the ellipsis.
        if (lines[i].endsWith(u'…'))
            QVERIFY2(logged[i].startsWith(lines[i].chopped(1)) && logged[i].size() > lines[i].size(),
                     qPrintable(logged[i]));
        else
            QCOMPARE(logged[i], lines[i]);
    }
    // A failure is final until the user retries: the worker's next turn began no second job.
    QCOMPARE(rig.activity->reasons.size(), 1);
    // Only one extraction ever took place, so the failed recording was not queued again.
    QCOMPARE(rig.extractor->extracted().size(), 1);
}

void TestWorker::progressIsPublishedInHundredths()
{
    EngineRig rig;
    const Recording r = queued(rig, QStringLiteral("palestra.mkv"), 60);
    rig.storeHistory({r});
    // The fake recognition reports these fractions in order: 0.004 adds no state beyond
    // transcribing(0), 0.015 shares its hundredth with 0.011 and is dropped, and NaN and infinity
    // are dropped; every other value is shown as reported, not rounded, for example 0.011 and
    // 0.995.
    rig.transcriber->setProgress({0.004, 0.011, 0.015, 0.021, std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity(), 0.28, 0.29, 0.995, 1.0, 1.0});
    // The closed gate holds the recognition after its last report, so the job is still running
    // while the published states are checked.
    rig.transcriber->gate.close();

    LiveEngine &engine = rig.open();
    QStringList seen;
    // Records each transcription state that differs from the last one seen; because a new value
    // such as transcribing(0.015) would always differ, its absence means the engine published no
    // state for it.
    connect(&engine, &TavrineEngine::recordingsChanged, this, [&] {
        if (const auto current = engine.recording(r.id)) {
            const QString state = describe(current->transcription);
            if (seen.isEmpty() || seen.last() != state)
                seen << state;
        }
    });
    engine.start();
    // The recognition reports every fraction before it waits at the gate; once the main thread
    // has run what was posted until then, every report has been handled.
    QTRY_COMPARE(rig.transcriber->gate.waiting(), 1);
    QVERIFY(postedWorkRan());
    QCOMPARE(seen, (QStringList{QStringLiteral("extracting"), QStringLiteral("transcribing(0)"),
                                QStringLiteral("transcribing(0.011)"), QStringLiteral("transcribing(0.021)"),
                                QStringLiteral("transcribing(0.28)"), QStringLiteral("transcribing(0.29)"),
                                QStringLiteral("transcribing(0.995)"), QStringLiteral("transcribing(1)")}));
    // Passing states are not saved on their own.
    QCOMPARE(rig.storedHistory().first().transcription, TranscriptionState(TranscriptionState::Queued{}));
    // Held for the whole job, the recognition included.
    QCOMPARE(rig.activity->heldNow(), 1);

    // A report that comes after the transcription is done changes nothing.
    rig.transcriber->gate.open();
    QTRY_COMPARE(rig.current(r.id).transcription, TranscriptionState(TranscriptionState::Done{}));
    // A late report for a finished job, sent straight to the engine.
    engine.reportProgress(r.id, 0.5);
    QCOMPARE(rig.current(r.id).transcription, TranscriptionState(TranscriptionState::Done{}));
    QCOMPARE(rig.current(r.id).audioSeconds, std::optional<double>(3599.75));
}

void TestWorker::transcriptIsCleanedStoredAndLogged()
{
    EngineRig rig;
    const Recording r = queued(rig, QStringLiteral("palestra.mkv"), 60);
    rig.storeHistory({r});
    // A subtitle credit line the cleaner must drop; the log keeps its first 60 characters.
    const QString credit = QStringLiteral("Legendas pelo Maximiliano Bartolomeu Cavalcanti-Albuquerque Nascimento.");
    // Five copies of one sentence, which the repetition guard must reduce to a single one.
    QString loop;
    for (int i = 0; i < 5; ++i)
        loop += QStringLiteral("Glória a Deus nas alturas, amém. ");
    // Leading CR LF and blanks, and a trailing BEL and blanks, check trimming and
    // control-character removal around the real text.
    rig.transcriber->setAnswer(QStringLiteral("\r\n  ") + FakeTranscriber::longPortugueseText() + u' ' + loop + credit +
                               QStringLiteral("\u0007  "));

    rig.open().start();
    QTRY_COMPARE(rig.current(r.id).transcription, TranscriptionState(TranscriptionState::Done{}));

    // Reads the saved transcript back through a fresh store, so the check covers what was written
    // to disk, not the engine's memory.
    const auto stored = RecordingStore(rig.paths).readTranscript(r.id);
    QVERIFY(stored.ok() && stored.value().has_value());
    const QString text = *stored.value();
    QVERIFY(text.startsWith(QStringLiteral("Meus irmãos")));
    QVERIFY(!text.contains(QStringLiteral("Legendas")));
    QCOMPARE(text.count(QStringLiteral("Glória a Deus")), 1);
    QVERIFY(!text.contains(u'\u0007'));

    // The expected phrase comes from running the same guard on the loop alone, so the log is
    // checked against the guard's own wording.
    const RepetitionGuard::Collapsed collapsed = RepetitionGuard::collapse(loop);
    QCOMPARE(collapsed.collapsed.size(), 1);
    // The log order is credit, repetition, then the ready line; its character count is in code
    // points (toUcs4), which differs from QString::size() for characters outside the Basic
    // Multilingual Plane.
    QCOMPARE(
        rig.lines().mid(1),
        (QStringList{
            QStringLiteral("INFO crédito de legenda removido: “") + credit.left(60) + QStringLiteral("”"),
            QStringLiteral("INFO repetição colapsada: 5× “") + collapsed.collapsed.first().phrase + QStringLiteral("”"),
            QStringLiteral("INFO transcrição pronta (%1 caracteres, 3599 s)").arg(text.toUcs4().size()),
        }));
}

void TestWorker::missingModelFailsEachJobUntilTheDownload()
{
    EngineRig rig;
    // Detected 300, 200 and 100 s ago, so the jobs run a, b, c.
    const Recording a = queued(rig, QStringLiteral("a.mkv"), 300);
    const Recording b = queued(rig, QStringLiteral("b.mkv"), 200);
    const Recording c = queued(rig, QStringLiteral("c.mkv"), 100);
    rig.storeHistory({a, b, c});
    rig.transcriber->setAnswer(failure(TranscriberError(TranscriberError::ModelUnavailable{})));

    LiveEngine &engine = rig.open();
    // Set after open(), so the engine first reports the model as present and learns of its loss
    // only from the failing jobs.
    rig.model->installed = false; // deleted after the engine looked
    engine.start();
    const TranscriptionState unavailable = TranscriptionState::Failed{TranscriptionFailure::modelUnavailable};
    for (const Recording &r : {a, b, c})
        QTRY_COMPARE(rig.current(r.id).transcription, unavailable);
    // A refusal with the file missing turns the model NotDownloaded.
    QCOMPARE(engine.model(), ModelState(ModelState::NotDownloaded{}));
    QCOMPARE(rig.lines().count(QStringLiteral("ERRO transcrição: modelUnavailable")), 3);

    // Once the model is back, the three go through without the user retrying each.
    rig.transcriber->setAnswer(FakeTranscriber::longPortugueseText());
    // The download alone brings the modelUnavailable jobs back: each file is extracted a second
    // time, in the same oldest-first order.
    engine.downloadModel();
    for (const Recording &r : {a, b, c})
        QTRY_COMPARE(rig.current(r.id).transcription, TranscriptionState(TranscriptionState::Done{}));
    QCOMPARE(rig.extractor->extracted(),
             (QStringList{QStringLiteral("a.mkv"), QStringLiteral("b.mkv"), QStringLiteral("c.mkv"),
                          QStringLiteral("a.mkv"), QStringLiteral("b.mkv"), QStringLiteral("c.mkv")}));
    // The transcriber is never replaced, also not after the download.
    QCOMPARE(rig.transcribersMade, 1);
}

void TestWorker::jobWithoutTheModelDuringADownloadStartsNoSecond()
{
    EngineRig rig;
    const Recording a = queued(rig, QStringLiteral("a.mkv"), 200);
    const Recording b = queued(rig, QStringLiteral("b.mkv"), 100);
    rig.storeHistory({a, b});
    // Every recognition fails for want of the model until the answer is replaced below.
    rig.transcriber->setAnswer(failure(TranscriberError(TranscriberError::ModelUnavailable{})));
    rig.transcriber->gate.close();

    LiveEngine &engine = rig.open();
    engine.start();
    // a is held inside recognition while the model file is removed and b's extraction is closed
    // off.
    QTRY_COMPARE(rig.transcriber->gate.waiting(), 1); // a is being transcribed
    rig.model->installed = false;                     // the model file is gone meanwhile
    rig.extractor->gate.close();
    // Releasing a lets its refusal meet the missing file.
    rig.transcriber->gate.open();
    const TranscriptionState unavailable = TranscriptionState::Failed{TranscriptionFailure::modelUnavailable};
    QTRY_COMPARE(rig.current(a.id).transcription, unavailable);
    QCOMPARE(engine.model(), ModelState(ModelState::NotDownloaded{}));
    // b now waits before its extraction, so its failure can be made to fall inside the download.
    QTRY_COMPARE(rig.extractor->gate.waiting(), 1); // b waits to be extracted

    // The user downloads the model; b fails for want of it while the download runs.
    rig.model->gate.close();
    // The model gate keeps the download running; waiting() reaching 1 proves it started before b
    // is let go.
    QFuture<void> download = engine.downloadModel();
    QTRY_COMPARE(rig.model->gate.waiting(), 1);
    rig.extractor->gate.open();
    QTRY_COMPARE(rig.current(b.id).transcription, unavailable);
    // While the gate holds it, the download stays at its starting progress, and b's failure does
    // not turn the model back to NotDownloaded.
    QCOMPARE(engine.model(), ModelState(ModelState::Downloading{0, 0, 0}));

    // A second request while it runs starts nothing.
    QVERIFY(engine.downloadModel().isFinished());
    QVERIFY(!download.isFinished());
    QCOMPARE(rig.model->downloads.load(), 1);

    rig.transcriber->setAnswer(FakeTranscriber::longPortugueseText());
    rig.model->gate.open();
    QTRY_VERIFY(download.isFinished());
    QCOMPARE(engine.model(), ModelState(ModelState::Ready{}));
    for (const Recording &r : {a, b})
        QTRY_COMPARE(rig.current(r.id).transcription, TranscriptionState(TranscriptionState::Done{}));
    // b's failure during the download started no further download either.
    QCOMPARE(rig.model->downloads.load(), 1);
}

void TestWorker::transcriptDoneBeforeTheTitleWaitsForIt()
{
    EngineRig rig;
    const Recording r = queued(rig, QStringLiteral("palestra.mkv"), 60);
    rig.storeHistory({r});

    LiveEngine &engine = rig.open();
    engine.start();
    QTRY_COMPARE(rig.current(r.id).transcription, TranscriptionState(TranscriptionState::Done{}));
    // Without a title the submission stays Waiting, even with the transcript done.
    QCOMPARE(rig.current(r.id).submission, SubmissionState(SubmissionState::Waiting{}));
    QVERIFY(rig.sender.attempts.isEmpty());

    // Giving the title for today's date lets the waiting submission proceed.
    QVERIFY(engine.submitTitle(QStringLiteral("Vaidade das vaidades"), rig.today(), r.id).ok());
    QTRY_COMPARE(rig.current(r.id).submission, SubmissionState(SubmissionState::Sent{SubmissionResult::new_}));
    // A submission begun without the title would have been made before this one, and its run
    // would have kept the untitled payload: one attempt, with the title, shows there was none.
    QCOMPARE(rig.sender.attempts.size(), 1);
    // The payload carries the title upper-cased.
    QCOMPARE(rig.sender.attempts.first().payload.title, QStringLiteral("VAIDADE DAS VAIDADES"));
}

void TestWorker::ignoreCancelsTheRunningJob()
{
    EngineRig rig;
    const Recording first = queued(rig, QStringLiteral("a.mkv"), 200);
    const Recording second = queued(rig, QStringLiteral("b.mkv"), 100);
    rig.storeHistory({first, second});
    // The closed gate keeps the first recognition running until it is cancelled.
    rig.transcriber->gate.close();

    LiveEngine &engine = rig.open();
    engine.start();
    QTRY_VERIFY(rig.current(first.id).transcription.is<TranscriptionState::Transcribing>());

    // Ignoring the running recording cancels its job, which frees the worker to start the second
    // one.
    engine.ignore(first.id);
    QTRY_VERIFY(rig.current(second.id).transcription.is<TranscriptionState::Transcribing>());
    QCOMPARE(rig.transcriber->gate.left(), 1); // the first recognition was cancelled
    rig.transcriber->gate.open();
    QTRY_COMPARE(rig.current(second.id).transcription, TranscriptionState(TranscriptionState::Done{}));

    // Cancelled, not failed; and never taken up again, also not by the worker's turn after the
    // second job.
    QVERIFY(postedWorkRan());
    // A cancelled job leaves the recording in its passing Transcribing state rather than failing
    // it.
    QVERIFY(rig.current(first.id).transcription.is<TranscriptionState::Transcribing>());
    QCOMPARE(rig.current(first.id).title, TitleState(TitleState::Ignored{}));
    // Two jobs took the activity, and a.mkv was extracted just once, so the ignored recording
    // stayed out of the queue.
    QCOMPARE(rig.activity->reasons.size(), 2);
    QCOMPARE(rig.extractor->extracted(), (QStringList{QStringLiteral("a.mkv"), QStringLiteral("b.mkv")}));
    // No transcript was written for the cancelled job.
    QVERIFY(!RecordingStore(rig.paths).readTranscript(first.id).value().has_value());
    QCOMPARE(rig.temporaryFiles(), QStringList());
}

// Runs the tests under a QCoreApplication, since no GUI is needed; the moc include supplies the
// Q_OBJECT code for a class declared in this .cpp file.
QTEST_GUILESS_MAIN(TestWorker)
#include "tst_worker.moc"
