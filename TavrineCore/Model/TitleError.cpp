/*
 * Maps each title error to the Portuguese text shown to the user; every enumerator has its own
 * case and there is no default.
 */
#include "Model/TitleError.h"

namespace tavrine {

QString message(TitleError error)
{
    switch (error) {
    case TitleError::empty:
        return QStringLiteral("Digite o título da tavrine.");
    case TitleError::invalidCharacters:
        return QStringLiteral("O título tem caracteres invisíveis ou inválidos. Digite-o de novo.");
    case TitleError::tooLong:
        return QStringLiteral("O título está longo demais.");
    case TitleError::dayOutOfRange:
        return QStringLiteral("Escolha uma data entre hoje e 7 dias atrás.");
    case TitleError::unknownRecording:
        return QStringLiteral("Esta gravação não está mais na lista.");
    case TitleError::notEditable:
        return QStringLiteral("Esta gravação não precisa de correção no título nem na data.");
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer; the
    // empty return after it still gives that path a value.
    Q_UNREACHABLE();
    return {};
}

} // namespace tavrine
