#pragma once

#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace tavrine {

// Where the keyboard focus goes when the interface changes under it. A view that replaces
// another hands the focus to its default button, else its first control, so the next Tab
// goes on from there and assistive technologies always have something focused. The focus
// ring comes along when the keyboard was the last thing used (a key pressed since the last
// click), as Tab would have drawn it; after a click the focus moves without a ring.
//
// It also tells real pointer moves from hover that comes of items moving under a pointer at
// rest (a list opening or scrolling beneath it, drawn a frame later): `pointerMoves` counts
// only the first kind.
class TLOFocus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int pointerMoves READ pointerMoves NOTIFY pointerMovesChanged)

public:
    explicit TLOFocus(QObject *parent = nullptr);
    ~TLOFocus() override;

    // A key was pressed since the last pointer press.
    [[nodiscard]] static bool keyboardInUse();
    // A count that grows each time the pointer moves to another place on the screen or turns
    // its wheel: a list that the keyboard steers compares it with its value at the last key,
    // and lets the pointer take the highlight only once it differs.
    [[nodiscard]] static int pointerMoves();

    // Return or Enter (of the keypad too) with no other modifier: with Space, the keys that
    // press the button that has the keyboard focus.
    Q_INVOKABLE [[nodiscard]] static bool pressesButton(int key, int modifiers);
    // Gives `item` the active focus, with the ring when the keyboard is in use.
    Q_INVOKABLE static void give(QQuickItem *item);
    // Gives the focus to `view`'s default button (a visible, enabled item under it whose
    // `isDefault` is true), else to the first item under it that Tab reaches. False, and no
    // change, when it has neither.
    Q_INVOKABLE static bool handOver(QQuickItem *view);
    // The button pressed last, by any means (pointer, keys, assistive technology): where the
    // focus goes back to when a sheet it opened closes, if nothing had the focus before.
    Q_INVOKABLE static void notePress(QQuickItem *button);
    Q_INVOKABLE [[nodiscard]] static QQuickItem *lastPressed();
    // Nothing in `window` that Tab reaches has the focus (it is on no item, on the window's
    // root, or on an item gone or hidden).
    Q_INVOKABLE [[nodiscard]] static bool isLost(QQuickWindow *window);

signals:
    void pointerMovesChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void notePointerAt(QPointF place);

    // What this instance last announced: every QML engine has its own, and each announces
    // a move once, whichever filter counted it.
    int m_announcedMoves = 0;
};

} // namespace tavrine
