/*
 * Tests MockEngine's commands. Each test builds an engine from a named scenario, with its today
 * fixed at 2025-03-09 so that day windows do not depend on the machine's date. A command test
 * keeps a copy of the recordings and spies on recordingsChanged before it acts. A refused command
 * must return the expected error, leave the list equal to the copy and emit nothing. An accepted
 * one is checked by building the expected Recording from the copy and comparing the whole list,
 * which also proves nothing else changed. The tests cover title submission and editing with their
 * day windows, ignore, import by file extension, retry, settings, transcripts and the diagnostics
 * text.
 */
#include "Engine/MockEngine.h"
#include "support/RecordingFixtures.h"

#include <QSignalSpy>
#include <QTest>

#include <chrono>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;
using namespace tavrine;
using namespace tavrine::test;

// An expected error, or none for a command that is to succeed.
using MaybeTitleError = std::optional<TitleError>;
// Registers the optional error type so that QTest data columns can hold it.
Q_DECLARE_METATYPE(MaybeTitleError)

namespace {

// Far enough in the past that it can never be the machine's own day.
LocalDay fixedToday()
{
    return day(u"2025-03-09");
}

MockScenario scenarioNamed(const QString &name)
{
    // An unknown name aborts the whole run through qFatal, so a misspelt scenario in a data row
    // cannot pass unnoticed.
    const auto s = MockScenario::fromName(name);
    if (!s)
        qFatal("no scenario named %s", qPrintable(name));
    return *s;
}

// The id a command is given: the scenario's first recording, or one it does not have.
QUuid target(const MockEngine &engine, bool known)
{
    // A freshly created UUID matches no recording. A scenario with no recordings also gets one,
    // even when a known id is asked for.
    return known && !engine.recordings().isEmpty() ? engine.recordings().first().id : QUuid::createUuid();
}

QString repeated(const QString &text, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Checks that a refused command left the history as it was and told nobody.
void checkUnchanged(const MockEngine &engine, const QList<Recording> &before, const QSignalSpy &recordingsSpy)
{
    // The list is compared by value, so any changed field of any recording fails the check.
    QVERIFY(engine.recordings() == before);
    QCOMPARE(recordingsSpy.count(), 0);
}

} // namespace

class CommandTest : public QObject {
    Q_OBJECT

private slots:
    void submitTitle_data();
    void submitTitle();
    void titleDaysFollowTheEnginesToday();
    void editTitle_data();
    void editTitle();
    void ignoreChangesTheTitleOnly();
    void importFile_data();
    void importFile();
    void importingTwiceMakesTwoRecordings();
    void retry_data();
    void retry();
    void updateSettingsAppliesTheChangeAsItIs();
    void transcript_data();
    void transcript();
    void sampleTranscript();
    void diagnostics_data();
    void diagnostics();
};

// The titles show how a title is normalized before it is stored: "  vaidade \t das vaidades " is
// trimmed, its inner whitespace collapsed and upper-cased to "VAIDADE DAS VAIDADES", and the
// trailing " - Tavrine" is dropped from "O bom pastor - Tavrine".
void CommandTest::submitTitle_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<bool>("knownId");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("dayOffset");
    QTest::addColumn<MaybeTitleError>("error");
    QTest::addColumn<QString>("storedTitle");
    QTest::addColumn<bool>("becomesSending");

    // An empty optional marks a row that is to succeed.
    const MaybeTitleError ok;
    QTest::newRow("still transcribing: submission stays waiting")
        << u"titlePending"_s << true << u"  vaidade \t das vaidades "_s << -1 << ok << u"VAIDADE DAS VAIDADES"_s
        << false;
    QTest::newRow("transcribed: sending at once") << u"titlePendingTranscriptionDone"_s << true
                                                  << u"O bom pastor - Tavrine"_s << 0 << ok << u"O BOM PASTOR"_s << true;
    QTest::newRow("oldest allowed day") << u"titlePending"_s << true << u"Paz"_s << -7 << ok << u"PAZ"_s << false;
    QTest::newRow("a sent recording accepts a title and is sent again")
        << u"sent"_s << true << u"Paz"_s << 0 << ok << u"PAZ"_s << true;

    // The refusals are the protocol's contract table, run against both engines.
    QTest::newRow("unknown id") << u"titlePending"_s << false << u"Paz"_s << 0
                                << MaybeTitleError(TitleError::unknownRecording) << QString() << false;
    QTest::newRow("ignored recording") << u"ignored"_s << true << u"Paz"_s << 0
                                       << MaybeTitleError(TitleError::unknownRecording) << QString() << false;
}

void CommandTest::submitTitle()
{
    QFETCH(QString, scenario);
    QFETCH(bool, knownId);
    QFETCH(QString, title);
    QFETCH(int, dayOffset);
    QFETCH(MaybeTitleError, error);
    QFETCH(QString, storedTitle);
    QFETCH(bool, becomesSending);

    MockEngine engine(scenarioNamed(scenario), fixedToday(), 0ms);
    const QList<Recording> before = engine.recordings();
    const QUuid id = target(engine, knownId);
    QSignalSpy recordingsSpy(&engine, &TavrineEngine::recordingsChanged);

    // The day is set relative to the engine's fixed today, so -7 means 2025-03-02.
    const auto result = engine.submitTitle(title, fixedToday().adding(dayOffset), id);

    if (error) {
        QVERIFY(!result.ok());
        QCOMPARE(result.error(), *error);
        checkUnchanged(engine, before, recordingsSpy);
        return;
    }
    QVERIFY(result.ok());
    // Comparing against a one-element list also requires each accepted scenario to hold exactly
    // one recording.
    Recording expected = before.first();
    expected.title = TitleState::Provided{storedTitle};
    expected.day = fixedToday().adding(dayOffset);
    // The submission turns to sending only in the rows that say so, the transcribed and sent
    // scenarios; a recording still transcribing keeps its submission waiting.
    if (becomesSending)
        expected.submission = SubmissionState::Sending{};
    QVERIFY(engine.recordings() == QList<Recording>{expected});
    QCOMPARE(recordingsSpy.count(), 1);
}

void CommandTest::titleDaysFollowTheEnginesToday()
{
    MockEngine engine(MockScenario::titlePending, fixedToday(), 0ms);
    const QUuid id = engine.recordings().first().id;
    // The machine's UTC date is after 2025-03-09, as fixedToday requires.
    const LocalDay machineToday = LocalDay::fromDate(QDateTime::currentDateTimeUtc());

    // The machine's own day lies after the engine's today, so it is not an allowed day...
    QCOMPARE(engine.submitTitle(u"Paz"_s, machineToday, id).error(), TitleError::dayOutOfRange);
    // ...while a week before the engine's today is.
    QVERIFY(engine.submitTitle(u"Paz"_s, day(u"2025-03-02"), id).ok());

    // A new today moves the window with it.
    engine.setToday(machineToday);
    // Once today is the machine's date, 2025-03-02 lies at least eight days back and falls outside
    // the window.
    QVERIFY(engine.submitTitle(u"Paz"_s, machineToday, id).ok());
    QCOMPARE(engine.submitTitle(u"Paz"_s, day(u"2025-03-02"), id).error(), TitleError::dayOutOfRange);
}

void CommandTest::editTitle_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<bool>("knownId");
    QTest::addColumn<int>("daysLater"); // how far the engine's today moves on before the call
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("dayOffset"); // from the engine's today at the call
    QTest::addColumn<MaybeTitleError>("error");

    const MaybeTitleError ok;
    // With daysLater at 0 the call happens on the fixed today; -1 and -7 test the same day window
    // that submitTitle uses.
    QTest::newRow("title refused by the server") << u"needsAttentionRejected"_s << true << 0 << u"Vaidade"_s << -1 << ok;
    QTest::newRow("oldest allowed day") << u"needsAttentionRejected"_s << true << 0 << u"Vaidade"_s << -7 << ok;
    QTest::newRow("on the last day it can still be corrected")
        << u"needsAttentionRejected"_s << true << 7 << u"Vaidade"_s << 0 << ok;

    // With today moved seven days on, the edit still succeeds; at eight days the recording is no
    // longer editable.
    QTest::newRow("no longer correctable a week and a day later")
        << u"needsAttentionRejected"_s << true << 8 << u"Vaidade"_s << 0 << MaybeTitleError(TitleError::notEditable);
    // Any attention reason other than a rejected title, and a sent recording, give notEditable
    // rather than a day error.
    QTest::newRow("too large") << u"needsAttentionTooLarge"_s << true << 0 << u"Vaidade"_s << 0
                               << MaybeTitleError(TitleError::notEditable);
    QTest::newRow("day out of range") << u"needsAttentionDayOutOfRange"_s << true << 0 << u"Vaidade"_s << 0
                                      << MaybeTitleError(TitleError::notEditable);
    QTest::newRow("sent") << u"sent"_s << true << 0 << u"Vaidade"_s << 0 << MaybeTitleError(TitleError::notEditable);
    // The other refusals are the protocol's contract table, run against both engines.
}

void CommandTest::editTitle()
{
    QFETCH(QString, scenario);
    QFETCH(bool, knownId);
    QFETCH(int, daysLater);
    QFETCH(QString, title);
    QFETCH(int, dayOffset);
    QFETCH(MaybeTitleError, error);

    MockEngine engine(scenarioNamed(scenario), fixedToday(), 0ms);
    // Today is moved before the copy is taken, so the copy is the state the command sees.
    engine.setToday(fixedToday().adding(daysLater));
    const QList<Recording> before = engine.recordings();
    const QUuid id = target(engine, knownId);
    QSignalSpy recordingsSpy(&engine, &TavrineEngine::recordingsChanged);

    const LocalDay newDay = engine.today().adding(dayOffset);
    const auto result = engine.editTitle(title, newDay, id);

    if (error) {
        QVERIFY(!result.ok());
        QCOMPARE(result.error(), *error);
        checkUnchanged(engine, before, recordingsSpy);
        return;
    }
    QVERIFY(result.ok());
    Recording expected = before.first();
    // An edited title is stored upper-cased and the submission always becomes sending.
    expected.title = TitleState::Provided{title.toUpper()};
    expected.day = newDay;
    expected.submission = SubmissionState::Sending{};
    QVERIFY(engine.recordings() == QList<Recording>{expected});
    QCOMPARE(recordingsSpy.count(), 1);
}

void CommandTest::ignoreChangesTheTitleOnly()
{
    // The scenario that is already ignored is included, so ignoring it again must leave it as it
    // was.
    for (const MockScenario scenario : {MockScenario::titlePending, MockScenario::sent, MockScenario::ignored}) {
        MockEngine engine(scenario, fixedToday(), 0ms);
        Recording expected = engine.recordings().first();
        engine.ignore(expected.id);
        expected.title = TitleState::Ignored{};
        QVERIFY2(engine.recordings() == QList<Recording>{expected}, qPrintable(scenario.name()));
    }

    MockEngine engine(MockScenario::history, fixedToday(), 0ms);
    const QList<Recording> before = engine.recordings();
    QSignalSpy recordingsSpy(&engine, &TavrineEngine::recordingsChanged);
    // An unknown id returns nothing to check, so its only observable effect would be a change to
    // the list or a signal.
    engine.ignore(QUuid::createUuid());
    checkUnchanged(engine, before, recordingsSpy);
}

void CommandTest::importFile_data()
{
    QTest::addColumn<QUrl>("file");
    QTest::addColumn<bool>("accepted");

    // None of these files exists; only the extension counts.
    QTest::newRow("upper-case extension") << QUrl(u"file:///nao/existe/Culto.MKV"_s) << true;
    QTest::newRow("audio") << QUrl(u"file:///nao/existe/culto.m4a"_s) << true;
    QTest::newRow("kept as given, not standardized") << QUrl(u"file:///nao/./existe/../existe/culto.mp4"_s) << true;
    QTest::newRow("unsupported extension") << QUrl(u"file:///nao/existe/culto.avi"_s) << false;
    QTest::newRow("supported extension in the middle") << QUrl(u"file:///nao/existe/culto.mp4.part"_s) << false;
    QTest::newRow("no extension") << QUrl(u"file:///nao/existe/culto"_s) << false;
    QTest::newRow("extension only on the folder") << QUrl(u"file:///nao/existe.mov/culto"_s) << false;
}

void CommandTest::importFile()
{
    QFETCH(QUrl, file);
    QFETCH(bool, accepted);

    MockEngine engine(MockScenario::history, fixedToday(), 0ms);
    const QList<Recording> before = engine.recordings();
    QSignalSpy recordingsSpy(&engine, &TavrineEngine::recordingsChanged);

    // The two timestamps bracket the call, so detectedAt must fall between them.
    const QDateTime earliest = QDateTime::currentDateTimeUtc();
    const auto result = engine.importFile(file);
    const QDateTime latest = QDateTime::currentDateTimeUtc();

    if (!accepted) {
        QVERIFY(!result.ok());
        QCOMPARE(result.error(), ImportError::unsupportedFormat);
        checkUnchanged(engine, before, recordingsSpy);
        return;
    }
    QVERIFY(result.ok());
    QCOMPARE(recordingsSpy.count(), 1);
    QCOMPARE(engine.recordings().size(), before.size() + 1);
    // The new recording goes in front and the earlier ones keep their order.
    QVERIFY(engine.recordings().mid(1) == before);

    const Recording &r = engine.recordings().first();
    QCOMPARE(r.id, result.value());
    QVERIFY(!r.id.isNull() && !r.submissionID.isNull() && r.id != r.submissionID);
    QCOMPARE(r.fileURL, file);
    // The string comparison pins the exact spelling, dot segments included.
    QCOMPARE(r.fileURL.toString(), file.toString());
    QVERIFY(r.detectedAt >= earliest && r.detectedAt <= latest);
    QCOMPARE(r.recordedAt, r.detectedAt);
    QCOMPARE(r.day, fixedToday()); // the engine's today, not the machine's
    QCOMPARE(r.audioSeconds, std::nullopt);
    QVERIFY(r.title == TitleState::Pending{});
    QVERIFY(r.transcription == TranscriptionState::Queued{});
    QVERIFY(r.submission == SubmissionState::Waiting{});
}

void CommandTest::importingTwiceMakesTwoRecordings()
{
    // The idle scenario starts with no recordings, as the count of two after two imports shows.
    MockEngine engine(MockScenario::idle, fixedToday(), 0ms);
    const QUrl file(u"file:///nao/existe/culto.mov"_s);
    const auto first = engine.importFile(file);
    const auto second = engine.importFile(file);
    QVERIFY(first.ok() && second.ok());
    QVERIFY(first.value() != second.value());
    QCOMPARE(engine.recordings().size(), 2);
    // The newest import comes first, and the same file gives a second, distinct id.
    QCOMPARE(engine.recordings()[0].id, second.value());
    QCOMPARE(engine.recordings()[1].id, first.value());
}

void CommandTest::retry_data()
{
    QTest::addColumn<QString>("scenario");
    // Only the failed transcriptions are requeued; every other state, sent and ignored included,
    // becomes sending.
    QTest::addColumn<bool>("requeued"); // else the submission becomes sending, nothing else changes

    QTest::newRow("no audio") << u"failedNoAudio"_s << true;
    QTest::newRow("model unavailable") << u"failedModelUnavailable"_s << true;
    QTest::newRow("sent") << u"sent"_s << false;
    QTest::newRow("waiting for a retry") << u"retryingOffline"_s << false;
    QTest::newRow("title refused") << u"needsAttentionRejected"_s << false;
    QTest::newRow("awaiting its title while transcribing") << u"titlePending"_s << false;
    QTest::newRow("ignored") << u"ignored"_s << false;
}

void CommandTest::retry()
{
    QFETCH(QString, scenario);
    QFETCH(bool, requeued);

    MockEngine engine(scenarioNamed(scenario), fixedToday(), 0ms);
    Recording expected = engine.recordings().first();
    if (requeued) {
        // A submission state that the retry visibly puts back to waiting.
        expected.submission = SubmissionState::NeedsAttention{AttentionReason::TooLarge{}};
        engine.setRecordings({expected});
    }
    engine.retry(expected.id);
    if (requeued) {
        expected.transcription = TranscriptionState::Queued{};
        expected.submission = SubmissionState::Waiting{};
    } else {
        expected.submission = SubmissionState::Sending{};
    }
    QVERIFY(engine.recordings() == QList<Recording>{expected});

    const QList<Recording> before = engine.recordings();
    QSignalSpy recordingsSpy(&engine, &TavrineEngine::recordingsChanged);
    // An unknown id must leave the list as it was and emit nothing.
    engine.retry(QUuid::createUuid());
    checkUnchanged(engine, before, recordingsSpy);
}

void CommandTest::updateSettingsAppliesTheChangeAsItIs()
{
    MockEngine engine(MockScenario::idle, fixedToday(), 0ms);
    // An address the live engine would refuse, and switching launch at login off: both taken.
    const QUrl refusedByTheLiveEngine(u"ftp://exemplo.invalid/envio"_s);
    // updateSettings hands the current settings to the callback to change in place.
    engine.updateSettings([&](EngineSettings &s) {
        s.recordingsFolder.reset();
        s.launchAtLogin = false;
        s.serverURL = refusedByTheLiveEngine;
    });
    // The expected value is built from nullopt for the folder, false and the refused URL, the same
    // values the callback set.
    QCOMPARE(engine.settings(), (EngineSettings{std::nullopt, false, refusedByTheLiveEngine}));
}

void CommandTest::transcript_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<bool>("knownId");
    QTest::addColumn<bool>("hasText");

    QTest::newRow("sent") << u"sent"_s << true << true;
    QTest::newRow("transcribed, awaiting its title") << u"titlePendingTranscriptionDone"_s << true << true;
    QTest::newRow("still queued") << u"ignored"_s << true << false;
    QTest::newRow("transcribing") << u"titlePending"_s << true << false;
    QTest::newRow("failed") << u"failedNoAudio"_s << true << false;
    QTest::newRow("unknown id") << u"sent"_s << false << false;
}

void CommandTest::transcript()
{
    QFETCH(QString, scenario);
    QFETCH(bool, knownId);
    QFETCH(bool, hasText);

    MockEngine engine(scenarioNamed(scenario), fixedToday(), 0ms);
    QFuture<TranscriptResult> future = engine.transcript(target(engine, knownId));
    // The mock returns a future that has already finished, so the result can be read without
    // waiting.
    QVERIFY(future.isFinished());
    const TranscriptResult result = future.result();
    // Every row succeeds, an unknown id included; the lack of a transcript is an empty optional,
    // not an error.
    QVERIFY(result.ok());
    QCOMPARE(result.value(), hasText ? std::optional(MockEngine::sampleTranscript()) : std::nullopt);
}

void CommandTest::sampleTranscript()
{
    const QString &text = MockEngine::sampleTranscript();
    // 332 is a count of UTF-8 bytes, so accented letters count two bytes each.
    QCOMPARE(text.toUtf8().size(), 332);
    QVERIFY(text.startsWith(u"Meus irmãos,"_s));
    // A sentence break followed by a blank is counted; three of them plus the last sentence make
    // four sentences.
    QCOMPARE(text.count(u". "_s) + text.count(u"? "_s) + 1, 4);
}

void CommandTest::diagnostics_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("text");

    // The text has four lines: the engine's name, the model state, the online flag and the number
    // of recordings.
    QTest::newRow("welcome") << u"welcome"_s
                             << u"Tavrine Lo (simulação)\nmodelo: notDownloaded\nonline: true\ngravações: 0"_s;
    QTest::newRow("offline") << u"retryingOffline"_s
                             << u"Tavrine Lo (simulação)\nmodelo: ready\nonline: false\ngravações: 1"_s;
    QTest::newRow("downloading") << u"downloadingModel"_s
                                 << u"Tavrine Lo (simulação)\nmodelo: downloading\nonline: true\ngravações: 0"_s;
    QTest::newRow("history") << u"history"_s << u"Tavrine Lo (simulação)\nmodelo: ready\nonline: true\ngravações: 12"_s;
}

void CommandTest::diagnostics()
{
    QFETCH(QString, scenario);
    QFETCH(QString, text);

    MockEngine engine(scenarioNamed(scenario), fixedToday(), 0ms);
    QCOMPARE(engine.diagnostics(), text);
}

QTEST_GUILESS_MAIN(CommandTest)
#include "tst_commands.moc"
