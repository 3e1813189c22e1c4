import QtQuick
import QtTest
import Tavrine.Theme
import Tavrine.Components

Item {
    id: root
    width: 400
    height: 200

    TLOTextField {
        id: field
        x: 10
        y: 10
        width: 300
        placeholderText: "Ex.: VAIDADE DAS VAIDADES"
    }
    TLOTextField {
        id: other
        x: 10
        y: 80
        width: 300
    }

    TestCase {
        name: "TLOTextField"
        when: windowShown

        // Some items keep colours in 8 bits per channel: compare at that precision.
        function compareColors(actual, expected, message) {
            const same = Math.abs(actual.r - expected.r) <= 1 / 255 && Math.abs(actual.g - expected.g) <= 1 / 255
                && Math.abs(actual.b - expected.b) <= 1 / 255 && Math.abs(actual.a - expected.a) <= 1 / 255
            verify(same, message + ": " + actual + " != " + expected)
        }

        function test_outlineFollowsFocusWithoutResizing() {
            other.forceActiveFocus()
            const frame = findChild(field, "fieldFrame")
            compare(frame.border.width, 1)
            compareColors(frame.border.color, TLOColor.controlBorder, "unfocused")
            const width = field.width
            const height = field.height

            mouseClick(field)
            verify(field.activeFocus)
            compare(frame.border.width, 2)
            compareColors(frame.border.color, TLOColor.accent, "focused")
            compare(field.width, width)
            compare(field.height, height)
            compare(frame.width, field.width, "the outline is drawn inside the same bounds")

            other.forceActiveFocus()
            compare(frame.border.width, 1)
        }

        function test_ownerDecidesWhatFocusedMeans() {
            field.isFocused = true
            compare(findChild(field, "fieldFrame").border.width, 2)
            field.isFocused = Qt.binding(() => field.activeFocus)
        }

        function test_typing() {
            field.clear()
            mouseClick(field)
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_B)
            compare(field.text, "ab")
            compareColors(field.color, TLOColor.text, "typed text")
            compareColors(field.selectionColor, TLOColor.accent, "selection")
            compare(field.font.pixelSize, 15)
            compare(field.leftPadding, 12)
            compare(field.topPadding, 9)
            field.clear()
        }
    }
}
