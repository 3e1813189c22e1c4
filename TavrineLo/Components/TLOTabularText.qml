import QtQuick

// A short text whose digits each take the width of the widest digit, so a changing number
// (a percentage) keeps its width: Poppins's own digits are proportional.
Row {
    id: root

    property string text
    property font font
    property color color

    FontMetrics {
        id: metrics
        font: root.font
    }
    readonly property real digitWidth: {
        let widest = 0
        for (let digit = 0; digit <= 9; ++digit)
            widest = Math.max(widest, metrics.advanceWidth(String(digit)))
        return Math.ceil(widest)
    }

    Accessible.role: Accessible.StaticText
    Accessible.name: root.text
    Accessible.ignored: !root.visible

    Repeater {
        model: root.text.split("")
        // Lines marked "qmllint disable unqualified" read ids, roles or the index from an inline
        // component or delegate; they resolve at run time, which qmllint cannot follow here.
        delegate: Text {
            required property string modelData
            readonly property bool isDigit: modelData >= "0" && modelData <= "9"
            text: modelData
            font: root.font // qmllint disable unqualified
            color: root.color // qmllint disable unqualified
            textFormat: Text.PlainText
            width: isDigit ? root.digitWidth : implicitWidth // qmllint disable unqualified
            horizontalAlignment: Text.AlignHCenter
            Accessible.ignored: true
        }
    }
}
