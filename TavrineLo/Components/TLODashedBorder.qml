import QtQuick
import QtQuick.Shapes
import Tavrine.Theme

// A dashed rounded outline drawn along the inside of its bounds (the drop zone's frame):
// 1.5 pixels wide, 6 drawn and 5 left out, square ends, mitred corners. Accent while
// `isTargeted` (a drag hovers over the zone), the border colour otherwise.
Shape {
    id: root

    property bool isTargeted: false
    property real radius: 12
    readonly property color strokeColor: isTargeted ? TLOColor.accent : TLOColor.border

    readonly property real _lineWidth: 1.5
    // The rounded rectangle through the middle of the line, so the line's outer edge is the
    // item's edge.
    readonly property string _path: {
        const inset = _lineWidth / 2
        const w = width - 2 * inset
        const h = height - 2 * inset
        if (w <= 0 || h <= 0)
            return ""
        const r = Math.max(0, Math.min(radius - inset, w / 2, h / 2))
        const l = inset
        const t = inset
        const a = (x, y) => " A" + r + " " + r + " 0 0 1 " + x + " " + y
        return "M" + (l + r) + " " + t
            + " L" + (l + w - r) + " " + t + a(l + w, t + r)
            + " L" + (l + w) + " " + (t + h - r) + a(l + w - r, t + h)
            + " L" + (l + r) + " " + (t + h) + a(l, t + h - r)
            + " L" + l + " " + (t + r) + a(l + r, t) + " Z"
    }

    antialiasing: true

    ShapePath {
        fillColor: "transparent"
        strokeColor: root.strokeColor
        strokeWidth: root._lineWidth
        strokeStyle: ShapePath.DashLine
        // In units of the line width: 6 and 5 pixels.
        dashPattern: [6 / 1.5, 5 / 1.5]
        dashOffset: 0
        capStyle: ShapePath.FlatCap
        joinStyle: ShapePath.MiterJoin
        miterLimit: 10
        PathSvg { path: root._path }
    }
}
