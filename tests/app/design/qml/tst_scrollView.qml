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

    TestCase {
        name: "TLOScrollView"
        when: windowShown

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
    }
}
