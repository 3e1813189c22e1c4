import QtQuick
import QtQuick.Layouts
import Tavrine.Theme
import Tavrine.Components

// One sentence with a status icon, on an inset field; the text wraps onto as many lines as it
// needs and the icon stays level with the first line. Read as its text alone.
Item {
    id: root

    property int tone: TLOStatusTone.Neutral
    property string text

    readonly property color iconColor: {
        switch (tone) {
        case TLOStatusTone.Working:
        case TLOStatusTone.Success:
            return TLOColor.accent
        case TLOStatusTone.Attention:
            return TLOColor.danger
        default:
            return TLOColor.textMuted
        }
    }

    objectName: "tlo.message"
    Layout.fillWidth: true
    implicitWidth: 12 + icon.width + 10 + label.implicitWidth + 12
    implicitHeight: 12 + Math.max(label.implicitHeight, metrics.height) + 12

    Accessible.role: Accessible.StaticText
    Accessible.name: root.text
    Accessible.ignored: !root.visible

    Rectangle {
        objectName: "messageFrame"
        anchors.fill: parent
        radius: 8
        color: TLOColor.bg
        border.width: 1
        border.color: root.tone === TLOStatusTone.Attention ? TLOColor.danger : TLOColor.border
    }

    FontMetrics {
        id: metrics
        font: label.font
    }

    TLOIcon {
        id: icon
        objectName: "messageIcon"
        name: TLOText.toneSymbol(root.tone)
        color: root.iconColor
        size: 15
        x: 12
        // Centred on the capitals of the first line.
        y: label.y + metrics.ascent - metrics.tightBoundingRect("H").height / 2 - size / 2
    }

    Text {
        id: label
        x: icon.x + icon.width + 10
        y: 12
        width: Math.max(0, root.width - x - 12)
        text: root.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: TLOFont.body(15, TLOFont.Regular)
        color: TLOColor.text
        Accessible.ignored: true
    }
}
