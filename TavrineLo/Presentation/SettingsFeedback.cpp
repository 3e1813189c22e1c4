/*
 * Compares the requested launch-at-login switch with the setting read afterwards, and words only
 * the case where on was refused.
 */
#include "Presentation/SettingsFeedback.h"

namespace tavrine::SettingsFeedback {

std::optional<QString> launchAtLogin(bool requested, bool actual)
{
    if (requested && !actual)
        return QStringLiteral("O sistema não deixou abrir o Tavrine Lo sozinho. Confira os "
                              "aplicativos de início de sessão nas configurações do sistema.");
    return std::nullopt;
}

} // namespace tavrine::SettingsFeedback
