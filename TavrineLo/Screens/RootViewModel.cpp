#include "Screens/RootViewModel.h"

#include "Components/AppContext.h"
#include "Presentation/RootRoute.h"

namespace tavrine {

void RootViewModel::setContext(AppContext *context)
{
    if (context == m_context)
        return;
    m_context = context;
    emit contextChanged();
    if (m_context)
        setRoute(static_cast<int>(rootRoute(m_context->engine())));
}

void RootViewModel::finishWelcome()
{
    setRoute(static_cast<int>(RootRoute::main));
}

void RootViewModel::setRoute(int route)
{
    if (route == m_route)
        return;
    m_route = route;
    emit routeChanged();
}

} // namespace tavrine
