import QtQuick
import QtTest
import Tavrine.Theme
import Tavrine.Components

Rectangle {
    id: root
    width: 400
    height: 200
    color: "#FFFFFF"

    TLODashedBorder {
        id: border
        x: 10
        y: 10
        width: 300
        height: 120
    }

    TestCase {
        name: "TLODashedBorder"
        when: windowShown

        // Along the top edge's line, the pixels alternate between stroke and gap: about 6 on,
        // 5 off.
        function runsAlongTheTop(image, wanted) {
            let drawn = 0
            let runs = 0
            let previous = false
            for (let x = 10 + 20; x < 10 + 280; ++x) {
                const c = image.pixel(x, 10)
                const on = Math.abs(c.r - wanted.r) < 0.12 && Math.abs(c.g - wanted.g) < 0.12 && Math.abs(c.b - wanted.b) < 0.12
                if (on) {
                    ++drawn
                    if (!previous)
                        ++runs
                }
                previous = on
            }
            return { drawn: drawn, runs: runs }
        }

        function test_dashesInBothColours_data() {
            return [ { tag: "idle", targeted: false }, { tag: "targeted", targeted: true } ]
        }

        function test_dashesInBothColours(data) {
            border.isTargeted = data.targeted
            const wanted = data.targeted ? TLOColor.accent : TLOColor.border
            compare(border.strokeColor, wanted)
            waitForRendering(border)
            const found = runsAlongTheTop(grabImage(root), wanted)
            // 260 pixels of edge in 11-pixel periods: about 24 dashes covering about 6/11.
            verify(found.runs >= 20 && found.runs <= 26, "dashes: " + found.runs)
            verify(found.drawn > 260 * 0.4 && found.drawn < 260 * 0.7, "drawn: " + found.drawn)
            // Nothing outside the bounds, and the middle stays empty.
            const image = grabImage(root)
            compare(image.pixel(9, 60), Qt.rgba(1, 1, 1, 1))
            compare(image.pixel(150, 60), Qt.rgba(1, 1, 1, 1))
        }
    }
}
