import QtQuick
import QtTest
import Tavrine.Theme
import Tavrine.Components

Item {
    id: root
    width: 800
    height: 640

    property int windowConfirms: 0

    // The window behind the sheet has a default button of its own.
    TLOButton {
        id: behind
        x: 10
        y: 10
        text: "Salvar"
        isDefault: true
        onClicked: ++root.windowConfirms
    }

    TLOTextField {
        id: field
        x: 200
        y: 10
        width: 200
    }

    Component {
        id: sheetComponent
        TLOSheet {
            id: sheet
            width: 620
            height: 520
            property int closes: 0
            property alias closeButton: closeButton
            onClosed: ++closes
            Column {
                spacing: 12
                TLOSelectableText { objectName: "sheetText"; width: 560; text: "Uma transcrição." }
                TLOButton {
                    id: closeButton
                    objectName: "sheetClose"
                    text: "Fechar"
                    kind: TLOButtonKind.Secondary
                    isCancel: true
                    onClicked: sheet.close()
                }
            }
        }
    }

    TestCase {
        name: "TLOSheet"
        when: windowShown

        function init() { root.windowConfirms = 0 }

        function openSheet() {
            const sheet = createTemporaryObject(sheetComponent, root)
            sheet.open()
            tryCompare(sheet, "opened", true)
            return sheet
        }

        function test_sizeAndPlace() {
            const sheet = openSheet()
            compare(sheet.width, 620)
            compare(sheet.height, 520)
            compare(sheet.x, 90)
            compare(sheet.y, 60)
            verify(sheet.modal)
            verify(sheet.dim)
            compare(sheet.background.color, TLOColor.bg)
            sheet.close()
            tryCompare(sheet, "visible", false)
        }

        function test_escapeCloses() {
            const sheet = openSheet()
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "visible", false)
            compare(sheet.closes, 1)
        }

        function test_escapeClosesWithTheFocusOnTheText() {
            const sheet = openSheet()
            const text = findChild(sheet.contentItem, "sheetText")
            text.forceActiveFocus()
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "visible", false)
        }

        function test_focusReturnsWhereItWas() {
            field.forceActiveFocus()
            const sheet = openSheet()
            verify(!field.activeFocus, "the sheet has the keys")
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "visible", false)
            verify(field.activeFocus)
        }

        function test_focusReturnsWithTheRingAfterTheKeyboard_data() {
            return [
                { tag: "closed by Escape", escape: true, ring: true },
                { tag: "closed by a click", escape: false, ring: false },
            ]
        }

        function test_focusReturnsWithTheRingAfterTheKeyboard(data) {
            behind.forceActiveFocus(Qt.TabFocusReason)
            const sheet = openSheet()
            if (data.escape)
                keyClick(Qt.Key_Escape)
            else
                mouseClick(sheet.closeButton)
            tryCompare(sheet, "visible", false)
            verify(behind.activeFocus)
            compare(behind.visualFocus, data.ring)
        }

        function test_focusCannotGoBehind() {
            field.forceActiveFocus()
            const sheet = openSheet()
            // Tab goes round inside the sheet.
            for (let i = 0; i < 4; ++i) {
                keyClick(Qt.Key_Tab)
                verify(!field.activeFocus && !behind.activeFocus, "Tab " + (i + 1))
            }
            // Moved there by other means, the focus comes back into the sheet.
            behind.forceActiveFocus()
            tryVerify(() => !behind.activeFocus)
            verify(sheet.closeButton.activeFocus || sheet.contentItem.activeFocus || sheet.activeFocus)
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "visible", false)
            verify(field.activeFocus)
        }

        function test_closeButtonCloses() {
            const sheet = openSheet()
            mouseClick(sheet.closeButton)
            tryCompare(sheet, "visible", false)
            compare(sheet.closes, 1)
        }

        function test_windowBehindIsShutOut() {
            const sheet = openSheet()
            keyClick(Qt.Key_Return)
            compare(root.windowConfirms, 0, "Return does not reach the window's default button")
            mouseClick(behind)
            compare(root.windowConfirms, 0, "nor does a click")
            verify(sheet.visible, "and a click beside the sheet does not close it")
            sheet.close()
            tryCompare(sheet, "visible", false)
            keyClick(Qt.Key_Return)
            compare(root.windowConfirms, 1)
        }
    }
}
