import QtQuick
import QtQuick.Templates as T
import Tavrine.Theme

// The one look for single-line text entry: a dark inset field whose thin grey outline turns
// into a thicker yellow one while `isFocused` (by default, while the field has focus). Both
// outlines are drawn inside the same bounds, so the field keeps its size when focus moves.
T.TextField {
    id: control

    property bool isFocused: activeFocus

    leftPadding: 12
    rightPadding: 12
    topPadding: 9
    bottomPadding: 9
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding,
                            placeholder.implicitWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    font: TLOFont.body(15, TLOFont.Regular)
    color: TLOColor.text
    selectionColor: TLOColor.accent
    selectedTextColor: TLOColor.onAccent
    placeholderTextColor: TLOColor.textMuted
    verticalAlignment: TextInput.AlignVCenter

    // Lines marked "qmllint disable unqualified" read ids, roles or the index from an inline
    // component or delegate; they resolve at run time, which qmllint cannot follow here.
    cursorDelegate: Rectangle {
        id: cursor
        property bool blinkOn: true
        width: 1
        color: TLOColor.accent
        visible: control.cursorVisible && blinkOn // qmllint disable unqualified
        Timer {
            running: control.cursorVisible // qmllint disable unqualified
            repeat: true
            interval: 530
            onTriggered: cursor.blinkOn = !cursor.blinkOn
            onRunningChanged: cursor.blinkOn = true
        }
    }

    Text {
        id: placeholder
        x: control.leftPadding
        y: control.topPadding
        width: Math.max(0, control.width - control.leftPadding - control.rightPadding)
        height: Math.max(0, control.height - control.topPadding - control.bottomPadding)
        text: control.placeholderText
        textFormat: Text.PlainText
        font: control.font
        color: control.placeholderTextColor
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        visible: control.length === 0 && control.preeditText === ""
        Accessible.ignored: true
    }

    background: Rectangle {
        objectName: "fieldFrame"
        implicitWidth: 0
        implicitHeight: 0
        radius: 8
        color: TLOColor.bg
        border.width: control.isFocused ? 2 : 1
        border.color: control.isFocused ? TLOColor.accent : TLOColor.controlBorder
    }
}
