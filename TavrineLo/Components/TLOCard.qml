import QtQuick
import QtQuick.Layouts
import Tavrine.Theme

// A raised surface framing a block of content with 24 pixels of padding. The card takes the
// full width offered; its content starts at the left and takes the full width when it asks
// for it (Layout.fillWidth).
Item {
    id: root

    default property alias content: body.data

    Layout.fillWidth: true
    implicitWidth: body.implicitWidth + 48
    implicitHeight: body.implicitHeight + 48

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: TLOColor.surface
        border.width: 1
        border.color: TLOColor.border
    }

    ColumnLayout {
        id: body
        x: 24
        y: 24
        width: root.width - 48
        spacing: 0
    }
}
