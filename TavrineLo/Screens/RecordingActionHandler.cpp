#include "Screens/RecordingActionHandler.h"

#include "Context/WindowOpener.h"
#include "Engine/TavrineEngine.h"
#include "Presentation/TitlePromptRouter.h"

namespace tavrine {

QVariant RecordingActionHandler::pendingVariant() const
{
    return m_pending ? QVariant::fromValue(*m_pending) : QVariant();
}

void RecordingActionHandler::press(const QVariant &action)
{
    if (action.metaType() != QMetaType::fromType<TodayAction>())
        return;
    // QVariant::value() needs a default-constructible type; the metatype is checked above.
    press(*static_cast<const TodayAction *>(action.constData()));
}

void RecordingActionHandler::press(const TodayAction &action)
{
    setPending(action);
    // Cleared before performing, so a second press of the same action is a new change.
    const TodayAction toPerform = *m_pending;
    setPending(std::nullopt);
    perform(toPerform);
}

void RecordingActionHandler::setPending(const std::optional<TodayAction> &pending)
{
    if (pending == m_pending)
        return;
    m_pending = pending;
    emit pendingChanged();
}

void RecordingActionHandler::perform(const TodayAction &action)
{
    if (action.is<TodayAction::OpenHistory>()) {
        emit openHistoryRequested();
        return;
    }
    if (!context())
        return;
    AppContext &context = *this->context();
    if (const auto *answer = action.as<TodayAction::AnswerTitle>()) {
        Q_UNUSED(answer); // the prompt shows the oldest recording waiting, whichever was pressed
        context.router().setTarget(std::nullopt);
        context.openWindow(WindowId::titlePrompt);
    } else if (const auto *fix = action.as<TodayAction::FixTitle>()) {
        context.router().setTarget(fix->recording);
        context.openWindow(WindowId::titlePrompt);
    } else if (const auto *retry = action.as<TodayAction::Retry>()) {
        context.engine().retry(retry->recording);
    } else if (action.is<TodayAction::DownloadModel>()) {
        // Started and left to run: progress and outcome are published in the engine's model.
        (void)context.engine().downloadModel();
    }
}

} // namespace tavrine
