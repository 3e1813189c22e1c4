/*
 * Turns one recording into the fields of a history row: day label, title, file name, a status text
 * with its tone, whether the transcript can be opened, and an optional explanation with an action.
 * The status comes from visiting the recording's stage. The explanation and action come from
 * RecordingGuidance, asked for the history place.
 */
#include "Presentation/HistoryRowPresentation.h"

#include "Presentation/DayFormatter.h"
#include "Presentation/RecordingDescription.h"
#include "Presentation/RecordingGuidance.h"

#include <QStringList>

namespace tavrine {

namespace {

// Pairs the text with its tone, so each stage case returns both at once.
struct Status {
    QString text;
    TLOStatusTone tone;
};

// The row looks only at the stored retry reason, never at the engine's online flag.
Status status(const Recording &recording)
{
    const RecordingStage stage = recording.stage();
    // One call operator per stage alternative; std::visit needs each alternative handled, so
    // adding a stage breaks compilation here until it gets a status.
    struct ByStage {
        const Recording &recording;
        Status operator()(const RecordingStage::Transcribing &) const
        {
            return {QStringLiteral("Transcrevendo"), TLOStatusTone::working};
        }
        Status operator()(const RecordingStage::AwaitingTitle &) const
        {
            return {QStringLiteral("Aguardando título"), TLOStatusTone::working};
        }
        Status operator()(const RecordingStage::Sending &) const
        {
            // Only a Retrying submission carries a reason; any other submission state during
            // sending reads "Enviando".
            if (const auto *retrying = recording.submission.as<SubmissionState::Retrying>()) {
                switch (retrying->reason) {
                case RetryReason::offline:
                    return {QStringLiteral("Aguardando conexão"), TLOStatusTone::working};
                case RetryReason::serverUnavailable:
                    return {QStringLiteral("Servidor indisponível"), TLOStatusTone::working};
                }
            }
            return {QStringLiteral("Enviando"), TLOStatusTone::working};
        }
        Status operator()(const RecordingStage::Sent &sent) const
        {
            // The existing result gets its own wording; every other result reads as received.
            if (sent.result == SubmissionResult::existing)
                return {QStringLiteral("Capa já existia"), TLOStatusTone::success};
            return {QStringLiteral("Recebido"), TLOStatusTone::success};
        }
        Status operator()(const RecordingStage::NeedsAttention &) const
        {
            return {QStringLiteral("Precisa de atenção"), TLOStatusTone::attention};
        }
        Status operator()(const RecordingStage::Failed &) const
        {
            return {QStringLiteral("Não transcrita"), TLOStatusTone::attention};
        }
        Status operator()(const RecordingStage::Ignored &) const
        {
            return {QStringLiteral("Não é tavrine"), TLOStatusTone::neutral};
        }
    };
    return std::visit(ByStage{recording}, stage.value);
}

} // namespace

// The title falls back to when the recording was made only if no title was provided.
// canOpenTranscript is true only once transcription reached Done.
HistoryRowPresentation::HistoryRowPresentation(const Recording &recording, const LocalDay &today)
    : id(recording.id), dayText(DayFormatter::label(recording.day, today)),
      title(recording.providedTitle().value_or(RecordingDescription::when(recording, today))),
      subtitle(recording.fileName()), canOpenTranscript(recording.transcription.is<TranscriptionState::Done>())
{
    // With no guidance, detail and action both stay empty.
    if (auto guidance = RecordingGuidance::attention(recording, today, GuidancePlace::history)) {
        detail = std::move(guidance->message);
        // The row already is in the history: "see it in the history" would lead nowhere.
        if (guidance->action && !guidance->action->is<TodayAction::OpenHistory>())
            action = std::move(guidance->action);
    }
    Status s = status(recording);
    statusText = std::move(s.text);
    tone = s.tone;
}

QString HistoryRowPresentation::accessibilityLabel() const
{
    // Example: a row from yesterday that was received yields "Ontem, <title>, Recebido"; a detail,
    // when present, becomes a fourth part.
    QStringList parts{dayText, title, statusText};
    if (detail)
        parts.append(*detail);
    return parts.join(QStringLiteral(", "));
}

} // namespace tavrine
