import QtQuick
import QtTest
import Tavrine.Theme
import Tavrine.Components

Item {
    id: root
    width: 300
    height: 200

    Component {
        id: rowComponent
        TLOSidebarRow { width: 180; text: "Histórico"; iconName: "clock.arrow.circlepath" }
    }

    TestCase {
        name: "TLOSidebarRow"
        when: windowShown

        function compareColors(actual, expected, message) {
            const same = Math.abs(actual.r - expected.r) <= 1 / 255 && Math.abs(actual.g - expected.g) <= 1 / 255
                && Math.abs(actual.b - expected.b) <= 1 / 255 && Math.abs(actual.a - expected.a) <= 1 / 255
            verify(same, message + ": " + actual + " != " + expected)
        }

        function init() { mouseMove(root, root.width - 1, root.height - 1) }

        function test_states_data() {
            return [
                { tag: "selected", selected: true, hover: false, background: Qt.rgba(TLOColor.border.r, TLOColor.border.g, TLOColor.border.b, 1),
                  icon: TLOColor.accent, bar: true, weight: TLOFont.SemiBold },
                { tag: "selected and hovered", selected: true, hover: true, background: Qt.rgba(TLOColor.border.r, TLOColor.border.g, TLOColor.border.b, 1),
                  icon: TLOColor.accent, bar: true, weight: TLOFont.SemiBold },
                { tag: "hovered", selected: false, hover: true, background: Qt.rgba(TLOColor.border.r, TLOColor.border.g, TLOColor.border.b, 0.5),
                  icon: TLOColor.textMuted, bar: false, weight: TLOFont.Medium },
                { tag: "at rest", selected: false, hover: false, background: Qt.rgba(0, 0, 0, 0),
                  icon: TLOColor.textMuted, bar: false, weight: TLOFont.Medium },
            ]
        }

        function test_states(data) {
            const row = createTemporaryObject(rowComponent, root, { x: 10, y: 10, selected: data.selected })
            if (data.hover)
                mouseMove(row)
            compareColors(findChild(row, "sidebarBackground").color, data.background, "background")
            compareColors(findChild(row, "sidebarIcon").color, data.icon, "icon")
            compare(findChild(row, "sidebarTitle").font.family, TLOFont.body(14, data.weight).family)
            compare(row.Accessible.selected, data.selected)
            compare(row.Accessible.name, "Histórico")
            const bar = findChild(row, "selectionBar")
            compare(bar.visible, data.bar)
            compare(bar.x, -1)
            compare(bar.width, 3)
            compare(bar.height, 16)
            compare(bar.y, Math.round((row.height - 16) / 2))
            compare(row.leftPadding, 10)
            compare(row.topPadding, 7)
        }

        function test_clickAndFocus() {
            const row = createTemporaryObject(rowComponent, root, { x: 10, y: 10 })
            let clicks = 0
            row.clicked.connect(() => ++clicks)
            mouseClick(row, row.width - 2, 2) // the whole rectangle, blank part included
            compare(clicks, 1)
            compare(findChild(row, "focusRing").border.color.a, 0, "no ring after a click")
            row.forceActiveFocus(Qt.TabFocusReason)
            const ring = findChild(row, "focusRing")
            compareColors(ring.border.color, TLOColor.accent, "ring from the keyboard")
            compare(ring.width, row.width, "inside the row")
            compare(ring.border.width, 2)
            keyClick(Qt.Key_Space)
            compare(clicks, 2)
        }
    }
}
