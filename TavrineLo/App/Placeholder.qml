import QtQuick
import Tavrine.Theme

// Stands in for a screen that is not built yet: the window's background and nothing else.
Rectangle {
    // For the main window: the route the root view would start on ("welcome" or "main").
    property string route

    color: TLOColor.bg
    implicitWidth: 900
    implicitHeight: 620
}
