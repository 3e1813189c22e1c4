/*
 * Tests TitlePromptModel on its own, built from one Recording and a fixed today with no window
 * around it. Fixtures build recordings a given number of days before or after that today.
 * TestEngine records each command the model sends and can be set through titleError to refuse
 * titles. RecordingTitleNotifier records which recordings had their notification cleared. Each
 * test reads the model's values and signals after its setters, confirm or notTavrine have run.
 */
#include "TitlePrompt/TitlePromptModel.h"

#include "support/RecordingFixtures.h"
#include "support/TestEngine.h"
#include "support/screen/RecordingFakes.h"
#include "support/screen/ScreenTestMain.h"

#include <QSignalSpy>

namespace tavrine::test {

namespace {

// A fixed today makes every offset a known ISO date: for example adding(-1) gives 2025-03-11 and
// adding(-7) gives 2025-03-05.
const LocalDay today = day(u"2025-03-12");

// A recording still waiting for a title, filed dayOffset days from today, with transcription under
// way and submission not yet sent.
Recording waitingFor(qint64 dayOffset)
{
    return recording(TitleState::Pending{}, TranscriptionState::Transcribing{0.3}, SubmissionState::Waiting{},
                     today.adding(dayOffset));
}

// A recording whose provided title the server rejected with status 422. It puts the model into
// correction mode only while its day can still be chosen.
Recording refusedTitle(qint64 dayOffset, const QString &title)
{
    return recording(TitleState::Provided{title}, TranscriptionState::Done{},
                     SubmissionState::NeedsAttention{AttentionReason::Rejected{
                         ServerRejection{422, QStringLiteral("title_does_not_fit"), std::nullopt}}},
                     today.adding(dayOffset));
}

// Recording ids appear in this form, without braces, in the argument lists TestEngine records, so
// the expected calls are built with it.
QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

} // namespace

// The form's state for one recording: its starting values, what confirming and ignoring ask
// of the engine and of the notifications, and the notification rule of its fields.
class TestTitlePromptModel : public QObject {
    Q_OBJECT

private slots:
    void startingValues_data();
    void startingValues();
    void description_data();
    void description();
    void days();
    void confirmCallsTheCommandOfTheMode_data();
    void confirmCallsTheCommandOfTheMode();
    void refusalThenAcceptance();
    void notTavrineKeepsWhatTheFormHolds();
    void notifiesOnlyOnChange();
};

// The rows mark the edge of the day window. Offsets 0 to -7 keep the filed day. Offset -8 or
// earlier, and any day in the future, start at today.
void TestTitlePromptModel::startingValues_data()
{
    QTest::addColumn<Recording>("recording");
    QTest::addColumn<QString>("day");
    QTest::addColumn<bool>("isCorrection");
    QTest::addColumn<QString>("title");

    QTest::newRow("waiting, filed today") << waitingFor(0) << "2025-03-12" << false << "";
    QTest::newRow("waiting, filed yesterday keeps yesterday") << waitingFor(-1) << "2025-03-11" << false << "";
    QTest::newRow("waiting, filed seven days back keeps it") << waitingFor(-7) << "2025-03-05" << false << "";
    QTest::newRow("waiting, filed eight days back starts at today") << waitingFor(-8) << "2025-03-12" << false << "";
    QTest::newRow("waiting, filed ten days back starts at today") << waitingFor(-10) << "2025-03-12" << false << "";
    QTest::newRow("waiting, filed tomorrow starts at today") << waitingFor(1) << "2025-03-12" << false << "";
    // Correction mode needs both a rejected title and a filed day that can still be chosen; the
    // row after this one shows the title kept while the mode is lost.
    QTest::newRow("refused title: correction with that title")
        << refusedTitle(-2, QStringLiteral("CULTO DA NOITE")) << "2025-03-10" << true << "CULTO DA NOITE";
    // The server refused it, but the day can no longer be sent: not a correction any more.
    QTest::newRow("refused title, ten days back: no correction")
        << refusedTitle(-10, QStringLiteral("CULTO")) << "2025-03-12" << false << "CULTO";
    QTest::newRow("ignored: empty title")
        << recording(TitleState::Ignored{}, TranscriptionState::Done{}, SubmissionState::Waiting{}, today)
        << "2025-03-12" << false << "";
}

void TestTitlePromptModel::startingValues()
{
    QFETCH(Recording, recording);
    QFETCH(QString, day);
    QFETCH(bool, isCorrection);
    QFETCH(QString, title);

    // The model is const here, so every value checked is its starting value, set before any setter
    // runs.
    const TitlePromptModel model(recording, today);
    QCOMPARE(model.recordingID(), recording.id);
    QCOMPARE(model.today(), today);
    QCOMPARE(model.day().iso(), day);
    QCOMPARE(model.isCorrection(), isCorrection);
    QCOMPARE(model.title(), title);
    QVERIFY(!model.errorMessage());
    // dayIndex is the day's position in allowedDays, which lists the newest day first. For
    // waitingFor(-7) the day is 2025-03-05, at index 7.
    QCOMPARE(model.dayIndex(), int(model.allowedDays().indexOf(model.day())));

    // The form's texts follow the mode.
    QCOMPARE(model.heading(), isCorrection ? "Corrigir o título" : "Título da tavrine?");
    QCOMPARE(model.confirmLabel(), isCorrection ? "Enviar de novo" : "Gerar capas");
    // The explanation is the description followed by a suffix that depends on the mode: a full
    // stop alone, or the sentence asking for a corrected title.
    QVERIFY(model.explanation().startsWith(model.description()));
    QCOMPARE(model.explanation().mid(model.description().size()),
             isCorrection ? ". O servidor não aceitou o título anterior; ajuste e envie de novo." : ".");
}

void TestTitlePromptModel::description_data()
{
    QTest::addColumn<Recording>("recording");
    QTest::addColumn<QString>("description");

    // 1801 seconds shows as 31 min and the 20 seconds below show as 1 min, so any part of a minute
    // counts as a whole minute.
    Recording withLength = waitingFor(0);
    withLength.audioSeconds = 30 * 60 + 1;
    QTest::newRow("with a length") << withLength << "Gravação de hoje, às 09:00 · 31 min";
    QTest::newRow("without a length: no separator") << waitingFor(0) << "Gravação de hoje, às 09:00";
    Recording yesterday = waitingFor(-1);
    yesterday.audioSeconds = 20;
    QTest::newRow("yesterday, under a minute") << yesterday << "Gravação de ontem, às 09:00 · 1 min";
}

void TestTitlePromptModel::description()
{
    QFETCH(Recording, recording);
    QFETCH(QString, description);
    QCOMPARE(TitlePromptModel(recording, today).description(), description);
}

void TestTitlePromptModel::days()
{
    const TitlePromptModel model(waitingFor(0), today);
    // Eight days: entry i holds today minus i days as its value and that day's label as its text.
    QCOMPARE(model.allowedDays(), LocalDay::allowedSubmissionDays(today));
    QCOMPARE(model.allowedDays().size(), 8);
    QCOMPARE(model.label(today), "Hoje");
    QCOMPARE(model.label(today.adding(-1)), "Ontem");

    const QVariantList entries = model.dayEntries();
    QCOMPARE(entries.size(), 8);
    QCOMPARE(entries.at(0).toMap().value("text").toString(), "Hoje");
    QCOMPARE(entries.at(1).toMap().value("text").toString(), "Ontem");
    for (int i = 0; i < entries.size(); ++i) {
        QCOMPARE(entries.at(i).toMap().value("value").toString(), today.adding(-i).iso());
        QCOMPARE(entries.at(i).toMap().value("text").toString(), model.label(today.adding(-i)));
    }
}

void TestTitlePromptModel::confirmCallsTheCommandOfTheMode_data()
{
    QTest::addColumn<Recording>("recording");
    QTest::addColumn<QString>("command");

    QTest::newRow("waiting: submitTitle") << waitingFor(-1) << "submitTitle";
    QTest::newRow("correction: editTitle") << refusedTitle(-1, QStringLiteral("CULTO")) << "editTitle";
}

void TestTitlePromptModel::confirmCallsTheCommandOfTheMode()
{
    QFETCH(Recording, recording);
    QFETCH(QString, command);

    TestEngine engine(today);
    RecordingTitleNotifier notifier;
    TitlePromptModel model(recording, today);
    // Passed exactly as typed, with the chosen day.
    model.setTitle(QStringLiteral("  Vaidade das vaidades "));
    // Index 3 selects today.adding(-3), which is 2025-03-09, the day the engine call must carry.
    model.setDayIndex(3);
    QVERIFY(model.confirm(engine, notifier));
    const QList<TestEngine::Call> expected{
        {command, {QStringLiteral("  Vaidade das vaidades "), today.adding(-3).iso(), idText(recording.id)}}};
    // Exactly one call is made: the command of the mode, then the title, the ISO day and the
    // recording id.
    QCOMPARE(engine.calls, expected);
    QCOMPARE(notifier.cleared, QList<QUuid>{recording.id});
}

void TestTitlePromptModel::refusalThenAcceptance()
{
    TestEngine engine(today);
    RecordingTitleNotifier notifier;
    const Recording waiting = waitingFor(0);
    TitlePromptModel model(waiting, today);
    QSignalSpy errorChanges(&model, &TitlePromptModel::errorMessageChanged);

    // The scripted refusal makes confirm return false and sets the message that matches the error.
    engine.titleError = TitleError::empty;
    QVERIFY(!model.confirm(engine, notifier));
    QCOMPARE(model.errorMessage(), "Digite o título da tavrine.");
    QCOMPARE(errorChanges.count(), 1);
    // The notification stays; what was typed and chosen stays.
    QVERIFY(notifier.cleared.isEmpty());
    QCOMPARE(model.title(), QString());
    QCOMPARE(model.day(), today);

    // The same refusal again: nothing to tell.
    QVERIFY(!model.confirm(engine, notifier));
    // Repeating the same refusal leaves the message text as it was, so no second
    // errorMessageChanged is emitted.
    QCOMPARE(errorChanges.count(), 1);

    // Another refusal replaces the message.
    engine.titleError = TitleError::tooLong;
    QVERIFY(!model.confirm(engine, notifier));
    QCOMPARE(model.errorMessage(), message(TitleError::tooLong));
    QCOMPARE(errorChanges.count(), 2);

    engine.titleError.reset();
    model.setTitle(QStringLiteral("CULTO"));
    QVERIFY(model.confirm(engine, notifier));
    QVERIFY(!model.errorMessage());
    // The successful confirm clears the message, and that clearing counts as the third change.
    QCOMPARE(errorChanges.count(), 3);
    QCOMPARE(notifier.cleared, QList<QUuid>{waiting.id});
    // Four calls because each confirm reaches the engine, the three refused ones included.
    QCOMPARE(engine.calls.size(), 4);
}

void TestTitlePromptModel::notTavrineKeepsWhatTheFormHolds()
{
    TestEngine engine(today);
    RecordingTitleNotifier notifier;
    const Recording waiting = waitingFor(-2);
    TitlePromptModel model(waiting, today);
    engine.titleError = TitleError::invalidCharacters;
    model.setTitle(QStringLiteral("<>"));
    QVERIFY(!model.confirm(engine, notifier));
    // The refused submit call is dropped so that only the ignore call is left to compare.
    engine.calls.clear();

    model.notTavrine(engine, notifier);
    const QList<TestEngine::Call> expected{{QStringLiteral("ignore"), {idText(waiting.id)}}};
    QCOMPARE(engine.calls, expected);
    QCOMPARE(notifier.cleared, QList<QUuid>{waiting.id});
    // Ignoring the recording keeps the earlier refusal message, the typed title and the chosen
    // day.
    QCOMPARE(model.errorMessage(), message(TitleError::invalidCharacters));
    QCOMPARE(model.title(), "<>");
    QCOMPARE(model.day(), today.adding(-2));
}

void TestTitlePromptModel::notifiesOnlyOnChange()
{
    TitlePromptModel model(waitingFor(0), today);
    QSignalSpy titles(&model, &TitlePromptModel::titleChanged);
    QSignalSpy days(&model, &TitlePromptModel::dayChanged);

    // Each setter gets the value the model already holds, so none of them may emit a signal.
    model.setTitle(QString());
    model.setDay(today);
    model.setDayIndex(0);
    QCOMPARE(titles.count(), 0);
    QCOMPARE(days.count(), 0);

    model.setTitle(QStringLiteral("A"));
    model.setTitle(QStringLiteral("A"));
    QCOMPARE(titles.count(), 1);

    model.setDayIndex(1);
    // setDay with the day that index 1 has already selected is no change and emits nothing.
    model.setDay(today.adding(-1));
    QCOMPARE(days.count(), 1);
    QCOMPARE(model.dayIndex(), 1);
    // Outside the list: ignored.
    model.setDayIndex(8);
    model.setDayIndex(-1);
    QCOMPARE(days.count(), 1);
    QCOMPARE(model.day(), today.adding(-1));
}

} // namespace tavrine::test

// The macro supplies the test program's main function for this test class.
TAVRINE_SCREEN_TEST_MAIN(tavrine::test::TestTitlePromptModel)
#include "tst_model.moc"
