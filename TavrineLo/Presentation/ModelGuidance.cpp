/*
 * Builds the text shown when the speech-model download failed: the disk case adds advice to the
 * core's own message for the failure, while checksum and network failures get full sentences of
 * their own.
 */
#include "Presentation/ModelGuidance.h"

namespace tavrine::ModelGuidance {

QString message(ModelFailure failure)
{
    switch (failure) {
    case ModelFailure::insufficientDisk:
        return tavrine::message(failure) +
               QStringLiteral(" Apague arquivos grandes, como gravações antigas, e tente de novo.");
    case ModelFailure::checksumMismatch:
        return QStringLiteral("O download do reconhecimento de voz veio com defeito. Tente de novo.");
    case ModelFailure::network:
        return QStringLiteral("Sem internet para baixar o reconhecimento de voz. Confira a conexão e tente de novo.");
    }
    Q_UNREACHABLE();
    return {};
}

} // namespace tavrine::ModelGuidance
