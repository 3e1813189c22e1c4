import QtQuick
import QtQuick.Templates as T
import Tavrine.Theme
import Tavrine.Components

// The theme gallery: the design system at work on one static, scrolling screen. Holds no
// state and reads no engine.
Rectangle {
    id: root

    color: TLOColor.bg
    implicitWidth: 720
    implicitHeight: 900

    Flickable {
        id: flickable
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ThemeGalleryContent {
            id: content
            width: flickable.width
        }

        T.ScrollBar.vertical: T.ScrollBar {
            id: scrollBar
            policy: T.ScrollBar.AsNeeded
            padding: 2
            contentItem: Rectangle {
                implicitWidth: 6
                radius: width / 2
                color: TLOColor.controlBorder
                visible: scrollBar.size < 1
            }
        }
    }
}
