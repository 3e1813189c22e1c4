import QtQuick
import QtTest
import Tavrine.Theme

Item {
    id: root
    width: 600
    height: 200

    Component {
        id: titleComponent
        TLOTitle {}
    }

    TestCase {
        name: "TLOTitle"
        when: windowShown

        function test_style() {
            const title = createTemporaryObject(titleComponent, root, { text: "Hoje", size: 28 })
            compare(title.font.family, "Prata")
            compare(title.font.pixelSize, 28)
            compare(title.font.capitalization, Font.AllUppercase)
            // Qt keeps letter spacing in 1/64 pixel steps.
            fuzzyCompare(title.font.letterSpacing, 28 * 0.14, 1 / 64)
            verify(Qt.colorEqual(title.color, TLOColor.text))
            compare(title.Accessible.role, Accessible.Heading)
            compare(title.Accessible.name, "Hoje", "the string itself is not changed")
        }

        function test_drawnInCapitalsWithTracking() {
            const lower = createTemporaryObject(titleComponent, root, { text: "tavrine", size: 18 })
            const upper = createTemporaryObject(titleComponent, root, { text: "TAVRINE", size: 18 })
            compare(lower.contentWidth, upper.contentWidth)
            const untracked = createTemporaryObject(titleComponent, root, { text: "TAVRINE", size: 18 })
            untracked.font.letterSpacing = 0
            verify(upper.contentWidth - untracked.contentWidth > 6 * 18 * 0.14 - 1,
                   "tracking widens the title: " + upper.contentWidth + " vs " + untracked.contentWidth)
        }

        function test_staticSnapshotIsOffUnlessTheHostSetsIt() {
            compare(TLOEnvironment.staticSnapshot, false)
        }
    }
}
