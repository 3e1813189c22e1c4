/*
 * Keeps the title-prompt window's current TitlePromptModel in step with the engine and the router.
 * Every relevant signal schedules a single queued refresh(), which replaces the model only when
 * the recording to show changes. confirm() and notTavrine() act on the current model at most once.
 * done() then marks it finished, clears the router target and dismisses the window when no
 * recording still waits.
 */
#include "TitlePrompt/TitlePromptWindowModel.h"

#include "Context/WindowOpener.h"
#include "Engine/TavrineEngine.h"
#include "Presentation/TitlePromptRouter.h"

namespace tavrine {

TitlePromptWindowModel::~TitlePromptWindowModel() = default;

void TitlePromptWindowModel::connectContext(AppContext &context)
{
    TavrineEngine &engine = context.engine();
    for (auto signal : {&TavrineEngine::recordingsChanged, &TavrineEngine::todayChanged,
                        &TavrineEngine::settingsChanged, &TavrineEngine::modelChanged, &TavrineEngine::isOnlineChanged})
        connect(&engine, signal, this, &TitlePromptWindowModel::scheduleRefresh);
    connect(&context.router(), &TitlePromptRouter::targetChanged, this, &TitlePromptWindowModel::scheduleRefresh);
    connect(&context, &AppContext::dayChanged, this, &TitlePromptWindowModel::scheduleRefresh);
}

void TitlePromptWindowModel::confirm()
{
    // m_finished blocks a second click that arrives before the queued refresh has run.
    if (!context() || !m_model || m_finished)
        return;
    if (m_model->confirm(context()->engine(), context()->notifier()))
        done();
}

void TitlePromptWindowModel::notTavrine()
{
    if (!context() || !m_model || m_finished)
        return;
    m_model->notTavrine(context()->engine(), context()->notifier());
    done();
}

void TitlePromptWindowModel::done()
{
    if (!context())
        return;
    m_finished = true;
    // Scheduled before the target change, so that change's own signal finds a refresh already
    // pending.
    scheduleRefresh();
    context()->router().setTarget(std::nullopt);
    // The window stays open when another recording waits, and the queued refresh then shows it.
    if (!context()->engine().pendingTitle())
        context()->windows().dismissWindow(WindowId::titlePrompt);
}

void TitlePromptWindowModel::scheduleRefresh()
{
    // Coalesces any number of signals within one event-loop pass into a single refresh.
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    QMetaObject::invokeMethod(this, &TitlePromptWindowModel::refresh, Qt::QueuedConnection);
}

void TitlePromptWindowModel::refresh()
{
    m_refreshScheduled = false;
    // Reset even when the model is kept, so the same recording's form accepts commands again.
    m_finished = false;
    std::optional<Recording> shown;
    if (context())
        shown = TitlePromptRouter::recording(context()->engine(), context()->router().target());
    // Same recording as before: the existing model, with the typed title and any refusal, is kept.
    if (shown && m_model && m_model->recordingID() == shown->id)
        return;
    if (!shown && !m_model)
        return;

    TitlePromptModel *old = m_model;
    // context() is non-null here, because shown can only be set when it is.
    m_model = shown ? new TitlePromptModel(*shown, context()->engine().today(), this) : nullptr;
    emit modelChanged();
    // Later: the old form may still be reading it while it is taken down.
    if (old)
        old->deleteLater();
}

} // namespace tavrine
