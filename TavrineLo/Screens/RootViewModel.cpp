/*
 * Keeps the root route as an int: set from rootRoute(engine) in refresh, forced to main by
 * finishWelcome. setRoute signals only on a real change.
 */
#include "Screens/RootViewModel.h"

#include "Context/AppContext.h"
#include "Presentation/RootRoute.h"

namespace tavrine {

void RootViewModel::refresh()
{
    if (context())
        setRoute(static_cast<int>(rootRoute(context()->engine())));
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
