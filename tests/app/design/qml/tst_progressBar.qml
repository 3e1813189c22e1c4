import QtQuick
import QtTest
import Tavrine.Theme
import Tavrine.Components

Item {
    id: root
    width: 1220
    height: 100

    Rectangle {
        id: backdrop
        width: 1220
        height: 80
        color: "#FFFFFF"
    }

    Component {
        id: barComponent
        TLOProgressBar { width: 200; label: "Transcrevendo" }
    }

    TestCase {
        name: "TLOProgressBar"
        when: windowShown

        function test_determinate_data() {
            return [
                { tag: "0.42", value: 0.42, fill: 84, spoken: "42%" },
                { tag: "zero", value: 0, fill: 0, spoken: "0%" },
                { tag: "negative", value: -0.3, fill: 0, spoken: "0%" },
                { tag: "above one", value: 1.5, fill: 200, spoken: "100%" },
                { tag: "one", value: 1, fill: 200, spoken: "100%" },
            ]
        }

        function test_determinate(data) {
            const bar = createTemporaryObject(barComponent, root, { value: data.value })
            const fill = findChild(bar, "fill")
            verify(fill.visible)
            verify(!findChild(bar, "sweep").visible)
            compare(fill.width, data.fill)
            compare(fill.x, 0, "starts at the leading edge")
            compare(bar.height, 6)
            compare(findChild(bar, "track").width, 200)
            compare(bar.Accessible.role, Accessible.ProgressBar)
            compare(bar.Accessible.name, "Transcrevendo")
            compare(bar.Accessible.description, data.spoken)
        }

        function test_fillStaysInsideTheCapsule_data() {
            return [ { tag: "sliver at the start", value: 0.01 }, { tag: "half a radius", value: 0.008 },
                     { tag: "nearly full", value: 0.995 } ]
        }

        // A bar 60 times the size of the usual one, so the rounding is many pixels wide.
        function test_fillStaysInsideTheCapsule(data) {
            const bar = createTemporaryObject(barComponent, backdrop, { value: data.value, width: 1200, height: 60,
                                                                            x: 10, y: 10 })
            waitForRendering(bar)
            const image = grabImage(backdrop)
            const fillEnd = 10 + 1200 * data.value
            // Outside the capsule (its corners) the ground shows; on its middle line, inside the
            // fill, the accent.
            for (const p of [ [11, 11], [11, 68], [1208, 11], [1208, 68], [13, 20], [13, 59] ]) {
                const c = image.pixel(p[0], p[1])
                verify(c.r > 0.9 && c.g > 0.9 && c.b > 0.9, "corner " + p + " is " + c)
            }
            const inside = image.pixel(Math.max(11, Math.floor(fillEnd) - 2), 40)
            verify(Math.abs(inside.r - TLOColor.accent.r) < 0.05 && Math.abs(inside.g - TLOColor.accent.g) < 0.05,
                   "middle of the fill is " + inside)
        }

        function test_valueChangesAreNotAnimated() {
            const bar = createTemporaryObject(barComponent, root, { value: 0.1 })
            bar.value = 0.9
            compare(findChild(bar, "fill").width, 180)
        }

        function test_indeterminateSweepTravels_data() {
            return [ { tag: "undefined", value: undefined }, { tag: "null", value: null } ]
        }

        function test_indeterminateSweepTravels(data) {
            const bar = createTemporaryObject(barComponent, root, { value: data.value, reduceMotion: false })
            compare(bar.Accessible.description, "em andamento")
            verify(!findChild(bar, "fill").visible)
            const sweep = findChild(bar, "sweep")
            const segment = findChild(bar, "sweepSegment")
            verify(sweep.visible)
            compare(segment.opacity, 1)
            // Sample a whole pass: the segment moves sideways, never leaves the track, and is
            // 30 % of the bar wide while wholly inside it.
            const positions = {}
            let sawWholeSegment = false
            for (let i = 0; i < 16; ++i) {
                wait(100)
                positions[Math.round(segment.x)] = true
                verify(segment.x >= 0 && segment.x + segment.width <= 200.001, "inside the track")
                if (segment.x > 0 && segment.x + segment.width < 200) {
                    fuzzyCompare(segment.width, 60, 0.001)
                    sawWholeSegment = true
                }
            }
            verify(Object.keys(positions).length > 2, "the segment travels")
            verify(sawWholeSegment)
        }

        function test_reducedMotionPulsesInPlace() {
            const bar = createTemporaryObject(barComponent, root, { value: undefined, reduceMotion: true })
            const segment = findChild(bar, "sweepSegment")
            let lowest = 1
            let highest = 0
            for (let i = 0; i < 14; ++i) {
                wait(100)
                compare(segment.x, 0, "no sideways motion")
                compare(segment.width, 200, "the whole bar")
                lowest = Math.min(lowest, segment.opacity)
                highest = Math.max(highest, segment.opacity)
                verify(segment.opacity >= 0.4 - 0.001 && segment.opacity <= 0.9 + 0.001)
            }
            verify(highest - lowest > 0.2, "the opacity pulses: " + lowest + "…" + highest)
        }

        function test_environmentSetsReducedMotion() {
            compare(TLOEnvironment.reduceMotion, false)
            TLOEnvironment.reduceMotion = true
            const bar = createTemporaryObject(barComponent, root, { value: undefined })
            wait(200)
            compare(findChild(bar, "sweepSegment").x, 0)
            compare(findChild(bar, "sweepSegment").width, 200)
            TLOEnvironment.reduceMotion = false
        }
    }
}
