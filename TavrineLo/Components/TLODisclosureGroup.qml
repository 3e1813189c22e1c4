import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tavrine.Theme
import Tavrine.Components

// A titled section whose content folds away: a chevron and the title, pressed (or Space with
// the keyboard focus) to open or close it. Closed when created. The title is drawn in
// `font` and `color`; the content sets its own font and colour.
ColumnLayout {
    id: root

    property string title
    property bool expanded: false
    property font font: TLOFont.body(14, TLOFont.Regular)
    property color color: TLOColor.textMuted
    // The content's own spacing, and the gap between the title and the content.
    property real contentSpacing: 8
    property real contentTopPadding: 8
    default property alias content: body.data

    spacing: 0
    Layout.fillWidth: true

    T.AbstractButton {
        id: header
        objectName: "disclosureHeader"
        Layout.fillWidth: true
        hoverEnabled: true
        focusPolicy: Qt.TabFocus
        padding: 4
        leftPadding: 2
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        onClicked: root.expanded = !root.expanded

        Accessible.role: Accessible.Button
        Accessible.name: root.title
        Accessible.ignored: !header.visible
        // Pressed by assistive technologies as by a click: the group opens or closes (not while
        // an open sheet covers it).
        Accessible.onPressAction: {
            if (header.enabled && !TLOModality.isCovered(header))
                header.clicked()
        }

        // With the keyboard focus, Return and Enter press this header, as Space does: taken before
        // the window's default button can see them.
        Keys.onShortcutOverride: event => event.accepted = TLOFocus.pressesButton(event.key, event.modifiers)
        Keys.onPressed: event => {
            if (!TLOFocus.pressesButton(event.key, event.modifiers))
                return
            event.accepted = true
            if (!event.isAutoRepeat)
                header.clicked()
        }
        Keys.onReleased: event => event.accepted = TLOFocus.pressesButton(event.key, event.modifiers)

        contentItem: Row {
            spacing: 6
            TLOIcon {
                objectName: "disclosureChevron"
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.right"
                size: 12
                color: root.color
                rotation: root.expanded ? 90 : 0
            }
            Text {
                objectName: "disclosureTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                textFormat: Text.PlainText
                font: root.font
                color: header.hovered ? TLOColor.text : root.color
                Accessible.ignored: true
            }
        }

        background: Rectangle {
            radius: 6
            color: "transparent"
            border.width: 2
            border.color: header.visualFocus ? TLOColor.accent : "transparent"
        }
    }

    ColumnLayout {
        id: body
        objectName: "disclosureContent"
        visible: root.expanded
        Layout.fillWidth: true
        Layout.topMargin: root.contentTopPadding
        spacing: root.contentSpacing
    }
}
