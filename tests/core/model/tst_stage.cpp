/*
 * Qt data-driven tests that check how a Recording combines its title, transcription and submission
 * states into one RecordingStage, and the kind name, flags and suggested action that follow from
 * it. Each slot ending in _data fills a table, and the slot of the same name fetches every row,
 * builds a recording with the fixture helper recording(), and compares the results. The row names
 * in the stage table read as a precedence rule, saying which input wins when several apply.
 * Further slots check the fixed list of kinds, file name and provided-title access, the extension
 * rule, and raw-value conversion of the model enums.
 */
#include "Model/ModelState.h"
#include "Model/Recording.h"
#include "support/RecordingFixtures.h"

#include <QTest>

using namespace tavrine;
using namespace tavrine::test;

// Registering these types is what lets QTest::addColumn and QFETCH carry them in data tables; the
// columns below would not compile without it.
Q_DECLARE_METATYPE(tavrine::TitleState)
Q_DECLARE_METATYPE(tavrine::TranscriptionState)
Q_DECLARE_METATYPE(tavrine::SubmissionState)
Q_DECLARE_METATYPE(tavrine::RecordingStage)

namespace {

// Shared title states reused by the rows: pending means no title yet, provided carries text, and
// ignored marks a recording the stage table treats as dropped.
const TitleState pending = TitleState::Pending{};
const TitleState provided = TitleState::Provided{QStringLiteral("VAIDADE DAS VAIDADES")};
const TitleState ignored = TitleState::Ignored{};

// A retry scheduled at a fixed UTC instant because the machine is offline; rows use it to show
// that a scheduled retry leaves the stage to whatever the transcription implies.
const SubmissionState retryingOffline = SubmissionState::Retrying{QDateTime(QDate(2025, 3, 9), QTime(13, 0), Qt::UTC),
                                                                  RetryReason::offline};

// Builds a server refusal with status 422, the given code and no third value; rows vary only the
// code, and the suggestedAction table shows that the code alone decides between fixTitle and
// noAction.
AttentionReason titleRejection(const char *code)
{
    return AttentionReason::Rejected{ServerRejection{422, QString::fromLatin1(code), std::nullopt}};
}

} // namespace

// Test object run by QTEST_GUILESS_MAIN; each private slot is a test function, and each slot
// ending in _data supplies the rows for the slot without that suffix.
class StageTest : public QObject {
    Q_OBJECT

private slots:
    void stage_data();
    void stage();
    void suggestedAction_data();
    void suggestedAction();
    void allKinds();
    void fileNameAndProvidedTitle();
    void supportedExtension_data();
    void supportedExtension();
    void rawValues();
};

// The last four columns are the kind string and the three flags expected for the row; only
// awaitingTitle and needsAttention rows expect needsUserAction to be true.
void StageTest::stage_data()
{
    QTest::addColumn<TitleState>("title");
    QTest::addColumn<TranscriptionState>("transcription");
    QTest::addColumn<SubmissionState>("submission");
    QTest::addColumn<RecordingStage>("expected");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("needsUserAction");
    QTest::addColumn<bool>("isInProgress");
    QTest::addColumn<bool>("isTerminal");

    // An ignored title wins even over a failed transcript and a finished send, and the result is
    // terminal while neither needing action nor in progress.
    QTest::newRow("ignored beats a failure and a delivery")
        << ignored << TranscriptionState(TranscriptionState::Failed{TranscriptionFailure::noAudio})
        << SubmissionState(SubmissionState::Sent{SubmissionResult::new_}) << RecordingStage(RecordingStage::Ignored{})
        << "ignored" << false << false << true;
    // A tooShort failure with a pending title still gives Failed carrying the same failure value,
    // so the title is no longer asked for.
    QTest::newRow("failure beats a pending title")
        << pending << TranscriptionState(TranscriptionState::Failed{TranscriptionFailure::tooShort})
        << SubmissionState(SubmissionState::Waiting{})
        << RecordingStage(RecordingStage::Failed{TranscriptionFailure::tooShort}) << "failed" << false << false << true;
    // Failure also outranks a submission that needs attention; the engineError value passes into
    // the stage unchanged.
    QTest::newRow("failure beats needs attention")
        << provided << TranscriptionState(TranscriptionState::Failed{TranscriptionFailure::engineError})
        << SubmissionState(SubmissionState::NeedsAttention{AttentionReason::TooLarge{}})
        << RecordingStage(RecordingStage::Failed{TranscriptionFailure::engineError}) << "failed" << false << false
        << true;
    // A sent submission ends as Sent even though the title is pending and the transcript is only
    // queued, and the stage keeps the SubmissionResult.
    QTest::newRow("sent beats a pending title")
        << pending << TranscriptionState(TranscriptionState::Queued{})
        << SubmissionState(SubmissionState::Sent{SubmissionResult::existing})
        << RecordingStage(RecordingStage::Sent{SubmissionResult::existing}) << "sent" << false << false << true;
    // NeedsAttention outranks a pending title and carries its reason into the stage; it is not in
    // progress and not terminal.
    QTest::newRow("needs attention beats a pending title")
        << pending << TranscriptionState(TranscriptionState::Done{})
        << SubmissionState(SubmissionState::NeedsAttention{AttentionReason::DayOutOfRange{}})
        << RecordingStage(RecordingStage::NeedsAttention{AttentionReason::DayOutOfRange{}}) << "needsAttention" << true
        << false << false;
    // With transcription running, awaitingTitle is both in progress and waiting on the user; the
    // next row shows isInProgress turning false once the transcript is done.
    QTest::newRow("pending title while transcribing")
        << pending << TranscriptionState(TranscriptionState::Transcribing{0.42})
        << SubmissionState(SubmissionState::Waiting{}) << RecordingStage(RecordingStage::AwaitingTitle{})
        << "awaitingTitle" << true << true << false;
    QTest::newRow("pending title, transcript done")
        << pending << TranscriptionState(TranscriptionState::Done{}) << retryingOffline
        << RecordingStage(RecordingStage::AwaitingTitle{}) << "awaitingTitle" << true << false << false;
    // Extracting maps to Transcribing with progress 0, as Queued does in the next row, so only the
    // Transcribing state supplies a real fraction.
    QTest::newRow("extracting") << provided << TranscriptionState(TranscriptionState::Extracting{})
                                << SubmissionState(SubmissionState::Waiting{})
                                << RecordingStage(RecordingStage::Transcribing{0}) << "transcribing" << false << true
                                << false;
    QTest::newRow("queued, retry scheduled")
        << provided << TranscriptionState(TranscriptionState::Queued{}) << retryingOffline
        << RecordingStage(RecordingStage::Transcribing{0}) << "transcribing" << false << true << false;
    // The fraction 0.42 is copied into the stage unchanged, even though the submission is already
    // Sending.
    QTest::newRow("transcribing passes its progress on")
        << provided << TranscriptionState(TranscriptionState::Transcribing{0.42})
        << SubmissionState(SubmissionState::Sending{}) << RecordingStage(RecordingStage::Transcribing{0.42})
        << "transcribing" << false << true << false;
    // With the transcript done and a title provided, both a Waiting submission and a scheduled
    // Retrying one show as sending.
    QTest::newRow("done, waiting") << provided << TranscriptionState(TranscriptionState::Done{})
                                   << SubmissionState(SubmissionState::Waiting{})
                                   << RecordingStage(RecordingStage::Sending{}) << "sending" << false << true << false;
    QTest::newRow("done, retry scheduled")
        << provided << TranscriptionState(TranscriptionState::Done{}) << retryingOffline
        << RecordingStage(RecordingStage::Sending{}) << "sending" << false << true << false;
    // duplicateSubmission is still a Sent outcome, so it is terminal like new_ and existing.
    QTest::newRow("sent as a duplicate") << provided << TranscriptionState(TranscriptionState::Done{})
                                         << SubmissionState(SubmissionState::Sent{SubmissionResult::duplicateSubmission})
                                         << RecordingStage(RecordingStage::Sent{SubmissionResult::duplicateSubmission})
                                         << "sent" << false << false << true;
    // Comparing against a freshly built titleRejection shows that the reason inside NeedsAttention
    // compares by value.
    QTest::newRow("refused by the server")
        << provided << TranscriptionState(TranscriptionState::Done{})
        << SubmissionState(SubmissionState::NeedsAttention{titleRejection("invalid_title")})
        << RecordingStage(RecordingStage::NeedsAttention{titleRejection("invalid_title")}) << "needsAttention" << true
        << false << false;
}

// Stage equality covers the payloads (failure, progress, result, reason) as well as the kind;
// needsUserAction and isInProgress are read on the Recording, and isTerminal on the stage.
void StageTest::stage()
{
    QFETCH(TitleState, title);
    QFETCH(TranscriptionState, transcription);
    QFETCH(SubmissionState, submission);
    QFETCH(RecordingStage, expected);
    QFETCH(QString, kind);
    QFETCH(bool, needsUserAction);
    QFETCH(bool, isInProgress);
    QFETCH(bool, isTerminal);

    const Recording r = recording(title, transcription, submission);
    QVERIFY(r.stage() == expected);
    QCOMPARE(r.stage().kind(), kind);
    QCOMPARE(r.needsUserAction(), needsUserAction);
    QCOMPARE(r.isInProgress(), isInProgress);
    QCOMPARE(r.stage().isTerminal(), isTerminal);
}

// Each row pairs a transcription and a submission with an offset of the recording's day from a
// fixed today; the main check always uses a provided title.
void StageTest::suggestedAction_data()
{
    QTest::addColumn<TranscriptionState>("transcription");
    QTest::addColumn<SubmissionState>("submission");
    QTest::addColumn<int>("daysBack"); // the recording's day, counted back from today
    QTest::addColumn<SuggestedAction>("expected");
    QTest::addColumn<bool>("retryable");

    const TranscriptionState done = TranscriptionState::Done{};
    const SubmissionState waiting = SubmissionState::Waiting{};
    // Small wrappers so each row builds its state in one expression.
    const auto attention = [](AttentionReason reason) {
        return SubmissionState(SubmissionState::NeedsAttention{std::move(reason)});
    };
    const auto failed = [](TranscriptionFailure f) { return TranscriptionState(TranscriptionState::Failed{f}); };

    // These four rows bound fixTitle: a title refusal suggests it at 0 and 7 days back but not at
    // 8 days back or one day ahead, so only today and the seven days before it qualify.
    QTest::newRow("title refused, today")
        << done << attention(titleRejection("invalid_title")) << 0 << SuggestedAction::fixTitle << false;
    QTest::newRow("title does not fit, seven days back")
        << done << attention(titleRejection("title_does_not_fit")) << 7 << SuggestedAction::fixTitle << false;
    QTest::newRow("title refused, eight days back")
        << done << attention(titleRejection("invalid_title")) << 8 << SuggestedAction::noAction << false;
    QTest::newRow("title refused, tomorrow")
        << done << attention(titleRejection("invalid_title")) << -1 << SuggestedAction::noAction << false;
    // A day refusal from the server offers no action and is not retryable, and neither is a
    // recording that is too large.
    QTest::newRow("day refused by the server")
        << done << attention(titleRejection("invalid_day")) << 0 << SuggestedAction::noAction << false;
    QTest::newRow("too large") << done << attention(AttentionReason::TooLarge{}) << 0 << SuggestedAction::noAction
                               << false;
    // A code the app does not know gives no action but is retryable, unlike the known refusal
    // codes above.
    QTest::newRow("unknown refusal") << done << attention(titleRejection("brand_new_code")) << 0
                                     << SuggestedAction::noAction << true;
    // downloadModel does not depend on the day: a recording 30 days back still suggests it.
    QTest::newRow("model unavailable, long ago")
        << failed(TranscriptionFailure::modelUnavailable) << waiting << 30 << SuggestedAction::downloadModel << false;
    // engineError and unreadable are retryable failures; noAudio and tooShort in the rows below
    // are not.
    QTest::newRow("engine error") << failed(TranscriptionFailure::engineError) << waiting << 0
                                  << SuggestedAction::noAction << true;
    QTest::newRow("unreadable") << failed(TranscriptionFailure::unreadable) << waiting << 0 << SuggestedAction::noAction
                                << true;
    QTest::newRow("no audio") << failed(TranscriptionFailure::noAudio) << waiting << 0 << SuggestedAction::noAction
                              << false;
    QTest::newRow("too short") << failed(TranscriptionFailure::tooShort) << waiting << 0 << SuggestedAction::noAction
                               << false;
    // States that are neither refused nor failed suggest nothing and are not retryable.
    QTest::newRow("sending") << done << waiting << 0 << SuggestedAction::noAction << false;
    QTest::newRow("sent") << done << SubmissionState(SubmissionState::Sent{SubmissionResult::new_}) << 0
                          << SuggestedAction::noAction << false;
    QTest::newRow("transcribing") << TranscriptionState(TranscriptionState::Transcribing{0.5}) << waiting << 0
                                  << SuggestedAction::noAction << false;
}

void StageTest::suggestedAction()
{
    QFETCH(TranscriptionState, transcription);
    QFETCH(SubmissionState, submission);
    QFETCH(int, daysBack);
    QFETCH(SuggestedAction, expected);
    QFETCH(bool, retryable);

    // Today is fixed and the recording's day is derived from it; for example, daysBack 7 gives the
    // seventh day before today, and -1 gives the day after.
    const LocalDay today = day(u"2025-03-09");
    const Recording r = recording(provided, transcription, submission, today.adding(-daysBack));
    QCOMPARE(r.suggestedAction(today), expected);
    QCOMPARE(r.stage().isRetryable(), retryable);

    // A pending title or an ignored recording never suggests anything.
    Recording waitingForTitle = r;
    // A copy with a pending title and a Waiting submission becomes awaitingTitle; rows with a
    // failed transcript are skipped, because Failed outranks a pending title and can still suggest
    // downloadModel or be retryable.
    waitingForTitle.title = pending;
    waitingForTitle.submission = SubmissionState::Waiting{};
    if (!waitingForTitle.transcription.is<TranscriptionState::Failed>()) {
        QCOMPARE(waitingForTitle.suggestedAction(today), SuggestedAction::noAction);
        QVERIFY(!waitingForTitle.stage().isRetryable());
    }
    // Ignored outranks every other state, so this check runs for every row, failures included.
    Recording dropped = r;
    dropped.title = ignored;
    QCOMPARE(dropped.suggestedAction(today), SuggestedAction::noAction);
    QVERIFY(!dropped.stage().isRetryable());
}

// The exact order of the seven kinds is part of the contract checked here.
void StageTest::allKinds()
{
    QCOMPARE(RecordingStage::allKinds(),
             (QStringList{"awaitingTitle", "transcribing", "sending", "sent", "needsAttention", "failed", "ignored"}));
}

// fileName is the last component of the local file URL, with spaces and accented letters kept.
void StageTest::fileNameAndProvidedTitle()
{
    Recording r = recording(pending, TranscriptionState::Queued{}, SubmissionState::Waiting{});
    r.fileURL = QUrl::fromLocalFile(QStringLiteral("/home/ana/Vídeos/2025-03-09 09-00-00.mkv"));
    QCOMPARE(r.fileName(), QStringLiteral("2025-03-09 09-00-00.mkv"));

    // providedTitle is present only for Provided, even with an empty string; pending and ignored
    // both give nullopt.
    QCOMPARE(r.providedTitle(), std::nullopt);
    r.title = TitleState::Provided{QString()};
    QCOMPARE(r.providedTitle(), std::optional<QString>(QString()));
    r.title = TitleState::Provided{QStringLiteral("O BOM PASTOR")};
    QCOMPARE(r.providedTitle(), std::optional<QString>(QStringLiteral("O BOM PASTOR")));
    r.title = ignored;
    QCOMPARE(r.providedTitle(), std::nullopt);
}

// Every name from supportedExtensions is accepted after a base name; the fixed rows show that
// matching ignores case and looks only at the suffix after the last dot of the file name itself.
void StageTest::supportedExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("supported");

    for (const QString &extension : Recording::supportedExtensions())
        QTest::addRow("%s", qPrintable(extension)) << (QStringLiteral("culto.") + extension) << true;
    QTest::newRow("capitals") << "CULTO.MP4" << true;
    QTest::newRow("mixed case") << "culto.Mkv" << true;
    QTest::newRow("path with dots in folders") << "/home/a.b/culto de domingo.mov" << true;
    QTest::newRow("avi") << "culto.avi" << false;
    QTest::newRow("no extension") << "culto" << false;
    QTest::newRow("dot in a folder only") << "/home/a.mp4/culto" << false;
    // A trailing dot leaves an empty suffix, a name that is only ".mp4" counts as having no
    // extension, and with a double extension only the final ".part" counts.
    QTest::newRow("trailing dot") << "culto.mp4." << false;
    QTest::newRow("hidden file without extension") << ".mp4" << false;
    QTest::newRow("double extension") << "culto.mp4.part" << false;
}

void StageTest::supportedExtension()
{
    QFETCH(QString, name);
    QFETCH(bool, supported);
    QCOMPARE(Recording::hasSupportedExtension(name), supported);
}

// Raw values must match exactly and are case-sensitive; SubmissionResult uses snake case, new_
// maps to "new", while the other enums use their case names; allCases returns the cases in
// declaration order.
void StageTest::rawValues()
{
    QCOMPARE(fromRawValue<SubmissionResult>(u"duplicate_submission"),
             std::optional(SubmissionResult::duplicateSubmission));
    QCOMPARE(fromRawValue<SubmissionResult>(u"duplicateSubmission"), std::nullopt);
    QCOMPARE(fromRawValue<SubmissionResult>(u"New"), std::nullopt);
    QCOMPARE(fromRawValue<SubmissionResult>(u""), std::nullopt);
    QCOMPARE(rawValue(SubmissionResult::new_), QStringLiteral("new"));
    QCOMPARE(allCases<SubmissionResult>(),
             (std::array{SubmissionResult::new_, SubmissionResult::attached, SubmissionResult::existing,
                         SubmissionResult::duplicateSubmission}));
    QCOMPARE(allCases<TranscriptionFailure>(),
             (std::array{TranscriptionFailure::noAudio, TranscriptionFailure::tooShort, TranscriptionFailure::unreadable,
                         TranscriptionFailure::modelUnavailable, TranscriptionFailure::engineError}));
    QCOMPARE(fromRawValue<TranscriptionFailure>(u"modelUnavailable"),
             std::optional(TranscriptionFailure::modelUnavailable));
    QCOMPARE(fromRawValue<RetryReason>(u"serverUnavailable"), std::optional(RetryReason::serverUnavailable));
    QCOMPARE(fromRawValue<RetryReason>(u"Offline"), std::nullopt);
    QCOMPARE(allCases<SuggestedAction>(),
             (std::array{SuggestedAction::fixTitle, SuggestedAction::downloadModel, SuggestedAction::noAction}));
    QCOMPARE(fromRawValue<SuggestedAction>(u"noAction"), std::optional(SuggestedAction::noAction));
    QCOMPARE(allCases<ModelFailure>(),
             (std::array{ModelFailure::insufficientDisk, ModelFailure::checksumMismatch, ModelFailure::network}));
    QCOMPARE(fromRawValue<ModelFailure>(u"network"), std::optional(ModelFailure::network));
}

// Runs without a GUI application; including the moc output is needed because the Q_OBJECT class is
// declared in this source file.
QTEST_GUILESS_MAIN(StageTest)
#include "tst_stage.moc"
