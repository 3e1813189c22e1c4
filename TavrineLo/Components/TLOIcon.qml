import QtQuick
import QtQuick.Shapes

// The design system's icons, drawn as vector shapes on a 20 × 20 grid and scaled to `size`.
// Holes (the check in a filled circle, the exclamation mark in a triangle) are cut out, so
// whatever lies beneath shows through them.
Item {
    id: root

    // "circle", "arrow.triangle.2.circlepath", "checkmark.circle.fill",
    // "exclamationmark.triangle.fill", "checkmark" or "exclamationmark".
    property string name: "circle"
    property color color
    property real size: 16

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    readonly property var _shapes: ({
        "circle": {
            fill: "",
            stroke: "M1.75 10 A8.25 8.25 0 1 0 18.25 10 A8.25 8.25 0 1 0 1.75 10 Z",
            strokeWidth: 1.5
        },
        "arrow.triangle.2.circlepath": {
            fill: "M17.51 3.7 L17.42 7.95 L13.22 7.3 Z M2.49 16.3 L2.58 12.05 L6.78 12.7 Z",
            stroke: "M3.11 11.22 A7 7 0 0 1 15.36 5.5 M16.89 8.78 A7 7 0 0 1 4.64 14.5",
            strokeWidth: 2
        },
        "checkmark.circle.fill": {
            fill: "M1 10 A9 9 0 1 0 19 10 A9 9 0 1 0 1 10 Z "
                + "M4.62 11.08 L8.64 15.09 L15.41 7.64 L13.79 6.16 L8.56 11.91 L6.18 9.52 Z",
            stroke: "",
            strokeWidth: -1
        },
        "exclamationmark.triangle.fill": {
            fill: "M10 2.2 L18.6 17.3 L1.4 17.3 Z "
                + "M9.1 6.6 L10.9 6.6 L10.6 12.2 L9.4 12.2 Z "
                + "M8.9 14.6 A1.1 1.1 0 1 0 11.1 14.6 A1.1 1.1 0 1 0 8.9 14.6 Z",
            // The same triangle stroked with round joins rounds its corners.
            stroke: "M10 2.2 L18.6 17.3 L1.4 17.3 Z",
            strokeWidth: 1.6
        },
        "checkmark": {
            fill: "",
            stroke: "M2.5 10.5 L7.5 15.5 L17.5 4.5",
            strokeWidth: 3.2
        },
        "exclamationmark": {
            fill: "M8.2 1.5 L11.8 1.5 L11.1 13 L8.9 13 Z "
                + "M8.1 17 A1.9 1.9 0 1 0 11.9 17 A1.9 1.9 0 1 0 8.1 17 Z",
            stroke: "",
            strokeWidth: -1
        }
    })
    readonly property var _shape: _shapes[name] !== undefined ? _shapes[name] : _shapes["circle"]

    Shape {
        width: 20
        height: 20
        scale: root.size / 20
        transformOrigin: Item.TopLeft
        antialiasing: true

        ShapePath {
            fillColor: root.color
            fillRule: ShapePath.OddEvenFill
            strokeWidth: -1
            strokeColor: "transparent"
            PathSvg { path: root._shape.fill }
        }
        ShapePath {
            fillColor: "transparent"
            strokeColor: root._shape.strokeWidth > 0 ? root.color : "transparent"
            strokeWidth: root._shape.strokeWidth
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: root._shape.stroke }
        }
    }
}
