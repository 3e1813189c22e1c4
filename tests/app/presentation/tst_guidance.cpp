/*
 * Checks RecordingGuidance and TodayAction. It covers each action's button title and equality, the
 * drop hint for each screen, and the failure messages for each screen. It also covers which action
 * a recording's state leads to, counted against the fixed Sunday, and how attention pairs a
 * message with that action. Expected actions are written as Expect values and resolved against
 * each row's recording, because three of the actions carry that recording's id.
 */
#include "Presentation/RecordingGuidance.h"

#include "PresentationFixture.h"

#include <QtTest>

// Registered so these types can be data columns and fetched with QFETCH.
Q_DECLARE_METATYPE(tavrine::Recording)
Q_DECLARE_METATYPE(tavrine::TranscriptionFailure)
Q_DECLARE_METATYPE(tavrine::GuidancePlace)
Q_DECLARE_METATYPE(std::optional<tavrine::TodayAction>)

using namespace tavrine;

namespace tavrine::test {

class TestGuidance : public QObject {
    Q_OBJECT

private slots:
    void buttonTitles();
    void dropHints();
    void failureMessage_data();
    void failureMessage();
    void action_data();
    void action();
    void attention_data();
    void attention();
};

void TestGuidance::buttonTitles()
{
    // A random id is enough: equality needs the same alternative and the same id.
    const QUuid id = QUuid::createUuid();
    QCOMPARE(TodayAction(TodayAction::AnswerTitle{id}).buttonTitle(), u"Informar título");
    QCOMPARE(TodayAction(TodayAction::FixTitle{id}).buttonTitle(), u"Corrigir título");
    QCOMPARE(TodayAction(TodayAction::Retry{id}).buttonTitle(), u"Tentar de novo");
    QCOMPARE(TodayAction(TodayAction::DownloadModel{}).buttonTitle(), u"Baixar o reconhecimento de voz");
    QCOMPARE(TodayAction(TodayAction::OpenHistory{}).buttonTitle(), u"Ver no Histórico");

    // Equal only with the same case and the same recording.
    QCOMPARE(TodayAction(TodayAction::Retry{id}), TodayAction(TodayAction::Retry{id}));
    QVERIFY(TodayAction(TodayAction::Retry{id}) != TodayAction(TodayAction::FixTitle{id}));
    QVERIFY(TodayAction(TodayAction::Retry{id}) != TodayAction(TodayAction::Retry{QUuid::createUuid()}));
}

void TestGuidance::dropHints()
{
    // The two hints reappear at the end of the tooShort and unreadable messages below.
    QCOMPARE(dropHint(GuidancePlace::today), u"aqui embaixo");
    QCOMPARE(dropHint(GuidancePlace::history), u"na tela Hoje");
}

void TestGuidance::failureMessage_data()
{
    QTest::addColumn<TranscriptionFailure>("failure");
    QTest::addColumn<GuidancePlace>("place");
    QTest::addColumn<QString>("expected");

    // For these three failures the text is the same on both screens, so one call adds a row for
    // each.
    const auto both = [](const char *name, TranscriptionFailure f, const QString &text) {
        QTest::addRow("%s, today", name) << f << GuidancePlace::today << text;
        QTest::addRow("%s, history", name) << f << GuidancePlace::history << text;
    };
    both("noAudio", TranscriptionFailure::noAudio,
         "Não encontramos áudio nesta gravação. Confira se o microfone estava ligado no OBS.");
    both("modelUnavailable", TranscriptionFailure::modelUnavailable,
         "O reconhecimento de voz não está pronto. Use o botão abaixo para baixá-lo de novo.");
    both("engineError", TranscriptionFailure::engineError, "A transcrição falhou. Tente de novo.");

    // tooShort and unreadable differ by screen only in their closing words, which are the screen's
    // drop hint.
    QTest::newRow("tooShort, today")
        << TranscriptionFailure::tooShort << GuidancePlace::today
        << "A gravação tem menos de 1 minuto de áudio. Se foi engano, arraste o vídeo certo aqui embaixo.";
    QTest::newRow("tooShort, history")
        << TranscriptionFailure::tooShort << GuidancePlace::history
        << "A gravação tem menos de 1 minuto de áudio. Se foi engano, arraste o vídeo certo na tela Hoje.";
    QTest::newRow("unreadable, today")
        << TranscriptionFailure::unreadable << GuidancePlace::today
        << "Não conseguimos abrir esta gravação. O arquivo pode estar danificado. Se tiver outra cópia do "
           "vídeo, arraste-a aqui embaixo.";
    QTest::newRow("unreadable, history")
        << TranscriptionFailure::unreadable << GuidancePlace::history
        << "Não conseguimos abrir esta gravação. O arquivo pode estar danificado. Se tiver outra cópia do "
           "vídeo, arraste-a na tela Hoje.";
}

void TestGuidance::failureMessage()
{
    QFETCH(TranscriptionFailure, failure);
    QFETCH(GuidancePlace, place);
    QFETCH(QString, expected);
    QCOMPARE(RecordingGuidance::message(failure, place), expected);
}

void TestGuidance::action_data()
{
    QTest::addColumn<Recording>("recording");
    QTest::addColumn<int>("expect");

    const auto row = [](const char *name, const Recording &r, Expect e) { QTest::newRow(name) << r << int(e); };
    // Seven days back is still accepted and eight is not, matching the local message about dates
    // up to 7 days back.
    const LocalDay lastAllowed = sunday.adding(-7);
    const LocalDay tooOld = sunday.adding(-8);

    // A missing model leads to the download action; unreadable files and engine errors are
    // retried; no audio and too short offer nothing.
    row("failed modelUnavailable: the core's download", failedWith(TranscriptionFailure::modelUnavailable),
        Expect::downloadModel);
    row("failed unreadable: retry", failedWith(TranscriptionFailure::unreadable), Expect::retry);
    row("failed engineError: retry", failedWith(TranscriptionFailure::engineError), Expect::retry);
    row("failed noAudio: nothing", failedWith(TranscriptionFailure::noAudio), Expect::none);
    row("failed tooShort: nothing", failedWith(TranscriptionFailure::tooShort), Expect::none);

    // Title codes on a 422 lead to fixing the title while the day is still within range.
    row("invalid_title, today", needing(rejected(422, QStringLiteral("invalid_title"))), Expect::fixTitle);
    row("title_does_not_fit, last allowed day",
        needing(rejected(422, QStringLiteral("title_does_not_fit")), lastAllowed), Expect::fixTitle);
    // A known code is not retryable, so a title that can no longer be fixed leads to the history.
    row("invalid_title, day no longer allowed", needing(rejected(422, QStringLiteral("invalid_title")), tooOld),
        Expect::openHistory);
    // An unknown code or none at all is retried, except for status 413, which sends the user to
    // the history whatever the code.
    row("unknown code: retry", needing(rejected(422, QStringLiteral("brand_new_code"))), Expect::retry);
    row("no code: retry", needing(rejected(500, std::nullopt)), Expect::retry);
    row("no code, 413: history", needing(rejected(413, std::nullopt)), Expect::openHistory);
    row("unknown code, 413: history", needing(rejected(413, QStringLiteral("brand_new_code"))), Expect::openHistory);
    // invalid_day sends the user to the history, while transcript_too_short offers no action, like
    // its local counterpart below.
    row("invalid_day: history", needing(rejected(422, QStringLiteral("invalid_day"))), Expect::openHistory);
    row("transcript_too_short code: nothing", needing(rejected(422, QStringLiteral("transcript_too_short"))),
        Expect::none);
    row("tooLarge: history", needing(AttentionReason::TooLarge{}), Expect::openHistory);
    row("transcriptTooLong: history", needing(AttentionReason::TranscriptTooLong{}), Expect::openHistory);
    row("dayOutOfRange: history", needing(AttentionReason::DayOutOfRange{}), Expect::openHistory);
    row("transcriptTooShort: nothing", needing(AttentionReason::TranscriptTooShort{}), Expect::none);

    // Without a transcript only the core's action or a retry is offered.
    row("tooLarge, transcript not done",
        needing(AttentionReason::TooLarge{}, sunday, TranscriptionState::Transcribing{0.3}), Expect::none);
    // A retry and a title fix are still offered while the transcript is queued or extracting.
    row("no code, transcript not done: still retry",
        needing(rejected(500, std::nullopt), sunday, TranscriptionState::Queued{}), Expect::retry);
    row("invalid_title, transcript not done: still fix",
        needing(rejected(422, QStringLiteral("invalid_title")), sunday, TranscriptionState::Extracting{}),
        Expect::fixTitle);

    // States that need no attention give no action.
    row("awaitingTitle", recording(TitleState::Pending{}, TranscriptionState::Queued{}, SubmissionState::Waiting{}),
        Expect::none);
    row("transcribing", recording(titled, TranscriptionState::Transcribing{0.45}, SubmissionState::Waiting{}),
        Expect::none);
    row("sending", recording(titled, TranscriptionState::Done{}, SubmissionState::Sending{}), Expect::none);
    row("retrying",
        recording(titled, TranscriptionState::Done{},
                  SubmissionState::Retrying{saoPaulo(sunday, 10, 0), RetryReason::serverUnavailable}),
        Expect::none);
    row("sent", recording(titled, TranscriptionState::Done{}, SubmissionState::Sent{SubmissionResult::new_}),
        Expect::none);
    // An ignored title suppresses the retry that an engine error would otherwise offer.
    row("ignored over a retryable failure",
        recording(TitleState::Ignored{}, TranscriptionState::Failed{TranscriptionFailure::engineError},
                  SubmissionState::Waiting{}),
        Expect::none);
}

void TestGuidance::action()
{
    QFETCH(Recording, recording);
    QFETCH(int, expect);
    // The wanted action is built with the row's own recording id, so the comparison also checks
    // which recording the action targets.
    QCOMPARE(RecordingGuidance::action(recording, sunday), expectedAction(Expect(expect), recording));
}

void TestGuidance::attention_data()
{
    QTest::addColumn<Recording>("recording");
    QTest::addColumn<std::optional<QString>>("message");

    // attention is asked for the history screen, so the expected failure text is the history
    // variant.
    QTest::newRow("failed: the place's text")
        << failedWith(TranscriptionFailure::tooShort)
        << std::optional(RecordingGuidance::message(TranscriptionFailure::tooShort, GuidancePlace::history));
    QTest::newRow("needs attention: the reason's text")
        << needing(rejected(422, QStringLiteral("title_does_not_fit")))
        << std::optional(QStringLiteral("O título é longo demais para caber na capa. Encurte e tente de novo."));
    // A reason found locally, not a server rejection, also yields a message.
    QTest::newRow("needs attention, local check")
        << needing(AttentionReason::DayOutOfRange{})
        << std::optional(QStringLiteral("A data precisa ser de hoje ou de até 7 dias atrás."));

    // No message is expected for recordings that are waiting, working, sent or ignored.
    const auto none = std::optional<QString>();
    QTest::newRow("awaitingTitle") << recording(TitleState::Pending{}, TranscriptionState::Done{},
                                                SubmissionState::Waiting{})
                                   << none;
    QTest::newRow("transcribing") << recording(titled, TranscriptionState::Extracting{}, SubmissionState::Waiting{})
                                  << none;
    QTest::newRow("sending") << recording(titled, TranscriptionState::Done{}, SubmissionState::Sending{}) << none;
    QTest::newRow("sent") << recording(titled, TranscriptionState::Done{},
                                       SubmissionState::Sent{SubmissionResult::existing})
                          << none;
    // Ignored wins even with a failed transcription and a submission that needs attention.
    QTest::newRow("ignored") << recording(TitleState::Ignored{},
                                          TranscriptionState::Failed{TranscriptionFailure::noAudio},
                                          SubmissionState::NeedsAttention{AttentionReason::TooLarge{}})
                             << none;
}

void TestGuidance::attention()
{
    QFETCH(Recording, recording);
    QFETCH(std::optional<QString>, message);

    // Whether a pair exists must match the expected message's presence, and its message must equal
    // the expected text.
    const auto pair = RecordingGuidance::attention(recording, sunday, GuidancePlace::history);
    QCOMPARE(pair.has_value(), message.has_value());
    if (pair) {
        QCOMPARE(pair->message, *message);
        // The action never depends on the place.
        QCOMPARE(pair->action, RecordingGuidance::action(recording, sunday));
        // The same recording asked about on the Today screen yields the same action.
        QCOMPARE(RecordingGuidance::attention(recording, sunday, GuidancePlace::today)->action, pair->action);
    }
}

} // namespace tavrine::test

QTEST_GUILESS_MAIN(tavrine::test::TestGuidance)
#include "tst_guidance.moc"
