import QtQuick
import Tavrine.Theme
import Tavrine.Components

// Shown instead of everything else when the installation lacks its media tools.
// (Placeholder until it lands.)
Rectangle {
    required property AppContext context

    objectName: "tlo.incomplete"
    color: TLOColor.bg
    implicitWidth: 900
    implicitHeight: 620
}
