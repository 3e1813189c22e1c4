/*
 * Gives each action case its button text; since std::visit needs an overload for every
 * alternative, a new case in the variant fails to compile until it gets a title here.
 */
#include "Presentation/TodayAction.h"

namespace tavrine {

QString TodayAction::buttonTitle() const
{
    struct Title {
        QString operator()(const AnswerTitle &) const { return QStringLiteral("Informar título"); }
        QString operator()(const FixTitle &) const { return QStringLiteral("Corrigir título"); }
        QString operator()(const Retry &) const { return QStringLiteral("Tentar de novo"); }
        QString operator()(const DownloadModel &) const { return QStringLiteral("Baixar o reconhecimento de voz"); }
        QString operator()(const OpenHistory &) const { return QStringLiteral("Ver no Histórico"); }
    };
    return std::visit(Title{}, value);
}

} // namespace tavrine
