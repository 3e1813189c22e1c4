import QtQuick
import QtQuick.Templates as T
import Tavrine.Theme
import Tavrine.Components

// An on/off switch with its label to the right: an accent track with the knob to the right
// when on, a dark outlined track with the knob to the left when off.
//
// `checked` follows the user's flips; `toggled` says a flip came from the user. A switch that
// shows a value owned elsewhere binds `checked` to it and, on `toggled`, hands the new value
// on and binds `checked` back, so it shows what the owner kept (a refused change springs back):
//   checked: model.launchAtLogin
//   onToggled: { model.setLaunchAtLogin(checked); checked = Qt.binding(() => model.launchAtLogin) }
T.Switch {
    id: control

    hoverEnabled: true
    // Focus from the keyboard only, like the buttons.
    focusPolicy: Qt.TabFocus

    // Assistive technologies flip the switch (toggle or press) as a click does: the new state,
    // then `toggled` and `clicked`; not while it is disabled or an open sheet covers it.
    Accessible.role: Accessible.CheckBox
    Accessible.name: control.text
    Accessible.checkable: true
    Accessible.checked: control.checked
    Accessible.ignored: !control.visible
    Accessible.onToggleAction: control.flipAsAClickDoes()
    Accessible.onPressAction: control.flipAsAClickDoes()

    function flipAsAClickDoes() {
        if (!control.enabled || TLOModality.isCovered(control))
            return
        control.toggle()
        control.toggled()
        control.clicked()
    }

    spacing: 10
    padding: 2
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)

    font: TLOFont.body(14, TLOFont.Regular)

    indicator: Rectangle {
        objectName: "switchTrack"
        implicitWidth: 38
        implicitHeight: 22
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: control.checked ? TLOColor.accent : TLOColor.border
        border.width: control.checked ? 0 : 1
        border.color: TLOColor.controlBorder
        opacity: control.enabled ? 1 : 0.45

        Rectangle {
            objectName: "switchKnob"
            width: 18
            height: 18
            radius: 9
            y: 2
            x: control.checked ? parent.width - width - 2 : 2
            color: control.checked ? TLOColor.onAccent : TLOColor.text
            opacity: control.down ? 0.8 : 1
        }

        // The keyboard focus ring, 2 pixels outside the track.
        Rectangle {
            objectName: "focusRing"
            anchors.fill: parent
            anchors.margins: -3
            radius: height / 2
            color: "transparent"
            border.width: 2
            border.color: control.visualFocus ? TLOColor.accent : "transparent"
        }
    }

    contentItem: Text {
        leftPadding: control.indicator.width + control.spacing
        text: control.text
        font: control.font
        color: TLOColor.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
        opacity: control.enabled ? 1 : 0.45
        // Read as the switch's name.
        Accessible.ignored: true
    }
}
