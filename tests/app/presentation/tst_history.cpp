/*
 * Checks how HistoryRowPresentation turns one Recording into a history row, measured against the
 * fixed today named sunday. row_data builds a table of recordings across the title, transcription
 * and submission states. Each entry carries the day text, title, status, tone, transcript flag,
 * detail and action the row must show. row builds a fresh row per entry and compares every public
 * field, expanding the expected action through the fixture's expectedAction. accessibilityLabel
 * checks that the spoken label joins the visible texts.
 */
#include "Presentation/HistoryRowPresentation.h"

#include "PresentationFixture.h"

#include <QtTest>

// These declarations let the custom and optional types travel through QTest columns and QFETCH;
// Expect is not declared here, which is why the action column holds an int.
Q_DECLARE_METATYPE(tavrine::Recording)
Q_DECLARE_METATYPE(tavrine::TLOStatusTone)
Q_DECLARE_METATYPE(std::optional<QString>)

using namespace tavrine;

namespace tavrine::test {

class TestHistory : public QObject {
    Q_OBJECT

private slots:
    void row_data();
    void row();
    void accessibilityLabel();
};

void TestHistory::row_data()
{
    QTest::addColumn<Recording>("recording");
    QTest::addColumn<QString>("dayText");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("statusText");
    QTest::addColumn<TLOStatusTone>("tone");
    QTest::addColumn<bool>("canOpenTranscript");
    QTest::addColumn<std::optional<QString>>("detail");
    QTest::addColumn<int>("action");

    // Adds one named data row in column order; detail and action default to no detail and no
    // action, so most rows spell out only the first seven values.
    const auto row = [](const char *name, const Recording &r, const QString &dayText, const QString &title,
                        const QString &status, TLOStatusTone tone, bool transcript,
                        std::optional<QString> detail = std::nullopt, Expect action = Expect::none) {
        QTest::newRow(name) << r << dayText << title << status << tone << transcript << detail << int(action);
    };
    // Shared expectations: given is the title the rows expect from a titled recording, and
    // nineToday is the generated title a recording without one gets on the current day.
    const TranscriptionState done = TranscriptionState::Done{};
    const QString given = QStringLiteral("VAIDADE DAS VAIDADES");
    const QString nineToday = QStringLiteral("Gravação de hoje, às 09:00");
    const auto working = TLOStatusTone::working;
    const auto attention = TLOStatusTone::attention;
    const auto success = TLOStatusTone::success;

    // Answering a title is offered on the today screen and by the title prompt, not here.
    row("awaiting title",
        recording(TitleState::Pending{}, TranscriptionState::Transcribing{0.3}, SubmissionState::Waiting{}), "Hoje",
        nineToday, "Aguardando título", working, false);
    // With a pending title but finished transcription the status still asks for the title, yet
    // canOpenTranscript is true, so the flag follows the transcription and not the title.
    row("awaiting title, transcript done", recording(TitleState::Pending{}, done, SubmissionState::Waiting{}), "Hoje",
        nineToday, "Aguardando título", working, true);
    // Day text depends on the distance from sunday: 0 gives Hoje, -1 gives Ontem and older days a
    // short weekday and date. The generated title reuses that form, e.g. five days back gives
    // "Gravação de ter., 4 de mar., às 09:00".
    row("awaiting title yesterday",
        recording(TitleState::Pending{}, TranscriptionState::Queued{}, SubmissionState::Waiting{}, sunday.adding(-1)),
        "Ontem", "Gravação de ontem, às 09:00", "Aguardando título", working, false);
    // Ignored recordings get the neutral tone and the same status whatever their transcription
    // state.
    row("ignored without title",
        recording(TitleState::Ignored{}, TranscriptionState::Queued{}, SubmissionState::Waiting{}, sunday.adding(-5)),
        "ter., 4 de mar.", "Gravação de ter., 4 de mar., às 09:00", "Não é tavrine", TLOStatusTone::neutral, false);
    row("ignored, transcript done", recording(TitleState::Ignored{}, done, SubmissionState::Waiting{}), "Hoje",
        nineToday, "Não é tavrine", TLOStatusTone::neutral, true);

    // Queued, extracting and transcribing at any progress collapse into the same "Transcrevendo"
    // text; the progress value does not reach the row.
    row("queued", recording(titled, TranscriptionState::Queued{}, SubmissionState::Waiting{}), "Hoje", given,
        "Transcrevendo", working, false);
    row("extracting", recording(titled, TranscriptionState::Extracting{}, SubmissionState::Waiting{}), "Hoje", given,
        "Transcrevendo", working, false);
    row("transcribing", recording(titled, TranscriptionState::Transcribing{0.45}, SubmissionState::Waiting{}), "Hoje",
        given, "Transcrevendo", working, false);
    // Waiting and sending share "Enviando", while each retry reason gets its own text; the retry
    // time given to Retrying does not change the row.
    row("waiting to send", recording(titled, done, SubmissionState::Waiting{}), "Hoje", given, "Enviando", working, true);
    row("sending", recording(titled, done, SubmissionState::Sending{}), "Hoje", given, "Enviando", working, true);
    row("retrying offline",
        recording(titled, done, SubmissionState::Retrying{saoPaulo(sunday, 10, 0), RetryReason::offline}), "Hoje",
        given, "Aguardando conexão", working, true);
    row("retrying server",
        recording(titled, done, SubmissionState::Retrying{saoPaulo(sunday, 10, 0), RetryReason::serverUnavailable}),
        "Hoje", given, "Servidor indisponível", working, true);
    // new_ and duplicateSubmission both read "Recebido"; only existing says the cover already
    // existed, all with the success tone.
    row("sent new", recording(titled, done, SubmissionState::Sent{SubmissionResult::new_}), "Hoje", given, "Recebido",
        success, true);
    row("sent duplicate", recording(titled, done, SubmissionState::Sent{SubmissionResult::duplicateSubmission}), "Hoje",
        given, "Recebido", success, true);
    row("sent existing", recording(titled, done, SubmissionState::Sent{SubmissionResult::existing}), "Hoje", given,
        "Capa já existia", success, true);

    // Seven days back is the oldest day on which a rejected title still offers fixTitle; the next
    // row, eight days back, keeps a detail but gets no action.
    row("rejected title, day allowed", needing(rejected(422, QStringLiteral("title_does_not_fit")), sunday.adding(-7)),
        "dom., 2 de mar.", given, "Precisa de atenção", attention, true,
        QStringLiteral("O título é longo demais para caber na capa. Encurte e tente de novo."), Expect::fixTitle);
    // The guidance would send the user to the history, where the row already is.
    row("rejected title, day too old", needing(rejected(422, QStringLiteral("invalid_title")), sunday.adding(-8)),
        "sáb., 1 de mar.", given, "Precisa de atenção", attention, true,
        QStringLiteral("O título não é válido. Corrija e tente de novo."));
    // Too large and day out of range give a detail but no action here, while the today screen
    // points these same cases to the history.
    row("too large", needing(AttentionReason::TooLarge{}), "Hoje", given, "Precisa de atenção", attention, true,
        QStringLiteral("A transcrição é grande demais para enviar."));
    row("day out of range", needing(AttentionReason::DayOutOfRange{}, sunday.adding(-9)), "sex., 28 de fev.", given,
        "Precisa de atenção", attention, true, QStringLiteral("A data precisa ser de hoje ou de até 7 dias atrás."));
    // A 500 with no reason code falls back to a generic detail and offers retry instead of
    // fixTitle.
    row("unknown rejection", needing(rejected(500, std::nullopt)), "Hoje", given, "Precisa de atenção", attention, true,
        QStringLiteral("O servidor recusou o envio. Confira o título e a data."), Expect::retry);

    // Failed transcriptions never allow opening the transcript, and the action depends on the
    // failure: tooShort gets none, unreadable and engineError get retry, modelUnavailable gets
    // downloadModel.
    row("failed tooShort", failedWith(TranscriptionFailure::tooShort), "Hoje", given, "Não transcrita", attention, false,
        QStringLiteral(
            "A gravação tem menos de 1 minuto de áudio. Se foi engano, arraste o vídeo certo na tela Hoje."));
    row("failed unreadable", failedWith(TranscriptionFailure::unreadable), "Hoje", given, "Não transcrita", attention,
        false,
        QStringLiteral("Não conseguimos abrir esta gravação. O arquivo pode estar danificado. Se tiver outra cópia "
                       "do vídeo, arraste-a na tela Hoje."),
        Expect::retry);
    row("failed modelUnavailable", failedWith(TranscriptionFailure::modelUnavailable), "Hoje", given, "Não transcrita",
        attention, false,
        QStringLiteral("O reconhecimento de voz não está pronto. Use o botão abaixo para baixá-lo de novo."),
        Expect::downloadModel);
    // A failure while the title is still pending shows the failure status instead of "Aguardando
    // título", but keeps the generated title.
    row("failed, title pending",
        recording(TitleState::Pending{}, TranscriptionState::Failed{TranscriptionFailure::engineError},
                  SubmissionState::Waiting{}),
        "Hoje", nineToday, "Não transcrita", attention, false, QStringLiteral("A transcrição falhou. Tente de novo."),
        Expect::retry);
}

// Builds the row for the fetched recording against sunday and checks every public field. The int
// action is cast back to Expect and expanded with the recording, so that actions like retry can
// carry the recording's id.
void TestHistory::row()
{
    QFETCH(Recording, recording);
    QFETCH(QString, dayText);
    QFETCH(QString, title);
    QFETCH(QString, statusText);
    QFETCH(TLOStatusTone, tone);
    QFETCH(bool, canOpenTranscript);
    QFETCH(std::optional<QString>, detail);
    QFETCH(int, action);

    const HistoryRowPresentation row(recording, sunday);
    QCOMPARE(row.id, recording.id);
    QCOMPARE(row.dayText, dayText);
    QCOMPARE(row.title, title);
    // The subtitle has no column: for each table entry it must be the day's ISO text followed by "
    // 09-00-00.mkv".
    QCOMPARE(row.subtitle, recording.day.iso() + QStringLiteral(" 09-00-00.mkv"));
    QCOMPARE(row.statusText, statusText);
    QCOMPARE(row.tone, tone);
    QCOMPARE(row.canOpenTranscript, canOpenTranscript);
    QCOMPARE(row.detail, detail);
    QCOMPARE(row.action, expectedAction(Expect(action), recording));
}

// The label joins day text, title and status with ", " and appends the detail only when the row
// has one, as the second case shows.
void TestHistory::accessibilityLabel()
{
    const HistoryRowPresentation plain(
        recording(TitleState::Pending{}, TranscriptionState::Queued{}, SubmissionState::Waiting{}), sunday);
    QCOMPARE(plain.accessibilityLabel(), u"Hoje, Gravação de hoje, às 09:00, Aguardando título");

    const HistoryRowPresentation explained(needing(AttentionReason::TooLarge{}, sunday.adding(-1)), sunday);
    QCOMPARE(explained.accessibilityLabel(),
             u"Ontem, VAIDADE DAS VAIDADES, Precisa de atenção, A transcrição é grande demais para enviar.");
}

} // namespace tavrine::test

QTEST_GUILESS_MAIN(tavrine::test::TestHistory)
#include "tst_history.moc"
