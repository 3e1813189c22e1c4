/*
 * Drives the live engine's user commands through an EngineRig, which holds the sender,
 * transcriber, extractor, model, clock, login item and network the engine talks to, along with the
 * files it saves. Each test stores a history or persisted state in the rig first, then opens the
 * engine, usually starts it, and issues commands. Afterwards it checks the in-memory recordings,
 * the exact bytes of the saved files, the log lines and what the rig's parts recorded. Table tests
 * pair a _data slot, which declares columns and rows, with a slot of the same name that fetches
 * one row per run. Closed gates and the sender's hold flag pause background work, so states in
 * between can be observed before the work is released.
 */
#include "support/EngineRig.h"
#include "support/StateDescriptions.h"

#include <QSignalSpy>
#include <QSysInfo>

#include <cmath>
#include <limits>

using namespace tavrine;
using namespace tavrine::test;
using namespace Qt::StringLiterals;

// The user's commands on the live engine: their checks, errors, saves and log lines.
class TestCommands : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs each slot ending in _data first and then the slot after it once per row it adds.
    void refusalsChangeSaveAndLogNothing_data();
    void refusalsChangeSaveAndLogNothing();
    void submitTitleStoresTitleAndDayAndSends();
    void submitTitleOnASentRecordingChangesNothing();
    void submitTitleRestartsAWaitingSubmission();
    void editTitleCorrectsARefusedTitle();
    void ignoreRunsInFullForAnyKnownRecording();
    void importFile_data();
    void importFile();
    void importOfTheSameFileWhileInProgress();
    void importedFileInTheWatchedFolderIsNotDetectedAgain();
    void retry_data();
    void retry();
    void updateSettings_data();
    void updateSettings();
    void failedSavesAreLoggedAndMemoryKept();
    void downloadModelPublishesReportsInOrder();
    void downloadModelFailsAndStartsAgain();
    void downloadModelOnlyFromNotDownloadedOrFailed();
    void diagnostics();
    void transcriptReadsTheStoredFile();
};

namespace {

// Turns a title error into the plain name used in the outcome column, so rows can state the
// expected refusal as a string.
QString name(TitleError error)
{
    switch (error) {
    case TitleError::empty:
        return QStringLiteral("empty");
    case TitleError::invalidCharacters:
        return QStringLiteral("invalidCharacters");
    case TitleError::tooLong:
        return QStringLiteral("tooLong");
    case TitleError::dayOutOfRange:
        return QStringLiteral("dayOutOfRange");
    case TitleError::unknownRecording:
        return QStringLiteral("unknownRecording");
    case TitleError::notEditable:
        return QStringLiteral("notEditable");
    }
    // A value not covered by the switch maps to an empty string.
    return {};
}

QString name(ImportError error)
{
    // Only two import errors are told apart here: anything other than unsupportedFormat is named
    // "unreadable".
    return error == ImportError::unsupportedFormat ? QStringLiteral("unsupportedFormat") : QStringLiteral("unreadable");
}

// The stored form of a title; submitTitleStoresTitleAndDayAndSends expects the padded, lower-case
// input with a trailing tag to come out as exactly this value.
const TitleState vaidade = TitleState::Provided{QStringLiteral("VAIDADE DAS VAIDADES")};

SubmissionState titleRefused()
{
    // A 422 refusal with code invalid_title leaves the recording needing attention, waiting for
    // the user to correct it with editTitle.
    return SubmissionState::NeedsAttention{AttentionReason::Rejected{
        ServerRejection{422, QStringLiteral("invalid_title"), QStringLiteral("título inválido")}}};
}

// The recordings every refusal is tried against, in stable states: nothing runs by itself
// while the test looks, except one submission held in flight.
struct Cast {
    // Title still pending, so the engine has nothing to send, and retry on it changes nothing.
    Recording awaiting;
    // Marked ignored, so submitTitle reports it as an unknown recording and retry leaves it alone.
    Recording ignored;
    // Refused today, so editTitle accepts it and only a bad title is refused.
    Recording refused;
    // The same refusal dated eight days before today, one day past the seven days back that
    // submitTitleStoresTitleAndDayAndSends shows as still allowed.
    Recording refusedLongAgo;
    // Titled, transcribed and waiting, so the started engine sends it at once; the rig's hold
    // keeps that attempt unanswered.
    Recording inFlight;

    // Builds the five recordings, stores them as the history the engine reads when it opens, and
    // gives each a long transcript so that none is held for a transcript that is too short.
    explicit Cast(EngineRig &rig)
        : awaiting(recordingToday(rig, TitleState::Pending{}, TranscriptionState::Done{}, SubmissionState::Waiting{},
                                  QStringLiteral("a.mkv"))),
          ignored(recordingToday(rig, TitleState::Ignored{}, TranscriptionState::Done{}, SubmissionState::Waiting{},
                                 QStringLiteral("b.mkv"))),
          refused(recordingToday(rig, vaidade, TranscriptionState::Done{}, titleRefused(), QStringLiteral("c.mkv"))),
          refusedLongAgo(recording(vaidade, TranscriptionState::Done{}, titleRefused(), rig.today().adding(-8))),
          inFlight(recordingToday(rig, vaidade, TranscriptionState::Done{}, SubmissionState::Waiting{},
                                  QStringLiteral("d.mkv")))
    {
        // The history must be stored before rig.open(), because the tests construct the cast first
        // and open the engine after.
        rig.storeHistory({awaiting, ignored, refused, refusedLongAgo, inFlight});
        for (const Recording *r : {&awaiting, &ignored, &refused, &refusedLongAgo, &inFlight})
            rig.storeTranscript(r->id, FakeTranscriber::longPortugueseText());
    }

    // Maps a target name from the data table to a cast member's id. Any other key, such as
    // "unknown", gets a freshly generated id that no stored recording has.
    [[nodiscard]] QUuid id(const QString &key) const
    {
        if (key == u"awaiting")
            return awaiting.id;
        if (key == u"ignored")
            return ignored.id;
        if (key == u"refused")
            return refused.id;
        if (key == u"refusedLongAgo")
            return refusedLongAgo.id;
        if (key == u"inFlight")
            return inFlight.id;
        return QUuid::createUuid();
    }
};

} // namespace

void TestCommands::refusalsChangeSaveAndLogNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("target"); // a recording of the cast, a file name, or "unknown"
    QTest::addColumn<QString>("title");
    // Every row uses 0, so the day passed to the title commands is always today.
    QTest::addColumn<int>("dayOffset");
    QTest::addColumn<QString>("outcome"); // the error's name; empty: the call did nothing

    // A valid title, so rows that use it are refused only because of their target.
    const QString ok = QStringLiteral("Vaidade das vaidades");
    const QString sub = QStringLiteral("submitTitle");
    const QString edit = QStringLiteral("editTitle");
    const QString import = QStringLiteral("importFile");

    // The title refusals every engine shares are the protocol's contract table; this one
    // adds what only the live engine has: a submission in flight is left alone.
    QTest::newRow("submit: bad title, submission in flight") << sub << u"inFlight"_s << QString() << 0 << u"empty"_s;
    // Even with a valid title, submitTitle treats an ignored recording as unknown.
    QTest::newRow("submit: ignored recording") << sub << u"ignored"_s << ok << 0 << u"unknownRecording"_s;
    // The refused recording is editable, so the empty title is the only reason for this refusal.
    QTest::newRow("edit: blank title") << edit << u"refused"_s << QString() << 0 << u"empty"_s;
    // The extension is checked against the supported formats: a text file and a name without an
    // extension both fail with unsupportedFormat.
    QTest::newRow("import: text file") << import << u"notes.txt"_s << QString() << 0 << u"unsupportedFormat"_s;
    QTest::newRow("import: no extension") << import << u"palestra"_s << QString() << 0 << u"unsupportedFormat"_s;
    // The next three have a video extension but fail later with unreadable: a name that was never
    // created, a directory, and a symbolic link to an existing file.
    QTest::newRow("import: missing file") << import << u"missing.mp4"_s << QString() << 0 << u"unreadable"_s;
    QTest::newRow("import: folder named like a video") << import << u"pasta.mp4"_s << QString() << 0 << u"unreadable"_s;
    QTest::newRow("import: link to a video") << import << u"link.mp4"_s << QString() << 0 << u"unreadable"_s;
    // ignore and retry return nothing, so the expected outcome is empty and the row passes only if
    // nothing at all changed.
    QTest::newRow("ignore: unknown id") << u"ignore"_s << u"unknown"_s << QString() << 0 << u""_s;
    QTest::newRow("retry: unknown id") << u"retry"_s << u"unknown"_s << QString() << 0 << u""_s;
    QTest::newRow("retry: ignored recording") << u"retry"_s << u"ignored"_s << QString() << 0 << u""_s;
    // Retrying a recording whose title is still pending is a no-op too.
    QTest::newRow("retry: waiting for its title") << u"retry"_s << u"awaiting"_s << QString() << 0 << u""_s;
}

// Runs one refused or no-op command against the cast. It then checks that no signal, recording,
// saved byte, log line or extraction followed, and that the one submission in flight still
// completes.
void TestCommands::refusalsChangeSaveAndLogNothing()
{
    QFETCH(QString, command);
    QFETCH(QString, target);
    QFETCH(QString, title);
    QFETCH(int, dayOffset);
    QFETCH(QString, outcome);

    EngineRig rig;
    const Cast cast(rig);
    // Import targets are looked up in this folder; "missing.mp4" is never created there.
    const QString files = rig.dir.path() + QStringLiteral("/files/");
    // A directory whose name looks like a video, for the "folder named like a video" row.
    QVERIFY(QDir().mkpath(files + QStringLiteral("pasta.mp4")));
    for (const QString &file : {QStringLiteral("notes.txt"), QStringLiteral("palestra"), QStringLiteral("real.mp4")}) {
        QFile f(files + file);
        // Opening for writing creates the empty file; it is closed when f leaves scope at the end
        // of each iteration.
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // link.mp4 points at a real, empty .mp4 file, so the link row is refused for being a link and
    // not for a missing target.
    QVERIFY(QFile::link(files + QStringLiteral("real.mp4"), files + QStringLiteral("link.mp4")));

    // Holding the sender leaves its first attempt unanswered, keeping inFlight in the Sending
    // state for the whole test.
    rig.sender.hold = true;
    LiveEngine &engine = rig.open();
    engine.start();
    // Only inFlight is sent: awaiting has no title, ignored is ignored, and both refused
    // recordings wait for the user.
    QTRY_COMPARE(rig.sender.attempts.size(), 1); // the one in flight
    // A short real wait lets any start-up work still queued run before the snapshots are taken.
    QTest::qWait(20);

    const QList<Recording> before = engine.recordings();
    const QByteArray historyBefore = rig.fileBytes(rig.paths.recordingsFile());
    const QByteArray stateBefore = rig.fileBytes(rig.paths.stateFile());
    const QStringList linesBefore = rig.lines();
    // The spy is attached after the snapshots, so only signals caused by the command itself are
    // counted.
    QSignalSpy changes(&engine, &TavrineEngine::recordingsChanged);

    const QUuid id = cast.id(target);
    const LocalDay day = rig.today().adding(dayOffset);
    QString got;
    if (command == u"submitTitle") {
        const auto result = engine.submitTitle(title, day, id);
        // Each refused call returns a result that converts to false and carries the error whose
        // name is compared below.
        QVERIFY(!result);
        got = name(result.error());
    } else if (command == u"editTitle") {
        const auto result = engine.editTitle(title, day, id);
        QVERIFY(!result);
        got = name(result.error());
    } else if (command == u"importFile") {
        // The target is a bare file name, joined to the files folder created above.
        const auto result = engine.importFile(QUrl::fromLocalFile(files + target));
        QVERIFY(!result);
        got = name(result.error());
    } else if (command == u"ignore") {
        engine.ignore(id);
    } else if (command == u"retry") {
        engine.retry(id);
    }
    // For ignore and retry, got stays empty and must match the row's empty outcome.
    QCOMPARE(got, outcome);

    // Gives work queued by the command a chance to run before the unchanged state is checked.
    QTest::qWait(20);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(engine.recordings(), before);
    QCOMPARE(rig.fileBytes(rig.paths.recordingsFile()), historyBefore);
    QCOMPARE(rig.fileBytes(rig.paths.stateFile()), stateBefore);
    QCOMPARE(rig.lines(), linesBefore);
    // No refused import reached the extractor.
    QCOMPARE(rig.extractor->extracted(), QStringList());

    // The submission in flight was not touched: its answer still lands.
    QCOMPARE(rig.sender.attempts.size(), 1);
    // Answering attempt 0 only now shows that the command left the engine waiting for that answer.
    rig.sender.answer(0, SubmissionOutcome::Sent{SubmissionResult::new_});
    QTRY_COMPARE(rig.current(cast.inFlight.id).submission,
                 SubmissionState(SubmissionState::Sent{SubmissionResult::new_}));
}

// Checks that submitTitle normalizes the title, keeps the chosen day, saves and logs at once,
// sends only after transcription ends, and measures the day range from the clock at the moment of
// the call.
void TestCommands::submitTitleStoresTitleAndDayAndSends()
{
    EngineRig rig;
    const Recording r = recordingToday(rig, TitleState::Pending{}, TranscriptionState::Queued{},
                                       SubmissionState::Waiting{});
    rig.storeHistory({r});
    // With the gate closed the transcription stops in Transcribing, so the submission cannot go
    // out before the title is given.
    rig.transcriber->gate.close();
    LiveEngine &engine = rig.open();
    engine.start();
    QTRY_VERIFY(rig.current(r.id).transcription.is<TranscriptionState::Transcribing>());

    // Seven days back is still allowed; the day comes from the clock at the call.
    const LocalDay weekAgo = rig.today().adding(-7);
    // Extra spaces, lower case and the trailing tag are all normalized into the stored title
    // checked below.
    QVERIFY(engine.submitTitle(QStringLiteral("  vaidade   das vaidades - tavrine 2025 "), weekAgo, r.id).ok());
    const Recording titled = rig.current(r.id);
    QCOMPARE(titled.title, vaidade);
    QCOMPARE(titled.day, weekAgo);
    // The submission stays Waiting because the transcription has not finished yet.
    QCOMPARE(titled.submission, SubmissionState(SubmissionState::Waiting{}));
    // The title is already in the saved history before anything is sent.
    QCOMPARE(rig.storedHistory().first().title, vaidade);
    QCOMPARE(rig.lines().last(), QStringLiteral("INFO título informado"));

    // Releasing the gate lets the transcription finish, which starts the submission.
    rig.transcriber->gate.open();
    QTRY_COMPARE(rig.current(r.id).submission, SubmissionState(SubmissionState::Sent{SubmissionResult::new_}));
    // The payload carries the day the user chose, not the day of detection.
    QCOMPARE(rig.sender.attempts.first().payload.day, weekAgo);

    // The next day, a week ago is eight days back.
    rig.clock->advance(std::chrono::hours(24));
    QCOMPARE(engine.submitTitle(QStringLiteral("Outro"), weekAgo, r.id).error(), TitleError::dayOutOfRange);
}

// On a recording already sent, submitTitle reports success but changes, signals, saves, logs and
// sends nothing.
void TestCommands::submitTitleOnASentRecordingChangesNothing()
{
    EngineRig rig;
    const Recording r = recordingToday(rig, vaidade, TranscriptionState::Done{},
                                       SubmissionState::Sent{SubmissionResult::existing});
    rig.storeHistory({r});
    LiveEngine &engine = rig.open();
    engine.start();
    // Snapshots are taken after start, so only the command's effects can differ.
    const QByteArray history = rig.fileBytes(rig.paths.recordingsFile());
    const QStringList lines = rig.lines();
    QSignalSpy changes(&engine, &TavrineEngine::recordingsChanged);

    // ok() here means the call was accepted, not that the title was stored; the checks below show
    // the old title stays.
    QVERIFY(engine.submitTitle(QStringLiteral("Outro título"), rig.today(), r.id).ok());
    QCOMPARE(changes.count(), 0);
    QCOMPARE(rig.current(r.id), engine.recordings().first());
    QCOMPARE(rig.current(r.id).title, vaidade);
    QCOMPARE(rig.fileBytes(rig.paths.recordingsFile()), history);
    QCOMPARE(rig.lines(), lines);
    // The real wait gives any wrongly started send time to show up as an attempt.
    QTest::qWait(20);
    QVERIFY(rig.sender.attempts.isEmpty());
}

// A submission waiting out a back-off after a retryable answer is replaced at once when a new
// title is given.
void TestCommands::submitTitleRestartsAWaitingSubmission()
{
    EngineRig rig;
    const Recording r = recordingToday(rig, vaidade, TranscriptionState::Done{}, SubmissionState::Waiting{});
    rig.storeHistory({r});
    rig.storeTranscript(r.id, FakeTranscriber::longPortugueseText());
    // The scripted first answer asks for a retry, which puts the submission into Retrying.
    rig.sender.script = {SubmissionOutcome::Retry{RetryReason::serverUnavailable}};
    LiveEngine &engine = rig.open();
    engine.start();
    QTRY_VERIFY(rig.current(r.id).submission.is<SubmissionState::Retrying>());

    // The run waiting out its back-off is replaced by one with the new title, at once.
    QVERIFY(engine.submitTitle(QStringLiteral("Novo título"), rig.today(), r.id).ok());
    QTRY_COMPARE(rig.current(r.id).submission, SubmissionState(SubmissionState::Sent{SubmissionResult::new_}));
    // Attempt 0 carried the old title and got the retry answer; attempt 1 is the run with the new
    // title.
    QCOMPARE(rig.sender.attempts.size(), 2);
    // The new title is sent in upper case with its accent kept.
    QCOMPARE(rig.sender.attempts[1].payload.title, QStringLiteral("NOVO TÍTULO"));
    // The old run's wait ended without a further attempt.
    rig.clock->advance(std::chrono::minutes(5));
    QTest::qWait(20);
    QCOMPARE(rig.sender.attempts.size(), 2);
}

// A refused recording waits for the user; editTitle stores the corrected title and day, logs a
// line of its own, and sends again.
void TestCommands::editTitleCorrectsARefusedTitle()
{
    EngineRig rig;
    const Recording r = recordingToday(rig, vaidade, TranscriptionState::Done{}, titleRefused());
    rig.storeHistory({r});
    rig.storeTranscript(r.id, FakeTranscriber::longPortugueseText());
    LiveEngine &engine = rig.open();
    engine.start();
    QTest::qWait(20);
    // No attempt means the engine does not resend a title refusal by itself.
    QVERIFY(rig.sender.attempts.isEmpty()); // waits for the user

    const LocalDay yesterday = rig.today().adding(-1);
    QVERIFY(engine.editTitle(QStringLiteral("Tudo passa"), yesterday, r.id).ok());
    // This line is specific to a correction after a refusal and differs from submitTitle's "título
    // informado".
    QCOMPARE(rig.lines().last(), QStringLiteral("INFO título corrigido depois de recusa"));
    QTRY_COMPARE(rig.current(r.id).submission, SubmissionState(SubmissionState::Sent{SubmissionResult::new_}));
    QCOMPARE(rig.sender.attempts.first().payload.title, QStringLiteral("TUDO PASSA"));
    QCOMPARE(rig.sender.attempts.first().payload.day, yesterday);
    // The saved history holds the corrected title in its stored, upper-case form.
    QCOMPARE(rig.storedHistory().first().title, TitleState(TitleState::Provided{QStringLiteral("TUDO PASSA")}));
}

// ignore applies to any known recording, even one already sent or one being sent, and each call
// logs and saves in full.
void TestCommands::ignoreRunsInFullForAnyKnownRecording()
{
    EngineRig rig;
    const Recording sent = recordingToday(rig, vaidade, TranscriptionState::Done{},
                                          SubmissionState::Sent{SubmissionResult::new_});
    const Recording inFlight = recordingToday(rig, vaidade, TranscriptionState::Done{}, SubmissionState::Waiting{},
                                              QStringLiteral("x.mkv"));
    rig.storeHistory({sent, inFlight});
    rig.storeTranscript(inFlight.id, FakeTranscriber::longPortugueseText());
    // Holding the sender keeps the inFlight attempt open so ignore acts on a submission in
    // progress.
    rig.sender.hold = true;
    LiveEngine &engine = rig.open();
    engine.start();
    // Only inFlight is sent at start; the other recording was already sent.
    QTRY_COMPARE(rig.sender.attempts.size(), 1);

    engine.ignore(sent.id);
    // The repeated call on the same id is carried out in full: the count of 3 log lines below
    // covers both calls on sent and the one on inFlight.
    engine.ignore(sent.id);
    engine.ignore(inFlight.id);
    QCOMPARE(rig.current(sent.id).title, TitleState(TitleState::Ignored{}));
    // Ignoring changes only the title; the earlier Sent result is kept.
    QCOMPARE(rig.current(sent.id).submission, SubmissionState(SubmissionState::Sent{SubmissionResult::new_}));
    QCOMPARE(rig.lines().count(QStringLiteral("INFO gravação marcada como não tavrine")), 3);
    // The saved history matches memory after all three calls.
    QCOMPARE(rig.storedHistory(), engine.recordings());

    // The submission in flight was cancelled: its answer is dropped.
    rig.sender.answer(0, SubmissionOutcome::Sent{SubmissionResult::new_});
    QTest::qWait(20);
    // The late answer is not applied: the recording stays in Sending with its Ignored title.
    QCOMPARE(rig.current(inFlight.id).submission, SubmissionState(SubmissionState::Sending{}));
    QCOMPARE(rig.current(inFlight.id).title, TitleState(TitleState::Ignored{}));
}

// Each row gives a file name, how many days ago it was modified, and the day offset the imported
// recording should get.
void TestCommands::importFile_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("modifiedDaysAgo");
    QTest::addColumn<int>("expectedDayOffset");

    QTest::newRow("video modified today") << u"palestra.mp4"_s << 0 << 0;
    // The extension is matched without regard to case.
    QTest::newRow("upper-case extension, yesterday") << u"Palestra.MOV"_s << 1 << -1;
    QTest::newRow("audio modified a week ago") << u"culto.m4a"_s << 7 << -7;
    // Worked example: nine days back is outside the seven days back that submitTitle allows, so
    // the recording is filed under today (offset 0) instead.
    QTest::newRow("nine days ago is filed under today") << u"antiga.mkv"_s << 9 << 0;
}

// Imports one file and checks every field of the new recording, the saved history, the log line
// and that transcription starts.
void TestCommands::importFile()
{
    QFETCH(QString, fileName);
    QFETCH(int, modifiedDaysAgo);
    QFETCH(int, expectedDayOffset);

    EngineRig rig;
    const QString folder = rig.dir.path() + QStringLiteral("/drop");
    // The sub folder exists so that the path through "sub/.." used below resolves to the file.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub")));
    QFile file(folder + u'/' + fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // At midday of the day, so that the day does not depend on the hour the test runs.
    const QDateTime modified = rig.today().adding(-modifiedDaysAgo).noon();
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();

    // With the gate closed, the transcription stays in Transcribing long enough to be seen below.
    rig.transcriber->gate.close();
    LiveEngine &engine = rig.open();
    engine.start();
    // Through a path with "." and "..": the recording keeps the plain one.
    const auto imported = engine.importFile(QUrl::fromLocalFile(folder + QStringLiteral("/sub/../") + fileName));
    QVERIFY(imported.ok());

    // The import is the only recording, so it is first in the list.
    const Recording r = engine.recordings().first();
    QCOMPARE(r.id, imported.value());
    // The submission id is generated apart from the recording's own id and is never null.
    QVERIFY(r.submissionID != r.id && !r.submissionID.isNull());
    QCOMPARE(r.fileURL, QUrl::fromLocalFile(folder + u'/' + fileName));
    // detectedAt is the clock's time at import, while recordedAt is the file's modification time.
    QCOMPARE(r.detectedAt, rig.clock->now());
    QCOMPARE(r.recordedAt, modified);
    QCOMPARE(r.day, rig.today().adding(expectedDayOffset));
    // The audio length stays unknown at import.
    QCOMPARE(r.audioSeconds, std::nullopt);
    QCOMPARE(r.title, TitleState(TitleState::Pending{}));
    QCOMPARE(r.submission, SubmissionState(SubmissionState::Waiting{}));
    QCOMPARE(rig.storedHistory().first().id, r.id);
    QCOMPARE(rig.lines().last(), QStringLiteral("INFO arquivo importado: ") + fileName);
    // The worker takes it up.
    QTRY_VERIFY(rig.current(r.id).transcription.is<TranscriptionState::Transcribing>());
}

// Importing a file whose recording is still being processed returns that recording's id again;
// once it has failed, the same file gives a new recording.
void TestCommands::importOfTheSameFileWhileInProgress()
{
    EngineRig rig;
    const QString path = rig.dir.path() + QStringLiteral("/palestra.mkv");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Extraction of this file is set to fail with noAudio, and the closed gate holds it until the
    // checks on duplicates are done.
    rig.extractor->failFor(QStringLiteral("palestra.mkv"), ExtractionError::noAudio);
    rig.extractor->gate.close();

    LiveEngine &engine = rig.open();
    engine.start();
    const QUuid first = engine.importFile(QUrl::fromLocalFile(path)).value();
    // The second import neither adds a recording nor logs a second line.
    QCOMPARE(engine.importFile(QUrl::fromLocalFile(path)).value(), first);
    QCOMPARE(engine.recordings().size(), 1);
    QCOMPARE(rig.lines().count(QStringLiteral("INFO arquivo importado: palestra.mkv")), 1);

    // Once that recording has failed, the file stands for a new one.
    rig.extractor->gate.open();
    // Releasing the gate lets the scripted failure land as a Failed transcription.
    QTRY_VERIFY(rig.current(first).transcription.is<TranscriptionState::Failed>());
    // A failed recording no longer holds the file, so this import gets a fresh id.
    const QUuid second = engine.importFile(QUrl::fromLocalFile(path)).value();
    QVERIFY(second != first);
    QCOMPARE(engine.recordings().size(), 2);
}

// A file imported by hand from the watched folder is not picked up again by the folder watcher,
// while a file in the same folder that was not imported still is.
void TestCommands::importedFileInTheWatchedFolderIsNotDetectedAgain()
{
    EngineRig rig;
    const QString watched = rig.dir.path() + QStringLiteral("/Vídeos");
    QVERIFY(QDir().mkpath(watched));
    PersistedState state;
    state.settings.recordingsFolder = QUrl::fromLocalFile(watched);
    // The persisted watch start lies five seconds before the clock's now.
    state.watchStartedAt = rig.clock->now().addSecs(-5);
    rig.storeState(state);
    // The closed gate keeps transcriptions from finishing during the test.
    rig.transcriber->gate.close();

    LiveEngine &engine = rig.open();
    engine.start();
    for (const QString &name : {QStringLiteral("importado.mp4"), QStringLiteral("outro.mp4")}) {
        QFile file(watched + u'/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The files are given content, not left empty.
        file.write("video");
    }
    QVERIFY(engine.importFile(QUrl::fromLocalFile(watched + QStringLiteral("/importado.mp4"))).ok());

    // The watcher finds the file it was not told about, and only that one.
    QTRY_COMPARE(rig.lines().count(QStringLiteral("INFO gravação detectada: outro.mp4")), 1);
    // Half a second of real time gives the watcher a chance to report importado.mp4 too, so the
    // absence checked below means something.
    QTest::qWait(500);
    // Two recordings: the imported file and the one detected file.
    QCOMPARE(engine.recordings().size(), 2);
    QVERIFY(!rig.lines().contains(QStringLiteral("INFO gravação detectada: importado.mp4")));
}

// Each row gives a recording's title, transcription and submission, the states describe() should
// show after retry, and whether the history file changed.
void TestCommands::retry_data()
{
    QTest::addColumn<QString>("title");         // "pending", "provided" or "ignored"
    QTest::addColumn<QString>("transcription"); // "done", or a failure's case name
    QTest::addColumn<QString>("submission");    // "waiting", "sent", "tooShort" or "serverError"
    QTest::addColumn<QString>("transcriptionAfter");
    QTest::addColumn<QString>("submissionAfter");
    QTest::addColumn<bool>("saved");

    QTest::newRow("failed transcription")
        << u"pending"_s << u"engineError"_s << u"waiting"_s << u"queued"_s << u"waiting"_s << true;
    QTest::newRow("failed transcription, submission refused")
        << u"provided"_s << u"noAudio"_s << u"tooShort"_s << u"queued"_s << u"waiting"_s << true;
    QTest::newRow("submission refused by the server")
        << u"provided"_s << u"done"_s << u"serverError"_s << u"done"_s << u"waiting"_s << true;
    // A sent recording is left as it was and nothing is saved.
    QTest::newRow("sent") << u"provided"_s << u"done"_s << u"sent"_s << u"done"_s << u"sent(attached)"_s << false;
    // An ignored recording keeps its failure; retry does not touch it.
    QTest::newRow("ignored with a failed transcription")
        << u"ignored"_s << u"unreadable"_s << u"waiting"_s << u"failed(unreadable)"_s << u"waiting"_s << false;
}

// Builds the row's recording, retries it with background work paused, and checks the states, the
// save, the log, and what runs next.
void TestCommands::retry()
{
    QFETCH(QString, title);
    QFETCH(QString, transcription);
    QFETCH(QString, submission);
    QFETCH(QString, transcriptionAfter);
    QFETCH(QString, submissionAfter);
    QFETCH(bool, saved);

    EngineRig rig;
    const TitleState titleState = title == u"provided"  ? vaidade
                                  : title == u"ignored" ? TitleState(TitleState::Ignored{})
                                                        : TitleState(TitleState::Pending{});
    const TranscriptionState state = transcription == u"done" ? TranscriptionState(TranscriptionState::Done{})
                                                              : TranscriptionState(TranscriptionState::Failed{
                                                                    *fromRawValue<TranscriptionFailure>(transcription)});
    const SubmissionState submissionState =
        submission == u"sent" ? SubmissionState(SubmissionState::Sent{SubmissionResult::attached})
        : submission == u"tooShort"
            ? SubmissionState(SubmissionState::NeedsAttention{AttentionReason::TranscriptTooShort{}})
        : submission == u"serverError" ? SubmissionState(SubmissionState::NeedsAttention{AttentionReason::Rejected{
                                             ServerRejection{500, std::nullopt, std::nullopt}}})
                                       : SubmissionState(SubmissionState::Waiting{});
    const Recording r = recordingToday(rig, titleState, state, submissionState);
    rig.storeHistory({r});
    rig.storeTranscript(r.id, FakeTranscriber::longPortugueseText());
    // The closed gate and the hold keep any queued transcription and any attempt from finishing
    // while the states are checked.
    rig.transcriber->gate.close();
    rig.sender.hold = true;
    LiveEngine &engine = rig.open();
    engine.start();
    QTest::qWait(20);
    // None of the rows starts a submission on its own at start.
    QVERIFY(rig.sender.attempts.isEmpty());
    const QByteArray before = rig.fileBytes(rig.paths.recordingsFile());

    engine.retry(r.id);
    // describe() turns the states into the short strings written in the table, such as "queued" or
    // "sent(attached)".
    QCOMPARE(describe(rig.current(r.id).transcription), transcriptionAfter);
    QCOMPARE(describe(rig.current(r.id).submission), submissionAfter);
    // The file differs from the snapshot exactly when the row expects a save.
    QCOMPARE(rig.fileBytes(rig.paths.recordingsFile()) != before, saved);
    if (saved)
        QCOMPARE(rig.storedHistory().first(), rig.current(r.id));
    // Retrying writes no line of its own.
    QVERIFY(!rig.lines().last().startsWith(QStringLiteral("INFO gravação")));
    // The log still holds the single line it had before the command, so retry added none.
    QCOMPARE(rig.lines().size(), 1);

    // What comes next: a queued transcription is taken up, a waiting submission is offered.
    if (transcriptionAfter == u"queued")
        QTRY_VERIFY(rig.current(r.id).transcription.is<TranscriptionState::Transcribing>());
    // Only the row with a finished transcription and a waiting submission makes an attempt
    // afterwards.
    if (transcriptionAfter == u"done" && submissionAfter == u"waiting")
        QTRY_COMPARE(rig.sender.attempts.size(), 1);
}

// Each row changes some settings and names the resulting server, launch flag, whether the watch
// start moved, the login-item calls, and the new log lines.
void TestCommands::updateSettings_data()
{
    QTest::addColumn<QString>("server"); // empty: unchanged
    QTest::addColumn<int>("launch");     // -1: unchanged
    QTest::addColumn<QString>("folder"); // empty: unchanged; "-": none; else a subfolder
    QTest::addColumn<bool>("loginFails");
    QTest::addColumn<QString>("serverAfter");
    QTest::addColumn<bool>("launchAfter");
    QTest::addColumn<bool>("watchMoved");
    QTest::addColumn<QList<bool>>("loginCalls");
    QTest::addColumn<QStringList>("lines");

    const QString old = QStringLiteral("https://servidor.example/webhook");
    // The single log line every refused server address produces.
    const QString refusedLine = QStringLiteral("ERRO endereço do servidor recusado (só https ou http local)");

    // Refusing the server address does not stop the launch change in the same update from being
    // applied and passed to the login item.
    QTest::newRow("remote http refused, launch off still applied")
        << u"http://servidor.example/webhook"_s << 0 << u""_s << false << old << false << false << QList<bool>{false}
        << QStringList{refusedLine};
    QTest::newRow("http to the IPv6 loopback refused") << u"http://[::1]:8080/webhook"_s << -1 << u""_s << false << old
                                                       << true << false << QList<bool>() << QStringList{refusedLine};
    QTest::newRow("address without a scheme refused") << u"servidor.example/webhook"_s << -1 << u""_s << false << old
                                                      << true << false << QList<bool>() << QStringList{refusedLine};
    QTest::newRow("http to 127.0.0.1 accepted")
        << u"http://127.0.0.1:8080/webhook"_s << -1 << u""_s << false << u"http://127.0.0.1:8080/webhook"_s << true
        << false << QList<bool>() << QStringList();
    // The login item is asked to turn off but fails, so launchAtLogin stays true and an error is
    // logged.
    QTest::newRow("login item refuses") << u""_s << 0 << u""_s << true << old << true << false << QList<bool>{false}
                                        << QStringList{QStringLiteral("ERRO abrir ao iniciar a sessão: sem permissão")};
    // Clearing the folder moves the watch start but logs nothing and makes no login-item call.
    QTest::newRow("folder cleared") << u""_s << -1 << u"-"_s << false << old << true << true << QList<bool>()
                                    << QStringList();
    // A relative folder is ignored and the old folder is kept, with no line and no moved watch
    // start.
    QTest::newRow("relative folder keeps the old one")
        << u""_s << -1 << u"./Gravações"_s << false << old << true << false << QList<bool>() << QStringList();
    // A new folder moves the watch start, logs that it is being watched, and comes with one
    // login-item call set to the unchanged true.
    QTest::newRow("folder changed") << u""_s << -1 << u"Gravações"_s << false << old << true << true << QList<bool>{true}
                                    << QStringList{QStringLiteral("INFO vigiando a pasta Gravações")};
}

// Starts from saved settings and a watch start one hour old, applies one row's edit, and checks
// memory, the login item, the log and the saved state.
void TestCommands::updateSettings()
{
    QFETCH(QString, server);
    QFETCH(int, launch);
    QFETCH(QString, folder);
    QFETCH(bool, loginFails);
    QFETCH(QString, serverAfter);
    QFETCH(bool, launchAfter);
    QFETCH(bool, watchMoved);
    QFETCH(QList<bool>, loginCalls);
    QFETCH(QStringList, lines);

    EngineRig rig;
    const QString videos = rig.dir.path() + QStringLiteral("/Vídeos");
    QVERIFY(QDir().mkpath(videos));
    QVERIFY(QDir().mkpath(rig.dir.path() + QStringLiteral("/Gravações")));
    PersistedState state;
    state.settings = EngineSettings{QUrl::fromLocalFile(videos), true,
                                    QUrl(QStringLiteral("https://servidor.example/webhook"))};
    // The watch start is built from whole seconds in UTC, one hour before the clock's now, and is
    // compared with the stored value at the end.
    const QDateTime began = QDateTime::fromSecsSinceEpoch(rig.clock->now().toSecsSinceEpoch() - 3600, Qt::UTC);
    state.watchStartedAt = began;
    rig.storeState(state);

    LiveEngine &engine = rig.open();
    engine.start();
    // Ten minutes on, the clock's now at the update differs from the time the engine opened.
    rig.clock->advance(std::chrono::minutes(10));
    // Calls made while the engine started are cleared, so only those caused by the update are
    // compared.
    rig.loginItem->calls.clear();
    rig.loginItem->failing = loginFails;
    const qsizetype linesBefore = rig.lines().size();

    // The lambda edits the settings in place; untouched fields keep their values.
    engine.updateSettings([&](EngineSettings &s) {
        if (!server.isEmpty())
            s.serverURL = QUrl(server);
        if (launch >= 0)
            s.launchAtLogin = launch == 1;
        if (folder == u"-")
            s.recordingsFolder.reset();
        else if (folder.startsWith(u"./"))
            s.recordingsFolder = QUrl::fromLocalFile(folder.mid(2));
        else if (!folder.isEmpty())
            s.recordingsFolder = QUrl::fromLocalFile(rig.dir.path() + u'/' + folder);
    });
    if (folder.startsWith(u"./"))
        QCOMPARE(engine.settings().recordingsFolder, std::optional(QUrl::fromLocalFile(videos)));

    QCOMPARE(engine.settings().serverURL, QUrl(serverAfter));
    QCOMPARE(engine.settings().launchAtLogin, launchAfter);
    QCOMPARE(rig.loginItem->calls, loginCalls);
    QCOMPARE(rig.lines().mid(linesBefore), lines);

    const PersistedState saved = rig.storedState();
    QCOMPARE(saved.settings, engine.settings());
    // The watch start becomes the clock's now when the folder changed or was cleared, and
    // otherwise stays at began.
    QCOMPARE(saved.watchStartedAt, watchMoved ? std::optional<QDateTime>(rig.clock->now()) : std::optional(began));
}

// When saving fails, the engine logs an error but keeps the change in memory, and a later save
// that succeeds writes the full current history and settings.
void TestCommands::failedSavesAreLoggedAndMemoryKept()
{
    EngineRig rig;
    const Recording r = recordingToday(rig, TitleState::Pending{}, TranscriptionState::Done{},
                                       SubmissionState::Waiting{});
    rig.storeHistory({r});
    // The engine is opened but not started, so only the two commands below write anything.
    LiveEngine &engine = rig.open();

    // Folders where the files should be: every atomic replacement of them fails.
    QVERIFY(QFile::remove(rig.paths.recordingsFile()));
    QVERIFY(QDir().mkpath(rig.paths.recordingsFile() + QStringLiteral("/x")));
    QVERIFY(QDir().mkpath(rig.paths.stateFile() + QStringLiteral("/x")));

    engine.ignore(r.id);
    QCOMPARE(rig.current(r.id).title, TitleState(TitleState::Ignored{}));
    engine.updateSettings([](EngineSettings &s) { s.launchAtLogin = false; });
    QCOMPARE(engine.settings().launchAtLogin, false);

    const QStringList lines = rig.lines().mid(1);
    // Three lines after the first: the failed history save, ignore's own line, and the failed
    // settings save, in that order.
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].startsWith(QStringLiteral("ERRO não foi possível salvar o histórico: ")), qPrintable(lines[0]));
    QCOMPARE(lines[1], QStringLiteral("INFO gravação marcada como não tavrine"));
    QVERIFY2(lines[2].startsWith(QStringLiteral("ERRO não foi possível salvar os ajustes: ")), qPrintable(lines[2]));

    // The next save that can write takes the whole history and settings along.
    QVERIFY(QDir(rig.paths.recordingsFile()).removeRecursively());
    QVERIFY(QDir(rig.paths.stateFile()).removeRecursively());
    // stop() writes the history again, now that the path is free.
    engine.stop();
    QCOMPARE(rig.storedHistory().first().title, TitleState(TitleState::Ignored{}));
    // An update that changes nothing still saves the settings.
    engine.updateSettings([](EngineSettings &) {});
    QCOMPARE(rig.storedState().settings.launchAtLogin, false);
}

// The model reports a first verify, then progress, another verify and Ready; the engine publishes
// them in order and drops the reports it does not show.
void TestCommands::downloadModelPublishesReportsInOrder()
{
    EngineRig rig;
    rig.model->installed = false;
    // A full-size file with a lost marker is checked first; its digest is wrong, so the model
    // is downloaded again: its progress must show after that first "verifying".
    rig.model->reports = {ModelState::Verifying{},
                          ModelState::Downloading{0.2, 20, 100},
                          ModelState::Downloading{0.5, 50, 100},
                          ModelState::Downloading{0.4, 40, 100},
                          ModelState::Downloading{std::numeric_limits<double>::quiet_NaN(), 60, 100},
                          ModelState::Downloading{1.0, 100, 100},
                          ModelState::Verifying{},
                          ModelState::Ready{}};
    LiveEngine &engine = rig.open();
    QList<ModelState> seen;
    // Records the model state at each modelChanged signal, in order.
    connect(&engine, &TavrineEngine::modelChanged, this, [&] { seen << engine.model(); });

    // downloadModel sets Downloading{0, 0, 0} before returning, which is why the first report seen
    // is that state.
    QFuture<void> done = engine.downloadModel();
    QCOMPARE(engine.model(), ModelState(ModelState::Downloading{0, 0, 0}));
    QTRY_VERIFY(done.isFinished());
    QVERIFY(!done.isCanceled());
    // Worked example: after 0.5, the report of 0.4 would move progress back and is dropped, and
    // the NaN report is dropped too; 1.0 is kept, followed by the final Verifying and Ready.
    QCOMPARE(seen,
             (QList<ModelState>{ModelState::Downloading{0, 0, 0}, ModelState::Verifying{},
                                ModelState::Downloading{0.2, 20, 100}, ModelState::Downloading{0.5, 50, 100},
                                ModelState::Downloading{1.0, 100, 100}, ModelState::Verifying{}, ModelState::Ready{}}));
    QCOMPARE(rig.lines().last(), QStringLiteral("INFO modelo pronto"));
}

// A failed download leaves the model Failed and logged; the next call starts over from zero, and a
// call made while it runs returns an already finished future.
void TestCommands::downloadModelFailsAndStartsAgain()
{
    EngineRig rig;
    rig.model->installed = false;
    rig.model->outcome = ModelFailure::network;
    // A single progress report before the scripted network failure.
    rig.model->reports = {ModelState::Downloading{0.3, 30, 100}};
    LiveEngine &engine = rig.open();
    engine.start();

    QFuture<void> first = engine.downloadModel();
    QTRY_VERIFY(first.isFinished());
    QCOMPARE(engine.model(), ModelState(ModelState::Failed{ModelFailure::network}));
    QCOMPARE(rig.lines().last(), QStringLiteral("ERRO download do modelo falhou: network"));

    // Again from the start; a second call meanwhile returns at once.
    rig.model->outcome.reset();
    rig.model->reports.clear();
    // The closed gate keeps the second download running while the checks below are made.
    rig.model->gate.close();
    QFuture<void> second = engine.downloadModel();
    // The new download starts again from zero, not from the 0.3 reported before the failure.
    QCOMPARE(engine.model(), ModelState(ModelState::Downloading{0, 0, 0}));
    QVERIFY(engine.downloadModel().isFinished());
    rig.model->gate.open();
    QTRY_VERIFY(second.isFinished());
    QCOMPARE(engine.model(), ModelState(ModelState::Ready{}));
    // Two downloads in all: the failed one and the retry; the call in between did not start
    // another.
    QCOMPARE(rig.model->downloads.load(), 2);
}

// With the model Ready, downloadModel returns a finished future and does nothing; an engine
// destroyed during a download cancels it and ends its future.
void TestCommands::downloadModelOnlyFromNotDownloadedOrFailed()
{
    EngineRig rig;
    LiveEngine &engine = rig.open();
    // The rig's model is installed unless a test says otherwise, so the engine opens with it
    // Ready.
    QCOMPARE(engine.model(), ModelState(ModelState::Ready{}));
    QSignalSpy changes(&engine, &TavrineEngine::modelChanged);
    QVERIFY(engine.downloadModel().isFinished());
    QTest::qWait(20);
    QCOMPARE(rig.model->downloads.load(), 0);
    QCOMPARE(changes.count(), 0);

    // Destroyed while a download runs: the download is cancelled and its future ends.
    rig.engine.reset();
    rig.model->installed = false;
    // With the model missing and the gate closed, the download blocks until the engine is
    // destroyed.
    rig.model->gate.close();
    LiveEngine &again = rig.open();
    QFuture<void> pending = again.downloadModel();
    rig.engine.reset();
    // The future is already finished and cancelled right after the engine is destroyed.
    QVERIFY(pending.isFinished());
    QVERIFY(pending.isCanceled());
}

// Checks the diagnostics text line by line: name, operating system, model, online, number of
// recordings, folder, a header, then the last log lines.
void TestCommands::diagnostics()
{
    EngineRig rig;
    const Recording r = recordingToday(rig, TitleState::Pending{}, TranscriptionState::Done{},
                                       SubmissionState::Waiting{});
    rig.storeHistory({r});
    LiveEngine &engine = rig.open();
    // A separate reader of the same log folder the engine writes, used to build the expected log
    // lines.
    const EngineLog reader(rig.paths.logs(), 1'000'000, rig.clock, nullptr);
    const QString os = QSysInfo::prettyProductName();

    // With no folder set the folder line shows "—"; the header is followed by the single line the
    // log holds so far.
    QCOMPARE(engine.diagnostics(),
             QStringList({QStringLiteral("Tavrine Lo 1.2.3"), os, QStringLiteral("modelo: ready"),
                          QStringLiteral("online: true"), QStringLiteral("gravações: 1"), QStringLiteral("pasta: —"),
                          QStringLiteral("--- últimas linhas do log ---")})
                     .join(u'\n') +
                 u'\n' + reader.lastLines(1).first());

    // A folder, more lines than are shown, offline, the model missing.
    for (int i = 0; i < 205; ++i)
        engine.ignore(r.id);
    engine.updateSettings(
        [&](EngineSettings &s) { s.recordingsFolder = QUrl::fromLocalFile(QStringLiteral("/home/ana/Vídeos/")); });
    // Reopening with the model missing is how the diagnostics come to show notDownloaded.
    rig.engine.reset();
    rig.model->installed = false;
    LiveEngine &again = rig.open();
    again.start();
    // The network reports offline, and the engine's isOnline follows.
    rig.network->report(false);
    QTRY_VERIFY(!again.isOnline());
    const QStringList expected = QStringList{QStringLiteral("Tavrine Lo 1.2.3"),
                                             os,
                                             QStringLiteral("modelo: notDownloaded"),
                                             QStringLiteral("online: false"),
                                             QStringLiteral("gravações: 1"),
                                             QStringLiteral("pasta: /home/ana/Vídeos"),
                                             QStringLiteral("--- últimas linhas do log ---")} +
                                 reader.lastLines(200);
    // The log really holds at least 200 lines, so the diagnostics cut it at 200.
    QCOMPARE(reader.lastLines(200).size(), 200);
    QCOMPARE(again.diagnostics(), expected.join(u'\n'));
}

// transcript() answers at once from the stored file: the text for a stored id, an empty optional
// for an id without a file, and an error for bytes that are not UTF-8.
void TestCommands::transcriptReadsTheStoredFile()
{
    EngineRig rig;
    LiveEngine &engine = rig.open();
    const QUuid stored = QUuid::createUuid();
    rig.storeTranscript(stored, QStringLiteral("Meus irmãos, tudo passa."));

    // Fails the test if the future is not already finished when transcript() returns.
    const auto read = [&](const QUuid &id) {
        QFuture<TranscriptResult> future = engine.transcript(id);
        if (!future.isFinished())
            QTest::qFail("not finished at once", __FILE__, __LINE__);
        return future.result();
    };
    QCOMPARE(read(stored), TranscriptResult(std::optional<QString>(QStringLiteral("Meus irmãos, tudo passa."))));
    // An id with no stored file is not an error; it gives an empty optional.
    QCOMPARE(read(QUuid::createUuid()), TranscriptResult(std::optional<QString>()));

    // Bytes that are not UTF-8: the error reaches the caller.
    const QUuid damaged = QUuid::createUuid();
    // The damaged file is written straight into the transcripts folder, named by the id without
    // braces plus ".txt".
    QFile file(rig.paths.transcripts() + damaged.toString(QUuid::WithoutBraces) + QStringLiteral(".txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\xff\xfe\xfa");
    file.close();
    const TranscriptResult bad = read(damaged);
    QVERIFY(!bad.ok());
    // The error carries a description that is not empty.
    QVERIFY(!bad.error().description.isEmpty());
}

// Runs every slot under a core application with no GUI.
QTEST_GUILESS_MAIN(TestCommands)
#include "tst_commands.moc"
