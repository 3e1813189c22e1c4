import QtQuick
import QtQuick.Templates as T
import Tavrine.Theme

// A vertical scroll view: its content takes the view's width and scrolls when taller, with a
// thin dark scroll bar at the trailing edge while there is something to scroll. The content
// is the view's child (one item, whose height says how tall the content is).
//
// The control in the content that takes the keyboard focus is scrolled into view, with room
// for its ring, whichever way the focus came (Tab, Shift+Tab, a view handing it over), so the
// keyboard never works out of sight. A click needs none of it: the control is under the
// pointer.
Flickable {
    id: root

    default property alias content: body.data
    // Room kept free at the trailing edge for the scroll bar; 0 lets the content run under it.
    property real scrollBarGutter: 0
    // Room kept between a control brought into view and the view's edge.
    readonly property real focusMargin: 12

    // Scrolls the least that shows `item` (a descendant of the content) whole, margin
    // included. An item taller than the view that is partly shown stays where it is: moving
    // it would only trade one part of it for another.
    function reveal(item: Item) {
        const top = item.mapToItem(root.contentItem, 0, 0).y - focusMargin
        const bottom = top + item.height + 2 * focusMargin
        const viewTop = root.contentY
        const viewBottom = viewTop + root.height
        if (top >= viewTop && bottom <= viewBottom)
            return
        if (bottom - top > root.height && bottom > viewTop && top < viewBottom)
            return
        const wanted = top < viewTop ? top : bottom - root.height
        const last = root.originY + Math.max(0, root.contentHeight - root.height)
        root.contentY = Math.max(root.originY, Math.min(wanted, last))
    }

    Window.onActiveFocusItemChanged: {
        const item = root.Window.activeFocusItem
        const control = item as T.Control
        if (!item || (control && control.focusReason === Qt.MouseFocusReason))
            return
        for (let inside = item.parent; inside; inside = inside.parent) {
            if (inside === body) {
                root.reveal(item)
                return
            }
        }
    }

    contentWidth: width
    contentHeight: body.childrenRect.height
    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Item {
        id: body
        objectName: "scrollContent"
        width: root.width - root.scrollBarGutter
        height: childrenRect.height
    }

    T.ScrollBar.vertical: T.ScrollBar {
        id: scrollBar
        objectName: "scrollBar"
        // Placed here as well as by the attachment, which does not place it when the view
        // gets its size after the bar.
        parent: root
        x: root.width - width
        y: 0
        width: 10
        height: root.height
        policy: T.ScrollBar.AsNeeded
        padding: 2
        minimumSize: 0.08
        // With nothing to scroll the bar draws nothing, and assistive technologies skip it.
        Accessible.ignored: scrollBar.size >= 1
        contentItem: Rectangle {
            objectName: "scrollHandle"
            visible: scrollBar.size < 1
            implicitWidth: 6
            radius: width / 2
            color: scrollBar.pressed ? TLOColor.textMuted : TLOColor.controlBorder
            opacity: scrollBar.active || scrollBar.hovered ? 1 : 0.75
        }
        background: Rectangle {
            implicitWidth: 10
            color: "transparent"
        }
    }
}
