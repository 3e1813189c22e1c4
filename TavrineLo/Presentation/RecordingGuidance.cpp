/*
 * Decides what a screen says and offers for a recording that needs the user. attention() reads the
 * stage: a failed transcription takes message(), a submission needing attention takes its reason's
 * text, and both get their button from action(). action() tries the core's suggested action first,
 * then retry, then the history fallback for refused submissions whose transcript is done.
 */
#include "Presentation/RecordingGuidance.h"

namespace tavrine::RecordingGuidance {

namespace {

// For a refused submission that nothing else handles: where to look, unless the transcript
// itself is too short, which only a new recording can fix.
std::optional<TodayAction> attentionFallback(const AttentionReason &reason)
{
    // A too-short transcript can come as its own reason or as a server rejection with the error
    // "transcript_too_short"; both give no button.
    if (reason.is<AttentionReason::TranscriptTooShort>())
        return std::nullopt;
    if (const auto *rejected = reason.as<AttentionReason::Rejected>()) {
        if (rejected->rejection.error == QStringLiteral("transcript_too_short"))
            return std::nullopt;
    }
    return TodayAction::OpenHistory{};
}

} // namespace

QString message(TranscriptionFailure failure, GuidancePlace place)
{
    switch (failure) {
    case TranscriptionFailure::noAudio:
        return tavrine::message(failure) + QStringLiteral(" Confira se o microfone estava ligado no OBS.");
    case TranscriptionFailure::tooShort:
        return tavrine::message(failure) + QStringLiteral(" Se foi engano, arraste o vídeo certo ") + dropHint(place) +
               u'.';
    case TranscriptionFailure::unreadable:
        return tavrine::message(failure) + QStringLiteral(" Se tiver outra cópia do vídeo, arraste-a ") +
               dropHint(place) + u'.';
    case TranscriptionFailure::modelUnavailable:
        return QStringLiteral("O reconhecimento de voz não está pronto. Use o botão abaixo para baixá-lo de novo.");
    case TranscriptionFailure::engineError:
        return tavrine::message(failure);
    }
    Q_UNREACHABLE();
    return {};
}

std::optional<TodayAction> action(const Recording &recording, const LocalDay &today)
{
    // The suggested action wins over retry: a recording whose suggestion is downloadModel gets
    // that button even when its stage is retryable.
    switch (recording.suggestedAction(today)) {
    case SuggestedAction::fixTitle:
        return TodayAction::FixTitle{recording.id};
    case SuggestedAction::downloadModel:
        return TodayAction::DownloadModel{};
    case SuggestedAction::noAction:
        break;
    }
    const RecordingStage stage = recording.stage();
    if (stage.isRetryable())
        return TodayAction::Retry{recording.id};
    // The history fallback applies only when the transcription is Done; a needs-attention
    // recording without a finished transcript gets no button.
    if (const auto *attention = stage.as<RecordingStage::NeedsAttention>()) {
        if (recording.transcription.is<TranscriptionState::Done>())
            return attentionFallback(attention->reason);
    }
    return std::nullopt;
}

std::optional<Attention> attention(const Recording &recording, const LocalDay &today, GuidancePlace place)
{
    const RecordingStage stage = recording.stage();
    if (const auto *failed = stage.as<RecordingStage::Failed>())
        return Attention{message(failed->failure, place), action(recording, today)};
    if (const auto *needs = stage.as<RecordingStage::NeedsAttention>())
        return Attention{needs->reason.message(), action(recording, today)};
    return std::nullopt;
}

} // namespace tavrine::RecordingGuidance
