import QtQuick
import QtTest
import Tavrine.Theme
import Tavrine.Components

Item {
    id: root
    width: 440
    height: 300

    readonly property var days: [
        { text: "Hoje", value: "2026-12-14" }, { text: "Ontem", value: "2026-12-13" },
        { text: "sáb., 12 de dez.", value: "2026-12-12" }, { text: "sex., 11 de dez.", value: "2026-12-11" },
        { text: "qui., 10 de dez.", value: "2026-12-10" }, { text: "qua., 9 de dez.", value: "2026-12-09" },
        { text: "ter., 8 de dez.", value: "2026-12-08" }, { text: "seg., 7 de dez.", value: "2026-12-07" },
    ]

    // A form like the title prompt's: a field, the picker, a default and a cancel button.
    Component {
        id: formComponent
        Item {
            property alias field: field
            property alias picker: picker
            property alias confirm: confirm
            property alias cancel: cancel
            property int confirms: 0
            property int cancels: 0
            anchors.fill: parent
            TLOTextField { id: field; x: 10; y: 10; width: 200 }
            TLODayPicker { id: picker; x: 10; y: 60; model: root.days; label: "Data da tavrine" }
            TLOButton { id: confirm; x: 300; y: 240; text: "Gerar capas"; isDefault: true; onClicked: ++parent.confirms }
            TLOButton {
                id: cancel; x: 150; y: 240; text: "Não é tavrine"; kind: TLOButtonKind.Secondary; isCancel: true
                onClicked: ++parent.cancels
            }
        }
    }

    TestCase {
        name: "TLODayPicker"
        when: windowShown

        function compareColors(actual, expected, message) {
            const same = Math.abs(actual.r - expected.r) <= 1 / 255 && Math.abs(actual.g - expected.g) <= 1 / 255
                && Math.abs(actual.b - expected.b) <= 1 / 255
            verify(same, message + ": " + actual + " != " + expected)
        }

        function test_showsTheChosenEntry() {
            const form = createTemporaryObject(formComponent, root)
            const picker = form.picker
            compare(picker.count, 8)
            compare(picker.displayText, "Hoje")
            compare(picker.currentValue, "2026-12-14")
            picker.currentIndex = picker.indexOfValue("2026-12-13")
            compare(picker.displayText, "Ontem")
            compare(picker.font.pixelSize, 14)
            compare(picker.Accessible.name, "Data da tavrine")
            // The field keeps one width whatever the choice.
            const width = picker.implicitWidth
            picker.currentIndex = 2
            compare(picker.implicitWidth, width)
        }

        function test_returnChoosesInsideThePopupOnly() {
            const form = createTemporaryObject(formComponent, root)
            const picker = form.picker
            let activated = -1
            picker.activated.connect(index => activated = index)
            mouseClick(picker)
            const popup = picker.popup
            tryCompare(popup, "opened", true)
            compareColors(popup.background.color, TLOColor.surface, "dark list")
            // Opens inside the window: the list scrolls instead of running past the bottom.
            const place = popup.contentItem.mapToItem(root, 0, 0)
            verify(place.y >= 0 && place.y + popup.contentItem.height <= root.height, "inside the window: " + place.y)

            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            tryCompare(popup, "visible", false)
            compare(picker.currentIndex, 2)
            compare(activated, 2)
            compare(picker.currentValue, "2026-12-12")
            compare(form.confirms, 0, "Return chose an entry and did not confirm the form")

            // With the list closed, Return is the form's default action again.
            keyClick(Qt.Key_Return)
            compare(form.confirms, 1)
        }

        function test_longListScrollsInsideTheWindow() {
            const many = []
            for (let i = 0; i < 20; ++i)
                many.push({ text: "Dia " + (i + 1), value: i })
            const form = createTemporaryObject(formComponent, root)
            const picker = form.picker
            picker.model = many
            mouseClick(picker)
            const popup = picker.popup
            tryCompare(popup, "opened", true)
            const list = popup.contentItem
            const place = list.mapToItem(root, 0, 0)
            verify(place.y >= 0 && place.y + list.height <= root.height, "inside the window: " + place.y)
            verify(list.contentHeight > list.height, "the list scrolls")
            // Moving the highlight to the last entry brings it into view.
            for (let i = 0; i < 19; ++i)
                keyClick(Qt.Key_Down)
            compare(picker.highlightedIndex, 19)
            tryVerify(() => list.contentY + list.height >= list.contentHeight - 1, 2000, "scrolled to the end")
            keyClick(Qt.Key_Return)
            tryCompare(popup, "visible", false)
            compare(picker.currentValue, 19)
            compare(form.confirms, 0)
        }

        // The entry under the pointer's place, or null.
        function entryUnderPointer(list, pointer) {
            const at = list.contentItem.mapFromItem(root, pointer.x, pointer.y)
            return list.itemAt(at.x, at.y)
        }

        // The list opens, is placed and scrolls a frame or more after the keys that moved its
        // highlight; Qt Quick then hovers whatever came under a pointer at rest, as a mouse
        // move to the same place does here. Only a pointer that moves takes the highlight.
        function test_pointerTakesTheHighlightOnlyWhenItMoves() {
            const form = createTemporaryObject(formComponent, root)
            const picker = form.picker
            // Low enough that the list, too tall for either side, is moved over the picker.
            picker.y = 150
            const popup = picker.popup
            const list = popup.contentItem
            const resting = picker.mapToItem(root, picker.width / 2, picker.height / 2)
            mouseClick(picker)
            keyClick(Qt.Key_Down)
            compare(picker.highlightedIndex, 1)
            waitForItemPolished(list)
            const under = entryUnderPointer(list, resting)
            verify(under && under.index > 2, "the list lies under the pointer, on another entry")
            mouseMove(root, resting.x, resting.y)
            compare(picker.highlightedIndex, 1, "the keyboard's highlight stays")
            // A turned wheel scrolls what lies under the pointer: the hand is on the mouse.
            mouseWheel(root, resting.x, resting.y, 0, -120)
            mouseMove(root, resting.x, resting.y)
            compare(picker.highlightedIndex, under.index)

            // Moved onto an entry, the pointer highlights it; the keys go on from there, and
            // hover at the same place again leaves them be.
            const entry = list.itemAtIndex(2)
            const onEntry = entry.mapToItem(root, entry.width / 2, entry.height / 2)
            mouseMove(root, onEntry.x, onEntry.y)
            compare(picker.highlightedIndex, 2)
            keyClick(Qt.Key_Down)
            compare(picker.highlightedIndex, 3)
            mouseMove(root, onEntry.x, onEntry.y)
            compare(picker.highlightedIndex, 3)
            // Moved again, it takes the highlight back.
            mouseMove(root, onEntry.x + 2, onEntry.y)
            compare(picker.highlightedIndex, 2)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            tryCompare(popup, "visible", false)
            compare(picker.currentIndex, 3)
        }

        function test_escapeClosesOnlyThePopup() {
            const form = createTemporaryObject(formComponent, root)
            const picker = form.picker
            mouseClick(picker)
            tryCompare(picker.popup, "opened", true)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Escape)
            tryCompare(picker.popup, "visible", false)
            compare(picker.currentIndex, 0, "nothing chosen")
            compare(form.cancels, 0, "Escape closed the list, not the form")
        }

        function test_mouseChoiceLeavesTheCaretInTheField() {
            const form = createTemporaryObject(formComponent, root)
            const picker = form.picker
            mouseClick(form.field)
            verify(form.field.activeFocus)
            form.field.text = "Vaidade"
            mouseClick(picker)
            const popup = picker.popup
            tryCompare(popup, "opened", true)
            // The open list has the keys, without a focus ring on the field it came from.
            verify(picker.activeFocus)
            verify(!picker.visualFocus)
            keyClick(Qt.Key_Down)
            compare(picker.highlightedIndex, 1)
            // The list grows and moves above the field in the frame after it opens: the click
            // goes where the entry is once laid out, not onto the list before it is.
            waitForItemPolished(popup.contentItem)
            const entry = popup.contentItem.itemAtIndex(2)
            mouseClick(entry)
            tryCompare(popup, "visible", false)
            compare(picker.currentIndex, 2)
            // The caret is back in the field, and typing goes on there.
            verify(form.field.activeFocus)
            verify(!picker.activeFocus)
            keyClick(Qt.Key_S)
            compare(form.field.text, "Vaidades")

            // Opened with the mouse and closed with Escape: the same.
            mouseClick(picker)
            tryCompare(popup, "opened", true)
            keyClick(Qt.Key_Escape)
            tryCompare(popup, "visible", false)
            verify(form.field.activeFocus)
        }

        function test_focusOnlyFromTab() {
            const form = createTemporaryObject(formComponent, root)
            const picker = form.picker
            compare(picker.focusPolicy, Qt.TabFocus)
            form.field.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Tab)
            verify(picker.activeFocus)
            verify(picker.visualFocus)
            // Opened and chosen from the keyboard: the picker keeps the focus it had.
            keyClick(Qt.Key_Space)
            tryCompare(picker.popup, "opened", true)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            tryCompare(picker.popup, "visible", false)
            compare(picker.currentIndex, 1)
            verify(picker.activeFocus)
        }

        function test_enterOnAFieldConfirms() {
            const form = createTemporaryObject(formComponent, root)
            form.field.forceActiveFocus()
            keyClick(Qt.Key_Enter)
            compare(form.confirms, 1)
            keyClick(Qt.Key_Escape)
            compare(form.cancels, 1)
        }
    }
}
