import QtQuick
import QtQuick.Templates as T
import Tavrine.Theme
import Tavrine.Components

// The application's button, primary (yellow call to action) or secondary (dark, outlined).
// Around the body lies a 3-pixel margin that holds the keyboard focus ring; the margin is part
// of the button's size and of its pressable area, but not the square corners outside the
// body's 8-pixel radius.
//
// Focus comes only from the keyboard (Tab): a click runs the action and leaves the focus where
// it was, so pressing a button never takes the caret out of a text field.
T.Button {
    id: control

    property int kind: TLOButtonKind.Primary
    // The window's default action: Return or Enter presses this button while it is enabled and
    // visible, the keyboard focus is on no other button (it is in a text field, on a switch or
    // the day picker, or nowhere) and no popup (a picker's list, a sheet in front of it) has
    // the keys. Give one button per window the flag; two enabled ones make the key ambiguous
    // and neither fires.
    property bool isDefault: false
    // The window's cancel action: Escape presses this button, on the same terms.
    property bool isCancel: false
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
    focusPolicy: Qt.TabFocus
    onClicked: TLOFocus.notePress(control)
    // A button that goes (a download started, say) takes no keys with it: the focus leaves it.
    onVisibleChanged: {
        if (!visible && activeFocus)
            focus = false
    }

    // Assistive technologies press the button as a click does (and a disabled one, or one an
    // open sheet covers, not at all); a button that is not shown is no part of their tree.
    Accessible.role: Accessible.Button
    Accessible.name: control.text
    Accessible.ignored: !control.visible
    Accessible.onPressAction: {
        if (control.enabled && !TLOModality.isCovered(control))
            control.clicked()
    }

    // With the keyboard focus, Return and Enter press this button, as Space does: taken before
    // the window's default button can see them.
    Keys.onShortcutOverride: event => event.accepted = TLOFocus.pressesButton(event.key, event.modifiers)
    Keys.onPressed: event => {
        if (!TLOFocus.pressesButton(event.key, event.modifiers))
            return
        event.accepted = true
        if (!event.isAutoRepeat)
            control.clicked()
    }
    Keys.onReleased: event => event.accepted = TLOFocus.pressesButton(event.key, event.modifiers)

    // The whole button dims as one when disabled: drawn into a layer first, so the label is
    // not blended with a fill that is itself see-through. A disabled button holds no focus,
    // so the ring, which is never dimmed, is not drawn then anyway.
    opacity: enabled ? 1 : 0.45
    layer.enabled: !enabled

    // Pressable within the rounded rectangle (radius 8) over the whole padded area.
    containmentMask: QtObject {
        function contains(point: point): bool {
            const r = 8
            const x = Math.max(r - point.x, 0, point.x - (control.width - r))
            const y = Math.max(r - point.y, 0, point.y - (control.height - r))
            return point.x >= 0 && point.y >= 0 && point.x <= control.width && point.y <= control.height
                && x * x + y * y <= r * r
        }
    }

    // A key held down presses once, not again on whatever view the first press brought.
    Shortcut {
        sequences: ["Return", "Enter"]
        context: Qt.WindowShortcut
        autoRepeat: false
        enabled: control.isDefault && control.enabled && control.visible
        onActivated: control.clicked()
    }
    Shortcut {
        sequence: "Escape"
        context: Qt.WindowShortcut
        autoRepeat: false
        enabled: control.isCancel && control.enabled && control.visible
        onActivated: control.clicked()
    }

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
        // Read as the button's name.
        Accessible.ignored: true
    }

    background: Rectangle {
        objectName: "buttonBody"
        implicitWidth: 0
        implicitHeight: 36
        radius: 8
        color: control.brightened(control.isPrimary ? (control.down ? TLOColor.accentDeep : TLOColor.accent)
                                                    : (control.down ? TLOColor.border : TLOColor.surface))
        // The border lies over the brightened face and is not brightened itself.
        border.width: 1
        border.color: control.isPrimary ? "transparent" : TLOColor.controlBorder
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
