import QtQuick
import Tavrine.Theme
import Tavrine.Components

// The title-prompt window's content. (Placeholder until the form lands.)
Rectangle {
    required property AppContext context

    objectName: "tlo.titlePrompt"
    color: TLOColor.bg
    implicitWidth: 440
    implicitHeight: 240
}
