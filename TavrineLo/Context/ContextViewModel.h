#pragma once

#include "Context/AppContext.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tavrine {

// The `context` property that every view model takes from QML (`context: root.context`), and
// the wiring that comes with it. Handing over another context drops every connection from the
// old context, its engine and its router to this object, then calls the subclass's hooks in
// this order: resetForContext() (also without a new context), connectContext() (only with
// one), contextChanged, refresh() (also without a context). A context that is destroyed
// leaves the property null; its connections go with it.
//
// Subclasses name it with its namespace (`public tavrine::ContextViewModel`): Qt 6.4's type
// registrar looks the base class up by the name as written, and without the namespace the
// QML tooling sees no `context` property on the subclass.
class ContextViewModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(tavrine::AppContext *context READ context WRITE setContext NOTIFY contextChanged)

public:
    using QObject::QObject;

    [[nodiscard]] AppContext *context() const { return m_context; }
    void setContext(AppContext *context);

signals:
    void contextChanged();

protected:
    // Drops what belonged to the old context.
    virtual void resetForContext() {}
    // Connects to the new context's signals and reads what is decided once per context.
    virtual void connectContext(AppContext &context) { Q_UNUSED(context) }
    // Recomputes what the view shows from the context.
    virtual void refresh() {}

private:
    QPointer<AppContext> m_context;
};

} // namespace tavrine
