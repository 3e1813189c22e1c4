#include "TLOFocus.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWheelEvent>

namespace tavrine {

namespace {

// One flag for the process: the keyboard and the pointer are the user's, not a window's.
bool g_keyboardInUse = false;
QPointer<QQuickItem> g_lastPressed;
int g_pointerMoves = 0;
QPointF g_pointerAt;

QQuickItem *defaultButtonUnder(QQuickItem *item)
{
    for (QQuickItem *child : item->childItems()) {
        if (!child->isVisible() || !child->isEnabled())
            continue;
        if (child->property("isDefault").toBool())
            return child;
        if (QQuickItem *found = defaultButtonUnder(child))
            return found;
    }
    return nullptr;
}

} // namespace

TLOFocus::TLOFocus(QObject *parent) : QObject(parent)
{
    if (qApp)
        qApp->installEventFilter(this);
}

TLOFocus::~TLOFocus()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool TLOFocus::keyboardInUse()
{
    return g_keyboardInUse;
}

int TLOFocus::pointerMoves()
{
    return g_pointerMoves;
}

bool TLOFocus::pressesButton(int key, int modifiers)
{
    return (key == Qt::Key_Return || key == Qt::Key_Enter) && (modifiers & ~Qt::KeypadModifier) == 0;
}

void TLOFocus::give(QQuickItem *item)
{
    if (item)
        item->forceActiveFocus(g_keyboardInUse ? Qt::TabFocusReason : Qt::OtherFocusReason);
}

bool TLOFocus::handOver(QQuickItem *view)
{
    if (!view || !view->isVisible())
        return false;
    QQuickItem *target = defaultButtonUnder(view);
    if (!target) {
        QQuickItem *next = view->nextItemInFocusChain(true);
        if (next && next != view && view->isAncestorOf(next))
            target = next;
    }
    if (!target)
        return false;
    give(target);
    return true;
}

void TLOFocus::notePress(QQuickItem *button)
{
    g_lastPressed = button;
}

QQuickItem *TLOFocus::lastPressed()
{
    return g_lastPressed;
}

bool TLOFocus::isLost(QQuickWindow *window)
{
    if (!window)
        return true;
    QQuickItem *focused = window->activeFocusItem();
    return !focused || focused == window->contentItem() || !focused->isVisible() || !focused->activeFocusOnTab();
}

void TLOFocus::notePointerAt(QPointF place)
{
    if (place != g_pointerAt) {
        g_pointerAt = place;
        ++g_pointerMoves;
    }
    if (m_announcedMoves != g_pointerMoves) {
        m_announcedMoves = g_pointerMoves;
        emit pointerMovesChanged();
    }
}

bool TLOFocus::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    // A key a shortcut takes (Escape closing a sheet, say) never arrives as a key press.
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        g_keyboardInUse = true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        g_keyboardInUse = false;
        notePointerAt(static_cast<QMouseEvent *>(event)->globalPosition());
        break;
    // Windows see mouse events only from the pointer itself; items moving under a pointer at
    // rest get hover events instead. One event reaches the window and then, at the same
    // place, the item it is given to.
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        notePointerAt(static_cast<QMouseEvent *>(event)->globalPosition());
        break;
    // A turned wheel scrolls what lies under the pointer: the hand is on the mouse again.
    case QEvent::Wheel:
        if (watched->isWindowType())
            ++g_pointerMoves;
        notePointerAt(static_cast<QWheelEvent *>(event)->globalPosition());
        break;
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        g_keyboardInUse = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tavrine
