#pragma once

#include "Components/AppContext.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tavrine {

// What the main window's root shows: the welcome flow or the main view. Decided from the
// engine once, when the context is handed over (the window's content is built afresh at each
// opening); afterwards only the end of the welcome flow changes it, never the engine's state.
class RootViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tavrine::AppContext *context READ context WRITE setContext NOTIFY contextChanged)
    // A RootRoute value (RootRoute.Welcome or RootRoute.Main).
    Q_PROPERTY(int route READ route NOTIFY routeChanged)

public:
    using QObject::QObject;

    [[nodiscard]] AppContext *context() const { return m_context; }
    void setContext(AppContext *context);
    [[nodiscard]] int route() const { return m_route; }

    // The welcome flow ended: the main view from now on.
    Q_INVOKABLE void finishWelcome();

signals:
    void contextChanged();
    void routeChanged();

private:
    void setRoute(int route);

    QPointer<AppContext> m_context;
    int m_route = 0;
};

} // namespace tavrine
