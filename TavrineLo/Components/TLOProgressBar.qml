import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Tavrine.Theme
import Tavrine.Components

// A thin capsule showing a fraction done, or a sweep while the amount of work is unknown.
// Takes the full width offered. Changes of `value` are drawn at once, never animated.
Item {
    id: root

    // The fraction done, 0…1 (values outside are clamped); undefined or null: unknown.
    property var value
    // What the bar measures; only read by assistive technologies.
    property string label
    property bool reduceMotion: TLOEnvironment.reduceMotion

    readonly property bool indeterminate: value === undefined || value === null
    readonly property real fraction: indeterminate || isNaN(value) ? 0 : Math.max(0, Math.min(1, value))

    Layout.fillWidth: true
    implicitHeight: 6

    Accessible.role: Accessible.ProgressBar
    Accessible.name: root.label
    Accessible.ignored: !root.visible
    Accessible.description: indeterminate ? "em andamento" : TLOText.percentText(value)

    // The part of the bar's capsule between x0 and x1, as SVG path data: everything the bar
    // draws is clipped to the capsule, so a sliver of fill at either end follows the rounding
    // instead of standing out of it.
    function capsuleSlice(x0, x1) {
        const w = width
        const h = height
        x0 = Math.max(0, x0)
        x1 = Math.min(w, x1)
        if (x1 - x0 <= 0 || h <= 0)
            return ""
        const r = Math.min(h, w) / 2
        const left = r
        const right = w - r
        const top = x => x < left ? r - Math.sqrt(Math.max(0, r * r - (left - x) * (left - x)))
                       : x > right ? r - Math.sqrt(Math.max(0, r * r - (x - right) * (x - right))) : 0
        const arc = (x, y) => " A" + r + " " + r + " 0 0 1 " + x + " " + y
        let path = "M" + x0 + " " + top(x0)
        if (x0 < left)
            path += arc(Math.min(x1, left), top(Math.min(x1, left)))
        if (x1 > left && x0 < right)
            path += " L" + Math.min(x1, right) + " 0"
        if (x1 > right)
            path += arc(x1, top(x1))
        path += " L" + x1 + " " + (h - top(x1))
        if (x1 > right)
            path += arc(Math.max(x0, right), h - top(Math.max(x0, right)))
        if (x0 < right && x1 > left)
            path += " L" + Math.max(x0, left) + " " + h
        if (x0 < left)
            path += arc(x0, h - top(x0))
        return path + " Z"
    }

    Rectangle {
        objectName: "track"
        anchors.fill: parent
        radius: height / 2
        color: TLOColor.border
    }

    Item {
        objectName: "fill"
        visible: !root.indeterminate
        width: root.width * root.fraction
        height: root.height

        Shape {
            antialiasing: true
            ShapePath {
                fillColor: TLOColor.accent
                strokeWidth: -1
                strokeColor: "transparent"
                PathSvg { path: root.capsuleSlice(0, root.width * root.fraction) }
            }
        }
    }

    // The indeterminate sweep: a segment of 30 % of the bar travelling from just outside the
    // leading edge to just outside the trailing one; with reduced motion, the whole bar
    // pulsing in place instead.
    Item {
        id: sweep
        objectName: "sweep"
        visible: root.indeterminate
        anchors.fill: parent

        readonly property real segment: 0.3 * width
        // Driven by the animations below.
        property real travel
        property real pulse
        readonly property real offset: root.reduceMotion ? 0 : -segment + travel * (width + segment)
        readonly property real extent: root.reduceMotion ? width : segment

        // Only the part inside the track is drawn, clipped to the track's capsule.
        Item {
            id: sweepPiece
            objectName: "sweepSegment"
            x: Math.max(0, sweep.offset)
            width: Math.max(0, Math.min(sweep.width, sweep.offset + sweep.extent) - x)
            height: sweep.height
            opacity: root.reduceMotion ? sweep.pulse : 1

            Shape {
                x: -sweepPiece.x
                antialiasing: true
                ShapePath {
                    fillColor: TLOColor.accent
                    strokeWidth: -1
                    strokeColor: "transparent"
                    PathSvg { path: root.capsuleSlice(sweepPiece.x, sweepPiece.x + sweepPiece.width) }
                }
            }
        }

        NumberAnimation on travel {
            running: sweep.visible && !root.reduceMotion
            from: 0
            to: 1
            duration: 1400
            easing.type: Easing.InOutQuad
            loops: Animation.Infinite
        }
        SequentialAnimation on pulse {
            running: sweep.visible && root.reduceMotion
            loops: Animation.Infinite
            NumberAnimation { from: 0.4; to: 0.9; duration: 1200; easing.type: Easing.InOutQuad }
            NumberAnimation { from: 0.9; to: 0.4; duration: 1200; easing.type: Easing.InOutQuad }
        }
    }
}
