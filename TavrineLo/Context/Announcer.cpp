#include "Context/Announcer.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QWindow>

namespace tavrine {

Q_LOGGING_CATEGORY(lcAnnouncer, "tavrine.announcer")

void AccessibleAnnouncer::announce(const QString &text)
{
    qCDebug(lcAnnouncer, "announce: %s", qPrintable(text));
    if (!QAccessible::isActive())
        return;
    QObject *focus = QGuiApplication::focusObject();
    if (!focus)
        return;
    // Qt 6.4 cannot attach the text to an event; an alert on the focused element makes screen
    // readers re-read it, next to which every announcing view shows the text.
    QAccessibleEvent alert(focus, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

} // namespace tavrine
