import QtQuick
import QtQuick.Layouts
import Tavrine.Theme
import Tavrine.Components

// A compact capsule with a status icon and a one-line text. Always exactly as large as its
// content: a container can neither stretch nor squeeze it.
Item {
    id: root

    property int tone: TLOStatusTone.Neutral
    property string text

    readonly property color background: {
        switch (tone) {
        case TLOStatusTone.Success:
            return TLOColor.accent
        case TLOStatusTone.Attention:
            return TLOColor.danger
        default:
            return TLOColor.surface
        }
    }
    readonly property color stroke: {
        switch (tone) {
        case TLOStatusTone.Neutral:
            return TLOColor.border
        case TLOStatusTone.Working:
            return TLOColor.accentDeep
        default:
            return "transparent"
        }
    }
    readonly property color iconColor: {
        switch (tone) {
        case TLOStatusTone.Working:
            return TLOColor.accent
        case TLOStatusTone.Success:
            return TLOColor.onAccent
        case TLOStatusTone.Attention:
            return TLOColor.text
        default:
            return TLOColor.textMuted
        }
    }
    readonly property color textColor: tone === TLOStatusTone.Success ? TLOColor.onAccent : TLOColor.text

    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 8
    width: implicitWidth
    height: implicitHeight
    Layout.fillWidth: false
    Layout.fillHeight: false
    Layout.minimumWidth: implicitWidth
    Layout.preferredWidth: implicitWidth
    Layout.maximumWidth: implicitWidth
    Layout.minimumHeight: implicitHeight
    Layout.preferredHeight: implicitHeight
    Layout.maximumHeight: implicitHeight

    Accessible.role: Accessible.StaticText
    Accessible.name: root.text
    Accessible.ignored: !root.visible

    Rectangle {
        objectName: "badgeCapsule"
        anchors.fill: parent
        radius: height / 2
        color: root.background
        border.width: 1
        border.color: root.stroke
    }

    Row {
        id: row
        x: 10
        y: 4
        spacing: 6

        TLOIcon {
            objectName: "badgeIcon"
            anchors.verticalCenter: parent.verticalCenter
            name: TLOText.toneSymbol(root.tone)
            color: root.iconColor
            size: 11
        }
        Text {
            objectName: "badgeText"
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: Text.PlainText
            maximumLineCount: 1
            font: TLOFont.body(13, TLOFont.Medium)
            color: root.textColor
            Accessible.ignored: true
        }
    }
}
