/*
 * Holds the optional recording the title prompt targets, notifies QML when it changes, and decides
 * against the engine which recording the prompt shows.
 */
#include "Presentation/TitlePromptRouter.h"

#include "Engine/TavrineEngine.h"

namespace tavrine {

TitlePromptRouter::TitlePromptRouter(QObject *parent) : QObject(parent) {}

void TitlePromptRouter::setTarget(const std::optional<QUuid> &target)
{
    if (target == m_target)
        return;
    m_target = target;
    emit targetChanged();
}

QString TitlePromptRouter::targetText() const
{
    return m_target ? m_target->toString(QUuid::WithoutBraces) : QString();
}

std::optional<Recording> TitlePromptRouter::recording(const TavrineEngine &engine, const std::optional<QUuid> &target)
{
    // A target that no longer asks for fixTitle, or that the engine no longer returns, falls back
    // to the next recording waiting for its title.
    if (target && engine.suggestedAction(*target) == SuggestedAction::fixTitle) {
        if (std::optional<Recording> corrected = engine.recording(*target))
            return corrected;
    }
    return engine.pendingTitle();
}

} // namespace tavrine
