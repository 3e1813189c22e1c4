import QtQuick
import QtTest
import Tavrine.Theme
import Tavrine.Components

Item {
    id: root
    width: 400
    height: 300

    Component {
        id: viewComponent
        TLOScrollView {
            width: 300
            height: 200
            property alias block: block
            Rectangle { id: block; width: parent.width; height: 100; color: "grey" }
        }
    }

    // Four buttons, 192 apart, in a view 200 high: one in view at a time.
    Component {
        id: buttonsComponent
        TLOScrollView {
            width: 300
            height: 200
            property alias buttons: buttons
            Column {
                width: parent.width
                spacing: 150
                Repeater {
                    id: buttons
                    model: 4
                    TLOButton {
                        required property int index
                        text: "Botão " + index
                    }
                }
            }
        }
    }

    // A text taller than the view, with a button under it.
    Component {
        id: tallTextComponent
        TLOScrollView {
            width: 300
            height: 200
            property alias text: text
            property alias button: button
            Column {
                width: parent.width
                TLOSelectableText {
                    id: text
                    width: parent.width
                    text: Array(60).fill("Uma linha do texto.").join("\n")
                }
                TLOButton {
                    id: button
                    text: "Fechar"
                }
            }
        }
    }

    TestCase {
        name: "TLOScrollView"
        when: windowShown

        // True when the item lies wholly inside the view's visible part.
        function inView(view, item) {
            const top = item.mapToItem(view, 0, 0).y
            return top >= 0 && top + item.height <= view.height
        }

        function test_barOnlyWhenThereIsMore() {
            const view = createTemporaryObject(viewComponent, root)
            const bar = findChild(view, "scrollBar")
            compare(view.block.width, 300, "content takes the view's width")
            compare(view.contentHeight, 100)
            verify(!findChild(view, "scrollHandle").visible)

            view.block.height = 800
            compare(view.contentHeight, 800)
            verify(findChild(view, "scrollHandle").visible)
            compare(bar.width, 10)
            compare(bar.x + bar.width, view.width, "at the trailing edge")
            const handle = findChild(view, "scrollHandle")
            compare(handle.width, 6)
            fuzzyCompare(handle.height, (view.height - 4) * 200 / 800, 1, "the handle's length shows the share in view")
            compare(bar.contentItem.color, TLOColor.controlBorder)

            mouseWheel(view, 150, 100, 0, -240)
            tryVerify(() => view.contentY > 0, 2000, "the wheel scrolls")
            verify(view.contentY <= 600)
        }

        function test_keyboardFocusIsBroughtIntoView() {
            const view = createTemporaryObject(buttonsComponent, root)
            const button = i => view.buttons.itemAt(i)
            button(0).forceActiveFocus(Qt.TabFocusReason)
            compare(view.contentY, 0, "a control already in view moves nothing")

            for (let i = 1; i < 4; ++i) {
                keyClick(Qt.Key_Tab)
                verify(button(i).visualFocus)
                verify(inView(view, button(i)), "Tab: button " + i + " at " + button(i).mapToItem(view, 0, 0).y)
            }
            compare(view.contentY, view.contentHeight - view.height)
            for (let i = 2; i >= 0; --i) {
                keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
                verify(button(i).visualFocus)
                verify(inView(view, button(i)), "Shift+Tab: button " + i + " at " + button(i).mapToItem(view, 0, 0).y)
            }
            compare(view.contentY, 0)
        }

        function test_tallTextPartlyInViewStays() {
            const view = createTemporaryObject(tallTextComponent, root)
            verify(view.text.height > 2 * view.height)
            view.contentY = 300
            view.text.forceActiveFocus(Qt.TabFocusReason)
            compare(view.contentY, 300, "scrolling would only show another part of it")

            keyClick(Qt.Key_Tab)
            verify(view.button.visualFocus)
            verify(inView(view, view.button))
            // Back to the text from below it: the view stays on the text's end.
            view.contentY = view.contentHeight - view.height
            keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
            verify(view.text.activeFocus)
            compare(view.contentY, view.contentHeight - view.height)
        }
    }
}
