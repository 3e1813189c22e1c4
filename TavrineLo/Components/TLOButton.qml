import QtQuick
import QtQuick.Templates as T
import Tavrine.Theme
import Tavrine.Components

// The application's button, primary (yellow call to action) or secondary (dark, outlined).
// Around the body lies a 3-pixel margin that holds the keyboard focus ring; the margin is part
// of the button's size and of its pressable area.
T.Button {
    id: control

    property int kind: TLOButtonKind.Primary
    readonly property bool isPrimary: kind === TLOButtonKind.Primary
    // Colour components are raised by this much while the pointer rests on an enabled button.
    readonly property real brightness: hovered && enabled && !down ? 0.06 : 0

    function brightened(c) {
        if (brightness === 0)
            return c
        return Qt.rgba(Math.min(1, c.r + brightness), Math.min(1, c.g + brightness),
                       Math.min(1, c.b + brightness), c.a)
    }

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    topInset: 3
    bottomInset: 3
    leftInset: 3
    rightInset: 3
    leftPadding: 3 + 20
    rightPadding: 3 + 20
    topPadding: 3 + 10
    bottomPadding: 3 + 10
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    font: TLOFont.body(14, isPrimary ? TLOFont.SemiBold : TLOFont.Medium)

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.brightened(control.isPrimary ? TLOColor.onAccent : TLOColor.text)
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        opacity: control.enabled ? 1 : 0.45
    }

    background: Rectangle {
        objectName: "buttonBody"
        implicitWidth: 0
        implicitHeight: 36
        radius: 8
        color: control.brightened(control.isPrimary ? (control.down ? TLOColor.accentDeep : TLOColor.accent)
                                                    : (control.down ? TLOColor.border : TLOColor.surface))
        border.width: 1
        border.color: control.isPrimary ? "transparent" : control.brightened(TLOColor.controlBorder)
        opacity: control.enabled ? 1 : 0.45
    }

    // Shown only when focus came from the keyboard, never after a click.
    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        radius: 11
        color: "transparent"
        border.width: 2
        border.color: control.visualFocus ? TLOColor.accent : "transparent"
    }
}
