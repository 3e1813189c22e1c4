import QtQuick
import Tavrine.Theme
import Tavrine.Components
import Tavrine.Screens

// The main window's root: the welcome flow or the main view. (The views land later.)
Rectangle {
    id: root

    required property AppContext context
    readonly property int route: model.route

    objectName: "tlo.root"
    color: TLOColor.bg
    implicitWidth: 900
    implicitHeight: 620

    RootViewModel {
        id: model
        context: root.context
    }
}
