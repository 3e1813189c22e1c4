/*
 * Supplies the spoken text for each step state and builds a step's accessibility label from its
 * title, state and percentage.
 */
#include "TLOStep.h"

#include "PercentText.h"

#include <QStringList>

namespace tavrine {

QString spokenText(TLOStepState state)
{
    switch (state) {
    case TLOStepState::done:
        return QStringLiteral("concluído");
    case TLOStepState::current:
        return QStringLiteral("em andamento");
    case TLOStepState::pending:
        return QStringLiteral("aguardando");
    case TLOStepState::failed:
        return QStringLiteral("precisa de atenção");
    }
    return {};
}

QString TLOStep::accessibilityLabel() const
{
    QStringList parts{title, spokenText(state)};
    // Progress is spoken only for the current step; a fraction that is unknown or NaN leaves just
    // the title and state.
    if (state == TLOStepState::current) {
        if (const auto percent = percentText(progress))
            parts << *percent;
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace tavrine
