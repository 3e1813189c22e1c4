import QtQuick
import QtTest
import Tavrine.Theme
import Tavrine.Components

Item {
    id: root
    width: 800
    height: 1200

    Component {
        id: contentComponent
        ThemeGalleryContent {}
    }

    TestCase {
        name: "ThemeGalleryContent"
        when: windowShown

        function itemByName(item, name) {
            if (item.objectName === name)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = itemByName(item.children[i], name)
                if (found)
                    return found
            }
            return null
        }

        function test_swatchesInTokenOrder() {
            const content = createTemporaryObject(contentComponent, root, { width: 720 })
            const expected = [
                ["bg", "#0F0F0F"], ["surface", "#181818"], ["border", "#303030"], ["controlBorder", "#6B6B6B"],
                ["text", "#FFFFFF"], ["textMuted", "#D3D3D3"], ["accent", "#FFCC00"], ["accentDeep", "#B78D22"],
                ["danger", "#C51B31"], ["onAccent", "#000000"]
            ]
            const grid = itemByName(content, "colorGrid")
            const cells = []
            for (let i = 0; i < grid.children.length; ++i) {
                if (grid.children[i].objectName.startsWith("swatch."))
                    cells.push(grid.children[i])
            }
            compare(cells.length, expected.length)
            for (let i = 0; i < expected.length; ++i) {
                compare(cells[i].objectName, "swatch." + expected[i][0])
                compare(itemByName(cells[i], "swatchName").text, expected[i][0])
                compare(itemByName(cells[i], "swatchHex").text, expected[i][1])
                compare(cells[i].Accessible.name, expected[i][0] + ", " + expected[i][1])
                verify(Qt.colorEqual(itemByName(cells[i], "swatchColor").color, expected[i][1]))
            }
        }

        function test_columnsFollowTheWidth_data() {
            // Inner width = min(width, 720) − 64 (inset) − 48 (card padding).
            return [
                { tag: "wider than the frame", width: 1000, columns: 4 },  // 608: 4 × 132 − 12 ≤ 608 < 5 × 132 − 12
                { tag: "frame width", width: 720, columns: 4 },
                { tag: "narrow", width: 400, columns: 2 },  // 288
                { tag: "one column", width: 250, columns: 1 },
                { tag: "boundary", width: 112 + 252, columns: 2 },      // exactly 2 × 120 + 12
                { tag: "just under", width: 112 + 251, columns: 1 },
            ]
        }

        function test_columnsFollowTheWidth(data) {
            const content = createTemporaryObject(contentComponent, root, { width: data.width })
            const grid = itemByName(content, "colorGrid")
            compare(grid.columns, data.columns)
            verify(grid.cellWidth >= 120)
        }

        function test_currentSampleStepShowsADeterminateBar() {
            const content = createTemporaryObject(contentComponent, root, { width: 720 })
            const list = itemByName(content, "galleryStepList")
            const current = findChild(list, "stepRows").itemAt(2)
            const bar = findChild(current, "stepBar")
            verify(bar.visible)
            verify(!bar.indeterminate)
            fuzzyCompare(findChild(bar, "fill").width, bar.width * 0.45, 0.001)
            compare(findChild(current, "stepPercent").text, "45%")
            compare(itemByName(content, "tlo.brand.title").text, "Tavrine Lo")
        }
    }
}
