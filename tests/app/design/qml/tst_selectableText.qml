import QtQuick
import QtTest
import Tavrine.Theme
import Tavrine.Components

Item {
    id: root
    width: 400
    height: 300

    TextMetrics { id: metrics }

    Component {
        id: textComponent
        TLOSelectableText { width: 300 }
    }

    TestCase {
        name: "TLOSelectableText"
        when: windowShown

        function test_plainAndReadOnly() {
            const text = createTemporaryObject(textComponent, root, { text: "<b>x</b>.mp4 & mais" })
            compare(text.textFormat, TextEdit.PlainText)
            compare(text.getText(0, text.length), "<b>x</b>.mp4 & mais", "markup shown literally")
            verify(text.readOnly)
            text.forceActiveFocus()
            keyClick(Qt.Key_A)
            compare(text.text, "<b>x</b>.mp4 & mais", "typing changes nothing")
        }

        function test_selectWithKeyboardAndMouse() {
            const text = createTemporaryObject(textComponent, root, { text: "Vaidade das vaidades" })
            text.forceActiveFocus()
            keyClick(Qt.Key_A, Qt.ControlModifier)
            compare(text.selectedText, "Vaidade das vaidades")
            text.deselect()
            mouseDrag(text, 2, text.height / 2, 40, 0)
            verify(text.selectedText.length > 0, "the mouse selects")
        }

        function test_fonts() {
            const body = createTemporaryObject(textComponent, root, { text: "a" })
            compare(body.font.family, TLOFont.body(15, TLOFont.Regular).family)
            compare(body.font.pixelSize, 15)
            const fixed = createTemporaryObject(textComponent, root, { text: "a", monospaced: true, pixelSize: 12 })
            compare(fixed.font.family, TLOSystemFont.fixed(12).family)
            compare(fixed.font.pixelSize, 12)
            // Fixed pitch indeed: two strings of the same length advance equally far.
            metrics.font = fixed.font
            metrics.text = "iiiiiiii"
            const narrow = metrics.advanceWidth
            metrics.text = "WWWWWWWW"
            compare(metrics.advanceWidth, narrow)
        }
    }
}
