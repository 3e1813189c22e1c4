#pragma once

#include "Context/ContextViewModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tavrine {

// What the main window's root shows: the welcome flow or the main view. Decided from the
// engine once, when the context is handed over (the window's content is built afresh at each
// opening); afterwards only the end of the welcome flow changes it, never the engine's state.
class RootViewModel : public tavrine::ContextViewModel {
    Q_OBJECT
    QML_ELEMENT
    // A RootRoute value (RootRoute.Welcome or RootRoute.Main).
    Q_PROPERTY(int route READ route NOTIFY routeChanged)

public:
    using ContextViewModel::ContextViewModel;

    [[nodiscard]] int route() const { return m_route; }

    // The welcome flow ended: the main view from now on.
    Q_INVOKABLE void finishWelcome();

signals:
    void routeChanged();

private:
    void refresh() override;
    void setRoute(int route);

    int m_route = 0;
};

} // namespace tavrine
