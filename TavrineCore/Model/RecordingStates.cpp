/*
 * Gives each transcription failure, server result and retry reason its Portuguese user-facing
 * message. It also maps transcription failures to the action and retry choice that RecordingStage
 * reports for its failed stage.
 */
#include "Model/RecordingStates.h"

namespace tavrine {

QString message(TranscriptionFailure failure)
{
    // There is no default case, so an enumerator missing here draws the compiler's switch warning.
    // Q_UNREACHABLE covers values outside the enumeration, and the return after it gives that path
    // a value.
    switch (failure) {
    case TranscriptionFailure::noAudio:
        return QStringLiteral("Não encontramos áudio nesta gravação.");
    case TranscriptionFailure::tooShort:
        return QStringLiteral("A gravação tem menos de 1 minuto de áudio.");
    case TranscriptionFailure::unreadable:
        return QStringLiteral("Não conseguimos abrir esta gravação. O arquivo pode estar danificado.");
    case TranscriptionFailure::modelUnavailable:
        return QStringLiteral("O modelo de transcrição não está pronto. Baixe-o de novo nos Ajustes.");
    case TranscriptionFailure::engineError:
        return QStringLiteral("A transcrição falhou. Tente de novo.");
    }
    Q_UNREACHABLE();
    return {};
}

SuggestedAction suggestedAction(TranscriptionFailure failure)
{
    // Only a missing or unloadable model has a remedy the user can start; every other failure gets
    // noAction.
    return failure == TranscriptionFailure::modelUnavailable ? SuggestedAction::downloadModel : SuggestedAction::noAction;
}

bool isRetryable(TranscriptionFailure failure)
{
    // modelUnavailable is not retryable here; its remedy is the downloadModel action instead.
    return failure == TranscriptionFailure::unreadable || failure == TranscriptionFailure::engineError;
}

QString message(SubmissionResult result)
{
    switch (result) {
    case SubmissionResult::new_:
        // new_ and attached both confirm receipt and say the covers follow. existing says nothing
        // was produced again. duplicateSubmission shows only the receipt line.
        return QStringLiteral("Recebido pelo servidor \u2705 As capas chegam no grupo em alguns minutos; "
                              "se algo falhar, o aviso também aparece no grupo.");
    case SubmissionResult::attached:
        return QStringLiteral("Recebido pelo servidor \u2705 A transcrição foi juntada ao pedido feito no "
                              "grupo; as capas chegam em alguns minutos.");
    case SubmissionResult::existing:
        return QStringLiteral("Essa tavrine já tinha sido recebida. Nada foi gerado de novo.");
    case SubmissionResult::duplicateSubmission:
        return QStringLiteral("Recebido pelo servidor \u2705");
    }
    Q_UNREACHABLE();
    return {};
}

QString message(RetryReason reason)
{
    switch (reason) {
    case RetryReason::offline:
        return QStringLiteral("Sem internet. Vamos enviar assim que a conexão voltar.");
    case RetryReason::serverUnavailable:
        return QStringLiteral("O servidor não respondeu. Vamos tentar de novo em instantes.");
    }
    Q_UNREACHABLE();
    return {};
}

} // namespace tavrine
