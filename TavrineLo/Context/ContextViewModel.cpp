#include "Context/ContextViewModel.h"

#include "Engine/TavrineEngine.h"
#include "Presentation/TitlePromptRouter.h"

namespace tavrine {

// Setting the same context again does nothing, so no hook runs twice.
void ContextViewModel::setContext(AppContext *context)
{
    if (context == m_context)
        return;
    if (m_context) {
        // Cuts only the connections made to this object; other receivers of the engine, the router
        // and the context keep theirs.
        disconnect(&m_context->engine(), nullptr, this, nullptr);
        disconnect(&m_context->router(), nullptr, this, nullptr);
        disconnect(m_context, nullptr, this, nullptr);
    }
    m_context = context;
    resetForContext();
    if (m_context)
        connectContext(*m_context);
    emit contextChanged();
    // Runs last, so the view recomputes from the new context, or clears itself when the context is
    // null.
    refresh();
}

} // namespace tavrine
