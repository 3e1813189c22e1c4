import QtQuick
import QtQuick.Templates as T
import Tavrine.Theme
import Tavrine.Components

// One row of the main window's sidebar: icon and title on a rounded background that marks the
// selected row (and, at half strength, the row under the pointer), with an accent bar at the
// selected row's leading edge and the focus ring drawn inside the row. The whole rectangle is
// pressable; read by its title, with the selected state.
T.AbstractButton {
    id: control

    // A name of TLOIcons.names.
    property string iconName
    property bool selected: false

    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    leftPadding: 10
    rightPadding: 10
    topPadding: 7
    bottomPadding: 7
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    font: TLOFont.body(14, selected ? TLOFont.SemiBold : TLOFont.Medium)

    Accessible.role: Accessible.Button
    Accessible.name: control.text
    Accessible.selectable: true
    Accessible.selected: control.selected
    Accessible.ignored: !control.visible
    // Pressed by assistive technologies as by a click (not while an open sheet covers it).
    Accessible.onPressAction: {
        if (control.enabled && !TLOModality.isCovered(control))
            control.clicked()
    }

    // With the keyboard focus, Return and Enter press this row, as Space does: taken before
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

    contentItem: Row {
        spacing: 10
        Item {
            width: 18
            height: 18
            anchors.verticalCenter: parent.verticalCenter
            TLOIcon {
                objectName: "sidebarIcon"
                anchors.centerIn: parent
                name: control.iconName
                size: 17
                color: control.selected ? TLOColor.accent : TLOColor.textMuted
            }
        }
        Text {
            objectName: "sidebarTitle"
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            textFormat: Text.PlainText
            font: control.font
            color: TLOColor.text
            elide: Text.ElideRight
            width: Math.min(implicitWidth, control.availableWidth - 28)
            Accessible.ignored: true
        }
    }

    background: Rectangle {
        objectName: "sidebarBackground"
        radius: 8
        color: control.selected ? TLOColor.border
             : control.hovered ? Qt.rgba(TLOColor.border.r, TLOColor.border.g, TLOColor.border.b, 0.5)
             : "transparent"
    }

    Rectangle {
        objectName: "selectionBar"
        visible: control.selected
        x: -1
        y: Math.round((control.height - height) / 2)
        width: 3
        height: 16
        radius: 1.5
        color: TLOColor.accent
    }

    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        radius: 8
        color: "transparent"
        border.width: 2
        border.color: control.visualFocus ? TLOColor.accent : "transparent"
    }
}
