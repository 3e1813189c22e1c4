/*
 * Maps each import error to the Portuguese sentence the user sees.
 */
#include "Model/ImportError.h"

namespace tavrine {

QString message(ImportError error)
{
    switch (error) {
    case ImportError::unsupportedFormat:
        return QStringLiteral("Este tipo de arquivo não é aceito. Use um vídeo ou áudio.");
    case ImportError::unreadable:
        return QStringLiteral("Não conseguimos abrir este arquivo.");
    }
    // Reached only for a value outside the enumeration's cases.
    Q_UNREACHABLE();
    return {};
}

} // namespace tavrine
