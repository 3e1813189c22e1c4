/*
 * Drives the title prompt from engine state. start() subscribes observe() to the engine's change
 * signals and runs once. observe() reruns only when the oldest pending recording's id differs from
 * the one last seen. run() opens the prompt window and then, outside UI test runs, posts the
 * notification.
 */
#include "TitlePrompt/TitlePromptCoordinator.h"

#include "Context/AppContext.h"
#include "Context/TitleNotifying.h"
#include "Context/WindowOpener.h"
#include "Engine/TavrineEngine.h"

namespace tavrine {

namespace {

// Reduces the pending recording to its id, so changes to that same recording's other fields do not
// count as a new prompt.
std::optional<QUuid> pendingTitleID(const TavrineEngine &engine)
{
    if (const std::optional<Recording> pending = engine.pendingTitle())
        return pending->id;
    return std::nullopt;
}

} // namespace

TitlePromptCoordinator::TitlePromptCoordinator(AppContext &context, QObject *parent)
    : QObject(parent), m_context(context)
{
}

TitlePromptCoordinator::~TitlePromptCoordinator() = default;

void TitlePromptCoordinator::start()
{
    if (m_started)
        return;
    m_started = true;
    TavrineEngine &engine = m_context.engine();
    // The waiting recording is computed from the published state, so any of its signals may
    // change it.
    for (auto signal : {&TavrineEngine::recordingsChanged, &TavrineEngine::todayChanged,
                        &TavrineEngine::settingsChanged, &TavrineEngine::modelChanged, &TavrineEngine::isOnlineChanged})
        connect(&engine, signal, this, &TitlePromptCoordinator::observe);
    // Set before run(), so a later signal that leaves the same recording waiting does nothing.
    m_observed = pendingTitleID(engine);
    run();
}

void TitlePromptCoordinator::observe()
{
    const std::optional<QUuid> id = pendingTitleID(m_context.engine());
    // For example, two recordingsChanged in a row with the same waiting id do nothing. A change to
    // no waiting recording only stores the absence, and run() returns early.
    if (id == m_observed)
        return;
    m_observed = id;
    run();
}

void TitlePromptCoordinator::run()
{
    if (!m_observed)
        return;
    // Read again because the notification needs the whole recording, not just its id.
    const std::optional<Recording> pending = m_context.engine().pendingTitle();
    if (!pending)
        return;
    // The window first: the notification only points at it.
    m_context.windows().openWindow(WindowId::titlePrompt);
    if (!m_context.isUITestRun())
        m_context.notifier().notify(*pending);
}

} // namespace tavrine
