#include "TitlePrompt/TitlePromptWindowModel.h"

#include "Components/WindowOpener.h"
#include "Engine/TavrineEngine.h"
#include "Presentation/TitlePromptRouter.h"

namespace tavrine {

TitlePromptWindowModel::~TitlePromptWindowModel() = default;

void TitlePromptWindowModel::setContext(AppContext *context)
{
    if (context == m_context)
        return;
    if (m_context) {
        disconnect(&m_context->engine(), nullptr, this, nullptr);
        disconnect(&m_context->router(), nullptr, this, nullptr);
        disconnect(m_context, &AppContext::dayChanged, this, nullptr);
    }
    m_context = context;
    emit contextChanged();
    if (m_context) {
        TavrineEngine &engine = m_context->engine();
        for (auto signal : {&TavrineEngine::recordingsChanged, &TavrineEngine::todayChanged,
                            &TavrineEngine::settingsChanged, &TavrineEngine::modelChanged,
                            &TavrineEngine::isOnlineChanged})
            connect(&engine, signal, this, &TitlePromptWindowModel::scheduleRefresh);
        connect(&m_context->router(), &TitlePromptRouter::targetChanged, this,
                &TitlePromptWindowModel::scheduleRefresh);
        connect(m_context, &AppContext::dayChanged, this, &TitlePromptWindowModel::scheduleRefresh);
    }
    // At once: the window's first frame shows the form.
    refresh();
}

void TitlePromptWindowModel::confirm()
{
    if (!m_context || !m_model || m_finished)
        return;
    if (m_model->confirm(m_context->engine(), m_context->notifier()))
        done();
}

void TitlePromptWindowModel::notTavrine()
{
    if (!m_context || !m_model || m_finished)
        return;
    m_model->notTavrine(m_context->engine(), m_context->notifier());
    done();
}

void TitlePromptWindowModel::done()
{
    if (!m_context)
        return;
    m_finished = true;
    scheduleRefresh();
    m_context->router().setTarget(std::nullopt);
    if (!m_context->engine().pendingTitle())
        m_context->windows().dismissWindow(WindowId::titlePrompt);
}

void TitlePromptWindowModel::scheduleRefresh()
{
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    QMetaObject::invokeMethod(this, &TitlePromptWindowModel::refresh, Qt::QueuedConnection);
}

void TitlePromptWindowModel::refresh()
{
    m_refreshScheduled = false;
    m_finished = false;
    std::optional<Recording> shown;
    if (m_context)
        shown = TitlePromptRouter::recording(m_context->engine(), m_context->router().target());
    if (shown && m_model && m_model->recordingID() == shown->id)
        return;
    if (!shown && !m_model)
        return;

    TitlePromptModel *old = m_model;
    m_model = shown ? new TitlePromptModel(*shown, m_context->engine().today(), this) : nullptr;
    emit modelChanged();
    // Later: the old form may still be reading it while it is taken down.
    if (old)
        old->deleteLater();
}

} // namespace tavrine
