import QtQuick
import Tavrine.Theme

// A screen or card title: Prata in capitals, tracked, white, announced as a heading.
Text {
    id: root

    property int size: 28

    font: TLOFont.titleStyle(root.size)
    color: TLOColor.text
    textFormat: Text.PlainText

    Accessible.role: Accessible.Heading
    Accessible.name: root.text
}
