import QtQuick
import Tavrine.Theme
import Tavrine.Components
import Tavrine.Context
import Tavrine.Screens

// The settings section of the main window: the settings column in a vertical scroll view.
Rectangle {
    id: root

    required property AppContext context

    objectName: "tlo.settings"
    color: TLOColor.bg
    implicitWidth: 720
    implicitHeight: 620

    TLOScrollView {
        objectName: "tlo.settings.scroll"
        anchors.fill: parent

        SettingsContent {
            context: root.context
        }
    }
}
