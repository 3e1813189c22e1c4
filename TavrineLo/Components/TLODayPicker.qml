import QtQuick
import QtQuick.Templates as T
import Tavrine.Theme
import Tavrine.Components

// A menu-style picker: a dark field showing the chosen entry, which opens a dark list of the
// entries inside its window (scrolling when the window is too short for it). `model` is a list
// of { text, value }; `currentIndex`, `currentValue` and `currentText` say what is chosen, and
// `activated(index)` says the user chose an entry. While the list is open it has the keys:
// Up and Down move the highlight, Return or Enter choose the highlighted entry (and do not
// reach the window's default button), Escape closes it.
//
// The pointer highlights the entry it moves onto; a list that opens or scrolls under a pointer
// at rest takes nothing from it, so the keys choose what they highlighted however late the
// list is drawn.
//
// Like the buttons, the picker takes the keyboard focus only from Tab. A list opened with the
// pointer (or by assistive technology) borrows the focus while it is open, so its keys work,
// and hands it back when it closes: after a choice with the mouse the caret is where it was.
T.ComboBox {
    id: control

    // Read by assistive technologies.
    property string label
    // Who had the keys before the list borrowed them; null while the picker had them itself.
    property Item _focusBefore: null
    // The pointer's move count when the list opened or a key last reached it: the entries
    // follow the pointer only once it has moved since.
    property int _pointerMovesAtKey: 0

    textRole: "text"
    valueRole: "value"
    hoverEnabled: true
    focusPolicy: Qt.TabFocus

    leftPadding: 12
    rightPadding: 12 + 14 + 8
    topPadding: 8
    bottomPadding: 8
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    font: TLOFont.body(14, TLOFont.Regular)

    Accessible.role: Accessible.ComboBox
    Accessible.name: control.label
    Accessible.description: control.displayText
    Accessible.ignored: !control.visible
    // Pressed by assistive technologies as by a click: the list opens, or closes unchosen (not
    // while an open sheet covers the picker).
    Accessible.onPressAction: {
        if (!control.enabled || TLOModality.isCovered(control))
            return
        if (control.popup.visible)
            control.popup.close()
        else
            control.popup.open()
    }

    Connections {
        target: control.popup
        function onAboutToShow() {
            control._pointerMovesAtKey = TLOFocus.pointerMoves
            if (control.activeFocus)
                return
            control._focusBefore = control.Window.activeFocusItem
            control.forceActiveFocus(Qt.PopupFocusReason)
        }
        function onClosed() {
            const before = control._focusBefore
            control._focusBefore = null
            if (before && before.visible && before.enabled)
                before.forceActiveFocus(Qt.PopupFocusReason)
        }
    }

    // Seen before the list's own handling, and left to it.
    Keys.onPressed: event => {
        if (control.popup.visible)
            control._pointerMovesAtKey = TLOFocus.pointerMoves
        event.accepted = false
    }

    // Width of the widest entry, so the field does not change size with the choice.
    TextMetrics {
        id: widest
        font: control.font
        text: {
            let longest = ""
            const entries = control.model || []
            for (let i = 0; i < entries.length; ++i) {
                const entry = entries[i]
                const text = entry && entry.text !== undefined ? String(entry.text) : ""
                if (text.length > longest.length)
                    longest = text
            }
            return longest
        }
    }

    // The parts below carry ids that the rest of the picker reads, so they are made at once
    // rather than deferred, which is what the linter warns about.
    contentItem: Item { // qmllint disable deferred-property-id
        implicitWidth: Math.ceil(Math.max(widest.advanceWidth, 40))
        implicitHeight: label.implicitHeight
        Text {
            id: label
            objectName: "pickerText"
            anchors.fill: parent
            text: control.displayText
            textFormat: Text.PlainText
            font: control.font
            color: TLOColor.text
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
    }

    indicator: TLOIcon {
        x: control.width - control.rightPadding + 8
        y: (control.height - height) / 2
        name: "chevron.up.chevron.down"
        size: 14
        color: TLOColor.textMuted
    }

    background: Rectangle {
        objectName: "pickerFrame"
        implicitWidth: 120
        implicitHeight: 36
        radius: 8
        color: control.down || control.popup.visible ? TLOColor.border
             : control.hovered ? Qt.rgba(TLOColor.border.r, TLOColor.border.g, TLOColor.border.b, 0.6)
             : TLOColor.surface
        border.width: control.visualFocus ? 2 : 1
        border.color: control.visualFocus ? TLOColor.accent : TLOColor.controlBorder
        opacity: control.enabled ? 1 : 0.45
    }

    // Lines marked "qmllint disable unqualified" read ids, roles or the index from an inline
    // component or delegate; they resolve at run time, which qmllint cannot follow here.
    delegate: T.ItemDelegate {
        id: entry
        required property int index
        required property var modelData
        readonly property bool isCurrent: control.currentIndex === index // qmllint disable unqualified

        objectName: "pickerEntry"
        width: ListView.view ? ListView.view.width : implicitWidth
        highlighted: control.highlightedIndex === index // qmllint disable unqualified
        hoverEnabled: TLOFocus.pointerMoves !== control._pointerMovesAtKey // qmllint disable unqualified
        leftPadding: 8
        rightPadding: 12
        topPadding: 6
        bottomPadding: 6
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        font: control.font // qmllint disable unqualified
        text: modelData && modelData.text !== undefined ? modelData.text : ""

        Accessible.role: Accessible.ListItem
        Accessible.name: entry.text
        Accessible.selected: entry.isCurrent
        // Chosen by assistive technologies as by a click (not while an open sheet covers it).
        Accessible.onPressAction: {
            if (!TLOModality.isCovered(entry))
                entry.clicked()
        }

        contentItem: Row {
            spacing: 6
            Item {
                width: 14
                height: 14
                anchors.verticalCenter: parent.verticalCenter
                TLOIcon {
                    anchors.fill: parent
                    visible: entry.isCurrent
                    name: "checkmark"
                    size: 12
                    color: entry.highlighted ? TLOColor.onAccent : TLOColor.accent
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: entry.text
                textFormat: Text.PlainText
                font: entry.font
                color: entry.highlighted ? TLOColor.onAccent : TLOColor.text
            }
        }

        background: Rectangle {
            radius: 5
            color: entry.highlighted ? TLOColor.accent : "transparent"
        }
    }

    popup: T.Popup { // qmllint disable deferred-property-id
        objectName: "pickerPopup"
        y: control.height + 4
        width: Math.max(control.width, implicitWidth)
        // Kept inside the window with 8 pixels to spare; the list scrolls when it is longer.
        margins: 8
        height: control.Window.height > 16 ? Math.min(implicitHeight, control.Window.height - 16) : implicitHeight
        padding: 4
        implicitWidth: Math.ceil(widest.advanceWidth) + 8 + 14 + 6 + 12 + leftPadding + rightPadding
        implicitHeight: list.contentHeight + topPadding + bottomPadding

        contentItem: ListView { // qmllint disable deferred-property-id
            id: list
            objectName: "pickerList"
            clip: true
            implicitHeight: contentHeight
            model: control.delegateModel
            currentIndex: control.highlightedIndex
            boundsBehavior: Flickable.StopAtBounds
            highlightMoveDuration: 0

            T.ScrollBar.vertical: T.ScrollBar {
                id: listScrollBar
                policy: T.ScrollBar.AsNeeded
                padding: 2
                visible: size < 1
                Accessible.ignored: !visible
                contentItem: Rectangle {
                    implicitWidth: 5
                    radius: width / 2
                    color: TLOColor.controlBorder
                }
            }
        }

        background: Rectangle {
            objectName: "pickerPopupBackground"
            color: TLOColor.surface
            radius: 8
            border.width: 1
            border.color: TLOColor.controlBorder
        }
    }
}
