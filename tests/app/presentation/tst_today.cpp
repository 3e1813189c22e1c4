/*
 * Table-driven tests for TodayPresentation::make, which turns the latest recording (or none), the
 * online flag and the current day into the today card. The card holds six steps, a message, a tone
 * and an optional action. A Journey builds the expected steps from a six-letter state code plus
 * small title and progress adjustments. Each row names the action it expects through an Expect
 * value, and expectedAction resolves that value against the recording. A second table checks
 * showsOfflineBanner against a card built from the same inputs.
 */
#include "Presentation/TodayPresentation.h"

#include "PresentationFixture.h"

#include <QtTest>

// These types travel through QTest columns and so through QVariant, which needs a metatype
// declaration for each.
Q_DECLARE_METATYPE(std::optional<tavrine::Recording>)
Q_DECLARE_METATYPE(tavrine::TLOStatusTone)
Q_DECLARE_METATYPE(QList<tavrine::TLOStep>)

using namespace tavrine;

namespace tavrine::test {

namespace {

// Messages shared by several rows. The card text must match them exactly, punctuation and emoji
// included.
const QString askTitle = QStringLiteral("Gravação encontrada. Qual é o título da tavrine?");
const QString offlineText = QStringLiteral("Sem internet. Vamos enviar assim que a conexão voltar.");
const QString serverText = QStringLiteral("O servidor não respondeu. Vamos tentar de novo em instantes.");
const QString sentText = QStringLiteral("Recebido pelo servidor ✅ As capas chegam no grupo em alguns minutos; se algo "
                                        "falhar, o aviso também aparece no grupo.");

// The six standard steps with states written as letters (D done, C current, P pending,
// F failed), then adjusted step by step (numbered 1 to 6).
struct Journey {
    QList<TLOStep> steps;

    // The parameter is a reference to a seven-char array, so only a literal of exactly six state
    // letters compiles. Any letter other than D, C or F becomes pending.
    explicit Journey(const char (&states)[7])
    {
        // Default titles of the six steps, in order. Index 2 is the title step, 3 the
        // transcription step and 4 the sending step, which are the ones the adjusters touch.
        static const char *titles[] = {
            "Aguardando gravação",   "Gravação encontrada", "Título confirmado", "Transcrevendo", "Enviando",
            "Recebido pelo servidor"};
        for (int i = 0; i < 6; ++i) {
            const TLOStepState state = states[i] == 'D'   ? TLOStepState::done
                                       : states[i] == 'C' ? TLOStepState::current
                                       : states[i] == 'F' ? TLOStepState::failed
                                                          : TLOStepState::pending;
            // Each step starts with no progress and not busy, so a row's expectation differs from
            // the default only where an adjuster says so.
            steps.append(TLOStep{QString::fromUtf8(titles[i]), state, std::nullopt, false});
        }
    }
    // Step 2 takes the waiting wording while the recording's title is still pending.
    Journey &waitingForTitle()
    {
        steps[2].title = QStringLiteral("Esperando o título");
        return *this;
    }
    // Step 3 gets the audio-preparation title and the busy flag, the shape expected before
    // transcription reports a fraction.
    Journey &preparingAudio()
    {
        steps[3].title = QStringLiteral("Preparando o áudio");
        steps[3].busy = true;
        return *this;
    }
    // Sets the fraction on step 3 while its title stays "Transcrevendo".
    Journey &transcribingAt(double progress)
    {
        steps[3].progress = progress;
        return *this;
    }
    // Lets a Journey stand wherever a QList<TLOStep> is needed, as the row lambda does when it
    // streams one into the table.
    operator QList<TLOStep>() const { return steps; }
};

// A Retrying state built from saoPaulo(sunday, 10, 0); only the reason varies between the rows
// that use it.
SubmissionState retryingFor(RetryReason reason)
{
    return SubmissionState::Retrying{saoPaulo(sunday, 10, 0), reason};
}

} // namespace

class TestToday : public QObject {
    Q_OBJECT

private slots:
    void make_data();
    void make();
    void offlineBanner_data();
    void offlineBanner();
};

void TestToday::make_data()
{
    QTest::addColumn<std::optional<Recording>>("latest");
    QTest::addColumn<bool>("isOnline");
    QTest::addColumn<QList<TLOStep>>("steps");
    QTest::addColumn<QString>("message");
    QTest::addColumn<TLOStatusTone>("tone");
    QTest::addColumn<int>("action");

    // Adds one row. The action goes in as an int column and is cast back to Expect in make(); it
    // defaults to none.
    const auto row = [](const char *name, const std::optional<Recording> &r, bool online, const Journey &j,
                        const QString &message, TLOStatusTone tone, Expect action = Expect::none) {
        QTest::newRow(name) << r << online << QList<TLOStep>(j) << message << tone << int(action);
    };
    // Shared Done state for rows whose transcript has finished.
    const TranscriptionState done = TranscriptionState::Done{};

    // Even with no recording the card shows all six steps, the first one current, with a neutral
    // tone.
    row("no recording", std::nullopt, true, Journey("CPPPPP"), "Assim que uma gravação terminar, ela aparece aqui.",
        TLOStatusTone::neutral);
    // Whatever else the ignored recording's states say.
    row("ignored",
        recording(TitleState::Ignored{}, TranscriptionState::Failed{TranscriptionFailure::engineError},
                  SubmissionState::NeedsAttention{AttentionReason::TooLarge{}}),
        true, Journey("CPPPPP"),
        "A última gravação foi marcada como “não é tavrine”. Se foi engano, arraste o vídeo aqui embaixo.",
        TLOStatusTone::neutral);

    // A queued transcription with a pending title makes both step 2 and step 3 current at once,
    // step 3 busy. The message asks for the title, and the action is to answer it.
    row("new recording", recording(TitleState::Pending{}, TranscriptionState::Queued{}, SubmissionState::Waiting{}), true,
        Journey("DDCCPP").waitingForTitle().preparingAudio(), askTitle, TLOStatusTone::working, Expect::answerTitle);
    // Once transcription reports 0.12, step 3 shows that fraction instead of the busy wording, and
    // the title question stays.
    row("title pending while transcribing",
        recording(TitleState::Pending{}, TranscriptionState::Transcribing{0.12}, SubmissionState::Waiting{}), true,
        Journey("DDCCPP").waitingForTitle().transcribingAt(0.12), askTitle, TLOStatusTone::working, Expect::answerTitle);
    // A finished transcript with a pending title leaves step 2 current, step 3 done and sending
    // pending, so nothing moves to sending before a title exists.
    row("title pending, transcript done", recording(TitleState::Pending{}, done, SubmissionState::Waiting{}), true,
        Journey("DDCDPP").waitingForTitle(), askTitle, TLOStatusTone::working, Expect::answerTitle);
    row("extracting", recording(titled, TranscriptionState::Extracting{}, SubmissionState::Waiting{}), true,
        Journey("DDDCPP").preparingAudio(), "Preparando o áudio para transcrever…", TLOStatusTone::working);
    row("transcribing", recording(titled, TranscriptionState::Transcribing{0.45}, SubmissionState::Waiting{}), true,
        Journey("DDDCPP").transcribingAt(0.45), "Transcrevendo aqui mesmo. Pode continuar usando o computador.",
        TLOStatusTone::working);
    // Waiting and Sending share one message; only Sending makes step 4 current.
    row("waiting to send", recording(titled, done, SubmissionState::Waiting{}), true, Journey("DDDDPP"),
        "Enviando a transcrição…", TLOStatusTone::working);
    row("sending", recording(titled, done, SubmissionState::Sending{}), true, Journey("DDDDCP"),
        "Enviando a transcrição…", TLOStatusTone::working);

    // While retrying, the offline text appears whenever the app is offline, whatever the reason. A
    // retry whose reason is offline keeps that text even once back online. Only a server reason
    // while online shows the server text.
    row("server retry, online", recording(titled, done, retryingFor(RetryReason::serverUnavailable)), true,
        Journey("DDDDCP"), serverText, TLOStatusTone::working);
    row("server retry, offline", recording(titled, done, retryingFor(RetryReason::serverUnavailable)), false,
        Journey("DDDDCP"), offlineText, TLOStatusTone::working);
    row("offline retry, back online", recording(titled, done, retryingFor(RetryReason::offline)), true,
        Journey("DDDDCP"), offlineText, TLOStatusTone::working);

    // Every sent result except existing shares one message; existing gets its own.
    row("sent new", recording(titled, done, SubmissionState::Sent{SubmissionResult::new_}), true, Journey("DDDDDD"),
        sentText, TLOStatusTone::success);
    row("sent attached", recording(titled, done, SubmissionState::Sent{SubmissionResult::attached}), true,
        Journey("DDDDDD"), sentText, TLOStatusTone::success);
    row("sent duplicate", recording(titled, done, SubmissionState::Sent{SubmissionResult::duplicateSubmission}), true,
        Journey("DDDDDD"), sentText, TLOStatusTone::success);
    row("sent existing", recording(titled, done, SubmissionState::Sent{SubmissionResult::existing}), true,
        Journey("DDDDDD"), "Recebido pelo servidor ✅ Esta capa já tinha sido feita; nada será gerado de novo.",
        TLOStatusTone::success);
    // A sent card ignores isOnline and keeps its success message.
    row("sent while offline keeps its message", recording(titled, done, SubmissionState::Sent{SubmissionResult::new_}),
        false, Journey("DDDDDD"), sentText, TLOStatusTone::success);

    // Transcription failures mark step 3 failed and leave the later steps pending. Only some
    // failure kinds carry an action, such as downloadModel here.
    row("failed noAudio", failedWith(TranscriptionFailure::noAudio), true, Journey("DDDFPP"),
        "Não encontramos áudio nesta gravação. Confira se o microfone estava ligado no OBS.", TLOStatusTone::attention);
    row("failed modelUnavailable", failedWith(TranscriptionFailure::modelUnavailable), true, Journey("DDDFPP"),
        "O reconhecimento de voz não está pronto. Use o botão abaixo para baixá-lo de novo.", TLOStatusTone::attention,
        Expect::downloadModel);
    row("failed tooShort points below", failedWith(TranscriptionFailure::tooShort), true, Journey("DDDFPP"),
        "A gravação tem menos de 1 minuto de áudio. Se foi engano, arraste o vídeo certo aqui embaixo.",
        TLOStatusTone::attention);
    // A failure with the title still pending keeps step 2 current next to the failed step 3, and
    // offers retry.
    row("failed engineError, title pending",
        recording(TitleState::Pending{}, TranscriptionState::Failed{TranscriptionFailure::engineError},
                  SubmissionState::Waiting{}),
        true, Journey("DDCFPP").waitingForTitle(), "A transcrição falhou. Tente de novo.", TLOStatusTone::attention,
        Expect::retry);

    // Submission problems mark step 4 failed after a done transcript. A rejected title asks for a
    // fix, while too large points to the history.
    row("rejected title", needing(rejected(422, QStringLiteral("invalid_title"))), true, Journey("DDDDFP"),
        "O título não é válido. Corrija e tente de novo.", TLOStatusTone::attention, Expect::fixTitle);
    row("too large", needing(AttentionReason::TooLarge{}), true, Journey("DDDDFP"),
        "A transcrição é grande demais para enviar.", TLOStatusTone::attention, Expect::openHistory);
    // A pending title with a day out of range gives step 2 current and step 4 failed at the same
    // time.
    row("day out of range, title pending",
        recording(TitleState::Pending{}, done, SubmissionState::NeedsAttention{AttentionReason::DayOutOfRange{}}), true,
        Journey("DDCDFP").waitingForTitle(), "A data precisa ser de hoje ou de até 7 dias atrás.",
        TLOStatusTone::attention, Expect::openHistory);
}

void TestToday::make()
{
    QFETCH(std::optional<Recording>, latest);
    QFETCH(bool, isOnline);
    QFETCH(QList<TLOStep>, steps);
    QFETCH(QString, message);
    QFETCH(TLOStatusTone, tone);
    QFETCH(int, action);

    // Every row is built on the fixture Sunday, so any day-dependent part of the card stays fixed.
    const TodayPresentation p = TodayPresentation::make(latest, isOnline, sunday);
    QCOMPARE(p.steps, steps);
    QCOMPARE(p.message, message);
    QCOMPARE(p.tone, tone);
    // Without a recording no action is expected. Otherwise expectedAction turns the row's Expect
    // into the concrete action for that recording.
    QCOMPARE(p.action, latest ? expectedAction(Expect(action), *latest) : std::nullopt);
}

void TestToday::offlineBanner_data()
{
    QTest::addColumn<std::optional<Recording>>("latest");
    QTest::addColumn<bool>("isOnline");
    QTest::addColumn<bool>("banner");

    const TranscriptionState done = TranscriptionState::Done{};
    // Two cards to test against: one already sent, one retrying after a server failure.
    const Recording sent = recording(titled, done, SubmissionState::Sent{SubmissionResult::new_});
    const Recording serverRetry = recording(titled, done, retryingFor(RetryReason::serverUnavailable));

    // When there is no retry on the card, the banner follows isOnline, including when there is no
    // recording at all.
    QTest::newRow("offline, sent") << std::optional(sent) << false << true;
    QTest::newRow("online, sent") << std::optional(sent) << true << false;
    QTest::newRow("offline, no recording") << std::optional<Recording>() << false << true;
    // The card already says it.
    QTest::newRow("offline, retrying") << std::optional(serverRetry) << false << false;
    // Online, nothing shows the banner.
    QTest::newRow("online, retrying") << std::optional(serverRetry) << true << false;
}

void TestToday::offlineBanner()
{
    QFETCH(std::optional<Recording>, latest);
    QFETCH(bool, isOnline);
    QFETCH(bool, banner);

    const TodayPresentation card = TodayPresentation::make(latest, isOnline, sunday);
    // The banner decision takes both the online flag and the card made from the same inputs, which
    // is how the retrying card suppresses it.
    QCOMPARE(TodayPresentation::showsOfflineBanner(isOnline, card), banner);
}

} // namespace tavrine::test

QTEST_GUILESS_MAIN(tavrine::test::TestToday)
#include "tst_today.moc"
