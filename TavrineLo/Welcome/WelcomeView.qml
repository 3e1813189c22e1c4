import QtQuick
import Tavrine.Theme
import Tavrine.Components

// The first-run welcome flow. (Placeholder until the flow lands.)
Rectangle {
    required property AppContext context
    // Called when the user leaves the flow.
    signal finished()

    objectName: "tlo.welcome"
    color: TLOColor.bg
}
