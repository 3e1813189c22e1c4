import QtQuick
import Tavrine.Theme
import Tavrine.Components
import Tavrine.Context
import Tavrine.Welcome

// The first-run welcome flow: the flow's model for as long as the screen is shown, and its
// column on the window's background, scrolling vertically when taller than the window.
Rectangle {
    id: root

    required property AppContext context
    // The user left the flow from its finish step.
    signal finished()

    objectName: "tlo.welcome"
    color: TLOColor.bg
    implicitWidth: 900
    implicitHeight: 620

    WelcomeModel {
        id: flow
        objectName: "tlo.welcome.model"
        context: root.context
    }

    TLOScrollView {
        id: scroll
        objectName: "tlo.welcome.scroll"
        anchors.fill: parent

        WelcomeContent {
            width: parent.width
            flow: flow
            onFinished: root.finished()
        }
    }
}
