import QtQuick
import QtQuick.Layouts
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
    Accessible.description: indeterminate ? "em andamento" : TLOText.percentText(value)

    Rectangle {
        objectName: "track"
        anchors.fill: parent
        radius: height / 2
        color: TLOColor.border
    }

    Rectangle {
        objectName: "fill"
        visible: !root.indeterminate
        width: root.width * root.fraction
        height: root.height
        radius: height / 2
        color: TLOColor.accent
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

        // Only the part inside the track is drawn, with round ends, which clips the segment to
        // the track's capsule.
        Rectangle {
            objectName: "sweepSegment"
            x: Math.max(0, sweep.offset)
            width: Math.max(0, Math.min(sweep.width, sweep.offset + sweep.extent) - x)
            height: sweep.height
            radius: height / 2
            color: TLOColor.accent
            opacity: root.reduceMotion ? sweep.pulse : 1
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
