import QtQuick
import QtQuick.Shapes
import Tavrine.Components

// One icon of the application's set (TLOIcons: the same shapes the tray draws), on a 20 × 20
// grid scaled to `size`. Holes (the check in a filled circle, the exclamation mark in a
// triangle) are cut out, so whatever lies beneath shows through them. A name the set does not
// draw shows nothing and logs a warning; an empty name shows nothing, silently.
Item {
    id: root

    // A name of TLOIcons.names, e.g. "checkmark.circle.fill" or "sun.max".
    property string name: "circle"
    property color color
    property real size: 16

    readonly property var _shape: name === "" ? ({}) : TLOIcons.shape(name)
    readonly property bool known: _shape.fill !== undefined

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Shape {
        objectName: "iconShape"
        visible: root.known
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
            PathSvg { path: root.known ? root._shape.fill : "" }
        }
        ShapePath {
            fillColor: "transparent"
            strokeColor: root.known && root._shape.strokeWidth > 0 ? root.color : "transparent"
            strokeWidth: root.known && root._shape.strokeWidth > 0 ? root._shape.strokeWidth : -1
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: root.known ? root._shape.stroke : "" }
        }
    }
}
