import QtQuick
import QtQuick.Templates as T
import Tavrine.Theme

// A vertical scroll view: its content takes the view's width and scrolls when taller, with a
// thin dark scroll bar at the trailing edge while there is something to scroll. The content
// is the view's child (one item, whose height says how tall the content is).
Flickable {
    id: root

    default property alias content: body.data
    // Room kept free at the trailing edge for the scroll bar; 0 lets the content run under it.
    property real scrollBarGutter: 0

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
