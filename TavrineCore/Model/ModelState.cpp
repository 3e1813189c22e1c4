/*
 * Supplies the Portuguese texts for model download failures, and the case names of ModelState
 * looked up by the variant's index.
 */
#include "Model/ModelState.h"

namespace tavrine {

QString message(ModelFailure failure)
{
    switch (failure) {
    case ModelFailure::insufficientDisk:
        return QStringLiteral("Espaço insuficiente: são necessários 2 GB livres.");
    case ModelFailure::checksumMismatch:
        return QStringLiteral("O download do modelo veio com defeito. Tente de novo.");
    case ModelFailure::network:
        return QStringLiteral("Sem conexão para baixar o modelo. Tente de novo.");
    }
    Q_UNREACHABLE();
    return {};
}

QString ModelState::kind() const
{
    // The variant index selects the name, so allKinds must list the cases in Value's declaration
    // order.
    return allKinds().at(qsizetype(value.index()));
}

QStringList ModelState::allKinds()
{
    static const QStringList kinds{
        QStringLiteral("notDownloaded"), QStringLiteral("downloading"), QStringLiteral("verifying"),
        QStringLiteral("ready"),         QStringLiteral("failed"),
    };
    // Ties the list's length to the variant's case count; the order itself is not checked.
    static_assert(std::variant_size_v<Value> == 5);
    return kinds;
}

} // namespace tavrine
