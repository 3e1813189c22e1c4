import QtQuick
import QtQuick.Templates as T
import Tavrine.Theme
import Tavrine.Components
import Tavrine.Context
import Tavrine.Screens

// The main view: the sidebar with the three sections and, beside it, the selected section's
// screen, split by a divider that widens or narrows the sidebar. Ctrl+1, Ctrl+2 and Ctrl+3
// select the sections while this view is shown.
Rectangle {
    id: root

    required property AppContext context

    objectName: "tlo.main"
    color: TLOColor.bg

    // The sidebar and the detail side by side, with a divider the pointer drags: the sidebar
    // starts 200 wide and never gets narrower than 180. It has no upper limit of its own: it
    // widens as far as the detail's floor lets it, 700 beside it (the divider included), what
    // the window's minimum width of 900 leaves beside the sidebar's starting width.
    readonly property real detailFloor: 700

    T.SplitView {
        id: split
        objectName: "tlo.split"
        anchors.fill: parent
        orientation: Qt.Horizontal
        // Only a frame: assistive technologies read the sidebar and the screen beside it as
        // before, without an unnamed pane around them.
        Accessible.ignored: true
        // A drag that the detail's floor stopped leaves the sidebar where it stopped, not at the
        // width the pointer asked for, which a wider window would show later.
        onResizingChanged: {
            if (!split.resizing)
                sidebar.T.SplitView.preferredWidth = sidebar.width
        }

        // A hairline in the border colour, at the left edge of a handle wide enough to grab;
        // the rest of the handle shows the detail's background.
        handle: Rectangle {
            objectName: "tlo.split.divider"
            implicitWidth: 5
            color: TLOColor.bg
            Rectangle {
                width: 1
                height: parent.height
                color: TLOColor.border
            }
        }

        SidebarView {
            id: sidebar
            context: root.context
            T.SplitView.minimumWidth: 180
            T.SplitView.maximumWidth: Math.max(180, split.width - root.detailFloor)
            T.SplitView.preferredWidth: 200
        }

        Rectangle {
            objectName: "tlo.detail"
            T.SplitView.fillWidth: true
            color: TLOColor.bg
            clip: true

            Loader {
                id: detail
                objectName: "tlo.detail.loader"
                anchors.fill: parent
                // A new section keeps the keyboard focus on the sidebar: on its own row, when
                // the focus was on a row or went with the screen replaced (or was nowhere).
                // Qt.callLater is a script function, which qmllint cannot type.
                onLoaded: {
                    if (TLOFocus.isLost(root.Window.window) || sidebar.holdsFocus())
                        Qt.callLater(sidebar.focusSelectedRow) // qmllint disable type
                }
                sourceComponent: {
                    switch (root.context.section) {
                    case MainSection.History:
                        return historyScreen
                    case MainSection.Settings:
                        return settingsScreen
                    default:
                        return todayScreen
                    }
                }
            }
        }
    }

    Component {
        id: todayScreen
        // Lines marked "qmllint disable unqualified" read ids, roles or the index from an inline
        // component or delegate; they resolve at run time, which qmllint cannot follow here.
        TodayView {
            context: root.context // qmllint disable unqualified
        }
    }
    Component {
        id: historyScreen
        HistoryView {
            context: root.context // qmllint disable unqualified
        }
    }
    Component {
        id: settingsScreen
        SettingsView {
            context: root.context // qmllint disable unqualified
        }
    }

    Repeater {
        model: [MainSection.Today, MainSection.History, MainSection.Settings]
        delegate: Item {
            required property int modelData
            required property int index
            Shortcut {
                sequence: "Ctrl+" + (index + 1) // qmllint disable unqualified
                context: Qt.WindowShortcut
                onActivated: root.context.section = modelData // qmllint disable unqualified
            }
        }
    }
}
