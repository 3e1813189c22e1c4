import QtQuick
import Tavrine.Theme
import Tavrine.Components
import Tavrine.Context
import Tavrine.Screens
import Tavrine.Welcome

// The main window's root: the welcome flow until it finishes, then the main view, switched
// without a transition. The route is decided when the window's content is built.
Rectangle {
    id: root

    required property AppContext context
    // A RootRoute value.
    readonly property int route: model.route

    objectName: "tlo.root"
    color: TLOColor.bg
    implicitWidth: 900
    implicitHeight: 620

    RootViewModel {
        id: model
        context: root.context
    }

    Loader {
        id: content
        anchors.fill: parent
        sourceComponent: root.route === RootRoute.Main ? mainView : welcomeView
    }

    Component {
        id: welcomeView
        // Lines marked "qmllint disable unqualified" read ids, roles or the index from an inline
        // component or delegate; they resolve at run time, which qmllint cannot follow here.
        WelcomeView {
            context: root.context // qmllint disable unqualified
            onFinished: model.finishWelcome() // qmllint disable unqualified
        }
    }

    Component {
        id: mainView
        MainView {
            context: root.context // qmllint disable unqualified
        }
    }
}
