/*
 * Fixes the state MockEngine builds for each named MockScenario. expectedState spells out, per
 * scenario, the folder, model, online flag and recordings expected on the fixed day, and
 * stateOfEachScenario compares a freshly built engine against it field by field. Recording ids
 * can't be predicted, so they are checked only for being non-null and distinct. Other tests fix
 * the name list and its order, exact-match parsing of names with a fallback to welcome, the single
 * sample folder, how the history scenario's days move with the chosen today, fresh ids on every
 * construction, and that the constructor keeps its day and step delay.
 */
#include "Engine/MockEngine.h"
#include "Engine/MockScenario.h"
#include "support/RecordingFixtures.h"

#include <QDir>
#include <QSet>
#include <QTest>

#include <chrono>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;
using namespace tavrine;
using namespace tavrine::test;

namespace {

// One recording a scenario should hold, written out as literally as the values allow. Times
// are in UTC: 09:00 in the engine's zone is 12:00 UTC on every one of these days.
struct ExpectedRecording {
    // ISO date text. stateOfEachScenario turns it into a LocalDay with day() and into a QDate for
    // the expected times.
    QString day;
    // Appended to the sample folder's local path to give the expected fileURL, and compared with
    // Recording::fileName() as well.
    QString fileName;
    TitleState title;
    TranscriptionState transcription;
    SubmissionState submission;
};

// The defaults describe the idle scenario: a folder set, model Ready, online, no recordings. Each
// case in expectedState overrides only what differs from that.
struct ExpectedState {
    bool hasFolder = true;
    ModelState model = ModelState::Ready{};
    bool isOnline = true;
    QList<ExpectedRecording> recordings;
};

// The day every expectation below is written for.
LocalDay fixedToday()
{
    return day(u"2025-03-09");
}

// 10:00 in the engine's zone on the fixed day.
QDateTime tenOClock()
{
    // 13:00 UTC is one hour past the 12:00 UTC that stands for 09:00 local, hence 10:00 local; the
    // retrying scenarios use it as their retry time.
    return QDateTime(QDate(2025, 3, 9), QTime(13, 0), Qt::UTC);
}

TitleState provided(const char16_t *title)
{
    // fromUtf16 keeps accented letters in the literal titles exactly as written.
    return TitleState::Provided{QString::fromUtf16(title)};
}

// The common shape of single-recording scenarios: the fixed day, a file named after 09:00 that
// day, and the same provided title. Only the transcription and submission states vary.
ExpectedRecording titledToday(TranscriptionState transcription, SubmissionState submission)
{
    return {u"2025-03-09"_s, u"2025-03-09 09-00-00.mkv"_s, provided(u"VAIDADE DAS VAIDADES"), std::move(transcription),
            std::move(submission)};
}

ExpectedRecording attention(AttentionReason reason)
{
    return titledToday(TranscriptionState::Done{}, SubmissionState::NeedsAttention{std::move(reason)});
}

ExpectedRecording failedToday(TranscriptionFailure failure)
{
    return titledToday(TranscriptionState::Failed{failure}, SubmissionState::Waiting{});
}

// Both the day and the file name come from iso, with the file named after 09:00 on that day, so
// the history rows differ only in day, title and states.
ExpectedRecording historyRow(const char16_t *iso, const char16_t *title, TranscriptionState transcription,
                             SubmissionState submission)
{
    const QString d = QString::fromUtf16(iso);
    return {d, d + u" 09-00-00.mkv"_s, provided(title), std::move(transcription), std::move(submission)};
}

// Each case sets only the fields that differ from the idle defaults; idle itself breaks out
// untouched.
ExpectedState expectedState(MockScenario scenario)
{
    using TS = TranscriptionState;
    using SS = SubmissionState;
    ExpectedState e;
    switch (scenario.value()) {
    case MockScenario::welcome:
        // Welcome is the only scenario with no recordings folder and with a model that isn't
        // downloaded yet.
        e.hasFolder = false;
        e.model = ModelState::NotDownloaded{};
        break;
    case MockScenario::downloadingModel:
        // The notification tests reuse exactly this value as the "same value" model.
        e.model = ModelState::Downloading{0.37, 212395242, 574041195};
        break;
    case MockScenario::verifyingModel:
        e.model = ModelState::Verifying{};
        break;
    case MockScenario::modelFailed:
        e.model = ModelState::Failed{ModelFailure::insufficientDisk};
        break;
    case MockScenario::idle:
        break;
    case MockScenario::titlePending:
        e.recordings = {{u"2025-03-09"_s, u"2025-03-09 09-00-00.mkv"_s, TitleState::Pending{}, TS::Transcribing{0.12},
                         SS::Waiting{}}};
        break;
    case MockScenario::titlePendingTranscriptionDone:
        e.recordings = {{u"2025-03-09"_s, u"2025-03-09 09-00-00.mkv"_s, TitleState::Pending{}, TS::Done{}, SS::Waiting{}}};
        break;
    case MockScenario::extracting:
        e.recordings = {titledToday(TS::Extracting{}, SS::Waiting{})};
        break;
    case MockScenario::transcribing:
        e.recordings = {titledToday(TS::Transcribing{0.45}, SS::Waiting{})};
        break;
    case MockScenario::sending:
        e.recordings = {titledToday(TS::Done{}, SS::Sending{})};
        break;
    case MockScenario::retryingOffline:
        // retryingOffline is the only scenario that starts offline.
        e.isOnline = false;
        e.recordings = {titledToday(TS::Done{}, SS::Retrying{tenOClock(), RetryReason::offline})};
        break;
    case MockScenario::retryingServer:
        e.recordings = {titledToday(TS::Done{}, SS::Retrying{tenOClock(), RetryReason::serverUnavailable})};
        break;
    case MockScenario::sent:
        e.recordings = {titledToday(TS::Done{}, SS::Sent{SubmissionResult::new_})};
        break;
    case MockScenario::sentExisting:
        e.recordings = {titledToday(TS::Done{}, SS::Sent{SubmissionResult::existing})};
        break;
    case MockScenario::needsAttentionRejected:
        e.recordings = {attention(AttentionReason::Rejected{ServerRejection{422, u"title_does_not_fit"_s, {}}})};
        break;
    case MockScenario::needsAttentionTooLarge:
        e.recordings = {attention(AttentionReason::TooLarge{})};
        break;
    case MockScenario::needsAttentionShortTranscript:
        e.recordings = {attention(AttentionReason::TranscriptTooShort{})};
        break;
    case MockScenario::needsAttentionDayOutOfRange:
        // This recording lies on an earlier day than the fixed one, so it is written out in full
        // instead of through titledToday.
        e.recordings = {{u"2025-02-28"_s, u"2025-02-28 09-00-00.mkv"_s, provided(u"VAIDADE DAS VAIDADES"), TS::Done{},
                         SS::NeedsAttention{AttentionReason::DayOutOfRange{}}}};
        break;
    case MockScenario::failedNoAudio:
        e.recordings = {failedToday(TranscriptionFailure::noAudio)};
        break;
    case MockScenario::failedModelUnavailable:
        e.recordings = {failedToday(TranscriptionFailure::modelUnavailable)};
        break;
    case MockScenario::ignored:
        // An ignored recording keeps a file name that doesn't follow the day pattern, and its
        // transcription stays queued.
        e.recordings = {{u"2025-03-09"_s, u"ensaio-coral.mov"_s, TitleState::Ignored{}, TS::Queued{}, SS::Waiting{}}};
        break;
    case MockScenario::history:
        // Twelve rows, newest first, at offsets of 0 through 10 days back from today and then 12.
        // historyDaysFollowTheCalendar checks the same offsets against another today.
        e.recordings = {
            historyRow(u"2025-03-09", u"VAIDADE DAS VAIDADES", TS::Done{}, SS::Sent{SubmissionResult::new_}),
            historyRow(u"2025-03-08", u"O SEMEADOR SAIU A SEMEAR", TS::Done{}, SS::Sent{SubmissionResult::attached}),
            historyRow(u"2025-03-07", u"QUEM DIZEM QUE EU SOU?", TS::Done{}, SS::Sent{SubmissionResult::existing}),
            historyRow(u"2025-03-06", u"EU SOU O PÃO DA VIDA", TS::Done{},
                       SS::Sent{SubmissionResult::duplicateSubmission}),
            historyRow(u"2025-03-05", u"NÃO TENHAIS MEDO", TS::Done{},
                       SS::Retrying{tenOClock(), RetryReason::serverUnavailable}),
            {u"2025-03-04"_s, u"teste-microfone.mov"_s, TitleState::Ignored{}, TS::Queued{}, SS::Waiting{}},
            historyRow(u"2025-03-03", u"A PORTA ESTREITA", TS::Failed{TranscriptionFailure::noAudio}, SS::Waiting{}),
            historyRow(u"2025-03-02", u"O BOM PASTOR", TS::Failed{TranscriptionFailure::tooShort}, SS::Waiting{}),
            historyRow(u"2025-03-01", u"PERDOAI SETENTA VEZES SETE", TS::Failed{TranscriptionFailure::unreadable},
                       SS::Waiting{}),
            historyRow(u"2025-02-28", u"A CASA SOBRE A ROCHA", TS::Failed{TranscriptionFailure::modelUnavailable},
                       SS::Waiting{}),
            historyRow(u"2025-02-27", u"VINDE A MIM", TS::Failed{TranscriptionFailure::engineError}, SS::Waiting{}),
            historyRow(u"2025-02-25", u"SEM TÍTULO", TS::Done{}, SS::Sent{SubmissionResult::new_}),
        };
        break;
    }
    return e;
}

// The folder the scenarios' settings name and their recordings lie in.
QUrl sampleFolder()
{
    // Read from an idle engine's settings. The result is an empty QUrl if no folder is set, which
    // sampleFolderIsOneAbsoluteFolder would reject.
    MockEngine engine(MockScenario::idle, fixedToday(), 0ms);
    return engine.settings().recordingsFolder.value_or(QUrl());
}

// The recordings with their two identifiers blanked, to compare everything else.
QList<Recording> withoutIds(QList<Recording> recordings)
{
    // Ids differ on every construction, so blanking both of them lets == compare everything else.
    for (Recording &r : recordings)
        r.id = r.submissionID = QUuid();
    return recordings;
}

} // namespace

// Needed so that QFETCH can carry an ExpectedState through a data column.
Q_DECLARE_METATYPE(ExpectedState)

class ScenarioTest : public QObject {
    Q_OBJECT

private slots:
    void namesInDeclarationOrder();
    void namesParseExactly_data();
    void namesParseExactly();
    void sampleFolderIsOneAbsoluteFolder();
    void stateOfEachScenario_data();
    void stateOfEachScenario();
    void historyDaysFollowTheCalendar();
    void everyConstructionMakesNewIds();
    void constructionKeepsTodayAndStepDelay();
};

// Each name must round-trip through fromName, the set rules out two scenarios that compare equal,
// and welcome must come first in all().
void ScenarioTest::namesInDeclarationOrder()
{
    const QStringList expected{
        u"welcome"_s,
        u"downloadingModel"_s,
        u"verifyingModel"_s,
        u"modelFailed"_s,
        u"idle"_s,
        u"titlePending"_s,
        u"titlePendingTranscriptionDone"_s,
        u"extracting"_s,
        u"transcribing"_s,
        u"sending"_s,
        u"retryingOffline"_s,
        u"retryingServer"_s,
        u"sent"_s,
        u"sentExisting"_s,
        u"needsAttentionRejected"_s,
        u"needsAttentionTooLarge"_s,
        u"needsAttentionShortTranscript"_s,
        u"needsAttentionDayOutOfRange"_s,
        u"failedNoAudio"_s,
        u"failedModelUnavailable"_s,
        u"ignored"_s,
        u"history"_s,
    };
    QStringList names;
    QSet<MockScenario> distinct;
    for (MockScenario s : MockScenario::all()) {
        names.append(s.name());
        distinct.insert(s);
        QCOMPARE(MockScenario::fromName(s.name()), std::optional(s));
    }
    QCOMPARE(names, expected);
    QCOMPARE(distinct.size(), expected.size());
    QCOMPARE(MockScenario::all().first(), MockScenario(MockScenario::welcome));
}

void ScenarioTest::namesParseExactly_data()
{
    QTest::addColumn<QString>("text");
    // The rows show that matching is case-sensitive and whitespace-exact, and that prefixes and
    // longer strings are rejected.
    QTest::addColumn<QString>("named"); // empty: names no scenario

    QTest::newRow("history") << u"history"_s << u"history"_s;
    QTest::newRow("longest name") << u"titlePendingTranscriptionDone"_s << u"titlePendingTranscriptionDone"_s;
    QTest::newRow("capitalised") << u"History"_s << QString();
    QTest::newRow("all capitals") << u"HISTORY"_s << QString();
    QTest::newRow("lower-cased camel case") << u"needsattentionrejected"_s << QString();
    QTest::newRow("trailing blank") << u"history "_s << QString();
    QTest::newRow("leading blank") << u" history"_s << QString();
    QTest::newRow("trailing line feed") << u"history\n"_s << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("prefix of a name") << u"sen"_s << QString();
    QTest::newRow("name with more after it") << u"sentExistingX"_s << QString();
    QTest::newRow("launch argument itself") << u"-TLOScenario"_s << QString();
}

void ScenarioTest::namesParseExactly()
{
    QFETCH(QString, text);
    QFETCH(QString, named);

    const std::optional<MockScenario> parsed = MockScenario::fromName(text);
    // fromNameOrWelcome falls back to welcome for any text that fromName rejects, the empty string
    // included.
    const MockScenario started = MockScenario::fromNameOrWelcome(text);
    if (named.isEmpty()) {
        QVERIFY(!parsed.has_value());
        QCOMPARE(started.name(), u"welcome"_s);
    } else {
        QVERIFY(parsed.has_value());
        QCOMPARE(parsed->name(), named);
        QCOMPARE(started.name(), named);
    }
}

void ScenarioTest::sampleFolderIsOneAbsoluteFolder()
{
    const QUrl folder = sampleFolder();
    QVERIFY(folder.isLocalFile());
    QVERIFY(QDir::isAbsolutePath(folder.toLocalFile()));
    // stateOfEachScenario builds each expected fileURL by appending a file name to this folder's
    // local path, which only works with a trailing slash.
    QVERIFY2(folder.path().endsWith(u'/'), "a folder URL ends with a slash");

    // The same folder whatever the scenario and the day.
    MockEngine other(MockScenario::history, day(u"2031-12-31"), 0ms);
    // The folder must not depend on either the scenario or the day.
    QCOMPARE(other.settings().recordingsFolder, std::optional(folder));
}

void ScenarioTest::stateOfEachScenario_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<ExpectedState>("expected");
    // Row names are scenario names, so a failure report names its scenario.
    for (MockScenario s : MockScenario::all())
        QTest::newRow(qPrintable(s.name())) << s.name() << expectedState(s);
}

void ScenarioTest::stateOfEachScenario()
{
    QFETCH(QString, scenario);
    QFETCH(ExpectedState, expected);

    const QUrl folder = sampleFolder();
    // Dereferencing is safe here only because every row name comes from MockScenario::all().
    MockEngine engine(*MockScenario::fromName(scenario), fixedToday(), 0ms);

    // Welcome is the one scenario expected to have no folder. Every other field is the same for
    // all scenarios.
    const EngineSettings settings{expected.hasFolder ? std::optional(folder) : std::nullopt, true,
                                  EngineSettings::productionServerURL()};
    QCOMPARE(engine.settings(), settings);
    // Compared with == inside QVERIFY, which doesn't need to print a ModelState.
    QVERIFY(engine.model() == expected.model);
    QCOMPARE(engine.isOnline(), expected.isOnline);
    QCOMPARE(engine.today(), fixedToday());

    const QList<Recording> &recordings = engine.recordings();
    QCOMPARE(recordings.size(), expected.recordings.size());
    QSet<QUuid> ids;
    for (qsizetype i = 0; i < recordings.size(); ++i) {
        const Recording &r = recordings[i];
        const ExpectedRecording &e = expected.recordings[i];
        const QDate date = QDate::fromString(e.day, Qt::ISODate);
        // 12:00 UTC is 09:00 in the engine's zone on every day listed.
        const QDateTime nine(date, QTime(12, 0), Qt::UTC);

        QCOMPARE(r.day, day(e.day));
        QCOMPARE(r.fileURL, QUrl::fromLocalFile(folder.toLocalFile() + e.fileName));
        QCOMPARE(r.fileName(), e.fileName);
        QCOMPARE(r.recordedAt, nine);
        // Each recording is detected forty minutes after it was recorded.
        QCOMPARE(r.detectedAt, nine.addSecs(40 * 60));
        QCOMPARE(r.audioSeconds, std::optional(1834.0));
        // The index in the message tells which recording failed, since these states can't be
        // printed.
        QVERIFY2(r.title == e.title, qPrintable(QString::number(i)));
        QVERIFY2(r.transcription == e.transcription, qPrintable(QString::number(i)));
        QVERIFY2(r.submission == e.submission, qPrintable(QString::number(i)));

        // Two ids per recording, both non-null and different from each other. The set check below
        // also requires them to be distinct from every other recording's ids.
        QVERIFY(!r.id.isNull());
        QVERIFY(!r.submissionID.isNull());
        QVERIFY(r.id != r.submissionID);
        ids.insert(r.id);
        ids.insert(r.submissionID);
    }
    // Only true if no id repeats anywhere, e.g. twelve history recordings give twenty-four
    // distinct ids.
    QCOMPARE(ids.size(), 2 * recordings.size());
}

void ScenarioTest::historyDaysFollowTheCalendar()
{
    // Across the turn of a year, and with no recording eleven days back.
    MockEngine engine(MockScenario::history, day(u"2025-01-05"), 0ms);
    QStringList days;
    QStringList fileNames;
    for (const Recording &r : engine.recordings()) {
        days.append(r.day.iso());
        fileNames.append(r.fileName());
    }
    QCOMPARE(days, (QStringList{u"2025-01-05"_s, u"2025-01-04"_s, u"2025-01-03"_s, u"2025-01-02"_s, u"2025-01-01"_s,
                                u"2024-12-31"_s, u"2024-12-30"_s, u"2024-12-29"_s, u"2024-12-28"_s, u"2024-12-27"_s,
                                u"2024-12-26"_s, u"2024-12-24"_s}));
    QCOMPARE(fileNames[4], u"2025-01-01 09-00-00.mkv"_s);
    // Index 5 is the ignored row, whose file name ignores its day. Its recordedAt still follows
    // that day, as the last check shows.
    QCOMPARE(fileNames[5], u"teste-microfone.mov"_s);
    QCOMPARE(fileNames[11], u"2024-12-24 09-00-00.mkv"_s);
    QCOMPARE(engine.recordings()[5].recordedAt, QDateTime(QDate(2024, 12, 31), QTime(12, 0), Qt::UTC));
}

void ScenarioTest::everyConstructionMakesNewIds()
{
    // Two engines built from the same scenario and day must differ only in their ids.
    MockEngine first(MockScenario::history, fixedToday(), 0ms);
    MockEngine second(MockScenario::history, fixedToday(), 0ms);

    QCOMPARE(first.recordings().size(), second.recordings().size());
    for (qsizetype i = 0; i < first.recordings().size(); ++i) {
        QVERIFY(first.recordings()[i].id != second.recordings()[i].id);
        QVERIFY(first.recordings()[i].submissionID != second.recordings()[i].submissionID);
    }
    QVERIFY(withoutIds(first.recordings()) == withoutIds(second.recordings()));
}

void ScenarioTest::constructionKeepsTodayAndStepDelay()
{
    // A leap day checks that the given day is stored as is; setStepDelay can change the delay
    // after construction.
    MockEngine engine(MockScenario::welcome, day(u"2024-02-29"), 250ms);
    QCOMPARE(engine.today(), day(u"2024-02-29"));
    QCOMPARE(engine.stepDelay(), 250ms);
    engine.setStepDelay(0ms);
    QCOMPARE(engine.stepDelay(), 0ms);
}

QTEST_GUILESS_MAIN(ScenarioTest)
#include "tst_scenarios.moc"
