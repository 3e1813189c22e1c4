/*
 * Builds the today card for the newest recording. make() sets the six step states from the title,
 * transcription and submission states, then retitles and annotates the title and transcription
 * steps. It then asks summary() for the sentence, tone and button. summary() defers first to
 * RecordingGuidance::attention and otherwise reads the stage. showsOfflineBanner compares the
 * card's sentence with the offline retry text so it is not shown twice.
 */
#include "Presentation/TodayPresentation.h"

#include "Presentation/RecordingGuidance.h"

#include <array>

namespace tavrine {

namespace {

using StepStates = std::array<TLOStepState, 6>;

// Positions of the two steps that are renamed while their part of the journey has not begun.
constexpr qsizetype titleStep = 2;
// Indexes into the list that stepList returns; they must match the order of its titles array.
constexpr qsizetype transcriptionStep = 3;

// Pairs each fixed title with the state at the same position; progress and busy start empty, and
// make() fills them in afterwards.
QList<TLOStep> stepList(const StepStates &states)
{
    static const std::array<QString, 6> titles{
        QStringLiteral("Aguardando gravação"),
        QStringLiteral("Gravação encontrada"),
        QStringLiteral("Título confirmado"),
        QStringLiteral("Transcrevendo"),
        QStringLiteral("Enviando"),
        QStringLiteral("Recebido pelo servidor"),
    };
    QList<TLOStep> list;
    list.reserve(6);
    for (std::size_t i = 0; i < titles.size(); ++i)
        list.append(TLOStep{titles[i], states[i], std::nullopt, false});
    return list;
}

// Queued and Extracting already count as current, so the step lights up from the moment
// transcription is queued; make() then renames the step for those two.
TLOStepState transcriptionStepState(const TranscriptionState &transcription)
{
    struct State {
        TLOStepState operator()(const TranscriptionState::Queued &) const { return TLOStepState::current; }
        TLOStepState operator()(const TranscriptionState::Extracting &) const { return TLOStepState::current; }
        TLOStepState operator()(const TranscriptionState::Transcribing &) const { return TLOStepState::current; }
        TLOStepState operator()(const TranscriptionState::Done &) const { return TLOStepState::done; }
        TLOStepState operator()(const TranscriptionState::Failed &) const { return TLOStepState::failed; }
    };
    return std::visit(State{}, transcription.value);
}

// Retrying stays current: only NeedsAttention marks the sending step failed.
TLOStepState sendingStepState(const SubmissionState &submission)
{
    struct State {
        TLOStepState operator()(const SubmissionState::Waiting &) const { return TLOStepState::pending; }
        TLOStepState operator()(const SubmissionState::Sending &) const { return TLOStepState::current; }
        TLOStepState operator()(const SubmissionState::Sent &) const { return TLOStepState::done; }
        TLOStepState operator()(const SubmissionState::Retrying &) const { return TLOStepState::current; }
        TLOStepState operator()(const SubmissionState::NeedsAttention &) const { return TLOStepState::failed; }
    };
    return std::visit(State{}, submission.value);
}

QString ignoredMessage()
{
    return QStringLiteral("A última gravação foi marcada como “não é tavrine”. Se foi engano, arraste o "
                          "vídeo aqui embaixo.");
}

// The card's sentence, tone and optional button, before make() joins them with the steps.
struct Summary {
    QString message;
    TLOStatusTone tone;
    std::optional<TodayAction> action;
};

Summary summary(const Recording &recording, bool isOnline, const LocalDay &today)
{
    // Guidance comes first, so failed and needs-attention stages always get the attention tone and
    // the guidance button.
    if (auto attention = RecordingGuidance::attention(recording, today, GuidancePlace::today))
        return {std::move(attention->message), TLOStatusTone::attention, std::move(attention->action)};

    const RecordingStage stage = recording.stage();
    // Inside the Transcribing stage, only a running transcription says it is transcribing; any
    // other transcription state gets the preparing sentence.
    if (stage.is<RecordingStage::Transcribing>()) {
        if (recording.transcription.is<TranscriptionState::Transcribing>())
            return {QStringLiteral("Transcrevendo aqui mesmo. Pode continuar usando o computador."),
                    TLOStatusTone::working, std::nullopt};
        return {QStringLiteral("Preparando o áudio para transcrever…"), TLOStatusTone::working, std::nullopt};
    }
    if (stage.is<RecordingStage::AwaitingTitle>())
        return {QStringLiteral("Gravação encontrada. Qual é o título da tavrine?"), TLOStatusTone::working,
                TodayAction::AnswerTitle{recording.id}};
    if (stage.is<RecordingStage::Sending>()) {
        // Example: offline with a stored reason other than offline, the sentence is the offline
        // text, which also makes showsOfflineBanner return false.
        if (const auto *retrying = recording.submission.as<SubmissionState::Retrying>()) {
            // While offline the stored reason may be stale; the user needs to know the
            // connection is what is missing.
            return {tavrine::message(isOnline ? retrying->reason : RetryReason::offline), TLOStatusTone::working,
                    std::nullopt};
        }
        return {QStringLiteral("Enviando a transcrição…"), TLOStatusTone::working, std::nullopt};
    }
    if (const auto *sent = stage.as<RecordingStage::Sent>()) {
        // The existing result gets its own success sentence; every other result gets the default
        // sentence.
        if (sent->result == SubmissionResult::existing)
            return {QStringLiteral("Recebido pelo servidor ✅ Esta capa já tinha sido feita; nada será gerado de novo."),
                    TLOStatusTone::success, std::nullopt};
        return {QStringLiteral("Recebido pelo servidor ✅ As capas chegam no grupo em alguns minutos; se algo "
                               "falhar, o aviso também aparece no grupo."),
                TLOStatusTone::success, std::nullopt};
    }
    // failed and needsAttention were answered by the guidance: what is left is ignored.
    return {ignoredMessage(), TLOStatusTone::neutral, std::nullopt};
}

} // namespace

TodayPresentation TodayPresentation::make(const std::optional<Recording> &latest, bool isOnline, const LocalDay &today)
{
    // First step current and the rest pending: the card is still waiting for a recording.
    constexpr StepStates waiting{TLOStepState::current, TLOStepState::pending, TLOStepState::pending,
                                 TLOStepState::pending, TLOStepState::pending, TLOStepState::pending};
    if (!latest)
        return {stepList(waiting), QStringLiteral("Assim que uma gravação terminar, ela aparece aqui."),
                TLOStatusTone::neutral, std::nullopt};
    const Recording &recording = *latest;
    // An ignored recording shows the waiting steps instead of its own progress, together with the
    // ignored sentence.
    if (recording.stage().is<RecordingStage::Ignored>())
        return {stepList(waiting), ignoredMessage(), TLOStatusTone::neutral, std::nullopt};

    const bool titlePending = recording.title.is<TitleState::Pending>();
    const bool sent = recording.submission.is<SubmissionState::Sent>();
    // The first two steps are done for any real recording; the last is done only once the
    // submission is Sent, so it turns done together with the sending step.
    QList<TLOStep> list = stepList({
        TLOStepState::done,
        TLOStepState::done,
        titlePending ? TLOStepState::current : TLOStepState::done,
        transcriptionStepState(recording.transcription),
        sendingStepState(recording.submission),
        sent ? TLOStepState::done : TLOStepState::pending,
    });

    if (titlePending)
        list[titleStep].title = QStringLiteral("Esperando o título");
    if (const auto *running = recording.transcription.as<TranscriptionState::Transcribing>()) {
        // A running transcription passes its fraction to the step for the bar and the spoken
        // percentage; Queued and Extracting have no fraction, so the step is renamed and set busy
        // instead.
        list[transcriptionStep].progress = running->progress;
    } else if (recording.transcription.is<TranscriptionState::Queued>() ||
               recording.transcription.is<TranscriptionState::Extracting>()) {
        list[transcriptionStep].title = QStringLiteral("Preparando o áudio");
        list[transcriptionStep].busy = true;
    }

    Summary s = summary(recording, isOnline, today);
    return {std::move(list), std::move(s.message), s.tone, std::move(s.action)};
}

bool TodayPresentation::showsOfflineBanner(bool isOnline, const TodayPresentation &card)
{
    // Example: offline, with the card already showing the offline retry text, gives false; offline
    // with "Enviando a transcrição…" gives true; online always gives false.
    return !isOnline && card.message != tavrine::message(RetryReason::offline);
}

} // namespace tavrine
