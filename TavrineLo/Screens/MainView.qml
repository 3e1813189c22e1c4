import QtQuick
import QtQuick.Layouts
import Tavrine.Theme
import Tavrine.Components
import Tavrine.Screens

// The main view: the sidebar with the three sections and, beside it, the selected section's
// screen. Ctrl+1, Ctrl+2 and Ctrl+3 select the sections while this view is shown.
Rectangle {
    id: root

    required property AppContext context

    objectName: "tlo.main"
    color: TLOColor.bg

    RowLayout {
        anchors.fill: parent
        spacing: 0

        SidebarView {
            id: sidebar
            context: root.context
            Layout.fillHeight: true
            Layout.minimumWidth: 180
            Layout.preferredWidth: 200
        }

        Rectangle {
            objectName: "tlo.detail"
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: TLOColor.bg
            clip: true

            Loader {
                id: detail
                objectName: "tlo.detail.loader"
                anchors.fill: parent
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
        TodayView {
            context: root.context
        }
    }
    Component {
        id: historyScreen
        HistoryView {
            context: root.context
        }
    }
    Component {
        id: settingsScreen
        SettingsView {
            context: root.context
        }
    }

    Repeater {
        model: [MainSection.Today, MainSection.History, MainSection.Settings]
        delegate: Item {
            required property int modelData
            required property int index
            Shortcut {
                sequence: "Ctrl+" + (index + 1)
                context: Qt.WindowShortcut
                onActivated: root.context.section = modelData
            }
        }
    }
}
