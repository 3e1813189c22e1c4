/*
 * Maps each engine status to the menu-bar item's text and icon name, with one switch per function
 * over the same three statuses.
 */
#include "Presentation/MenuBarPresentation.h"

namespace tavrine::MenuBarPresentation {

QString label(EngineStatus status)
{
    switch (status) {
    case EngineStatus::idle:
        return QStringLiteral("Tavrine Lo: tudo em dia");
    case EngineStatus::working:
        return QStringLiteral("Tavrine Lo: trabalhando");
    case EngineStatus::attention:
        return QStringLiteral("Tavrine Lo: precisa de atenção");
    }
    // A value outside the enum falls out of the switch; Q_UNREACHABLE marks that as impossible,
    // and the empty return gives the function a return on every path.
    Q_UNREACHABLE();
    return {};
}

QLatin1String symbol(EngineStatus status)
{
    switch (status) {
    case EngineStatus::idle:
        return QLatin1String("mic");
    case EngineStatus::working:
        return QLatin1String("waveform");
    case EngineStatus::attention:
        return QLatin1String("exclamationmark.circle.fill");
    }
    Q_UNREACHABLE();
    return {};
}

} // namespace tavrine::MenuBarPresentation
