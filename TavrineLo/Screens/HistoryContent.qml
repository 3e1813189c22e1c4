import QtQuick
import QtQuick.Layouts
import Tavrine.Theme
import Tavrine.Components
import Tavrine.Context
import Tavrine.Screens

// The history's column: the title, then the empty message or the card with one row per
// recording, separated by lines (none above the first). The rows follow the model row by row,
// so a row keeps its hover and focus while others change.
Item {
    id: root

    // A HistoryRowModel.
    property var rows
    property bool isEmpty: true

    signal openTranscript(string recordingId)
    signal actionPressed(var action)

    objectName: "tlo.history.content"
    implicitWidth: 760
    implicitHeight: column.implicitHeight + 2 * 32

    ColumnLayout {
        id: column
        x: 32
        y: 32
        width: root.width - 2 * 32
        spacing: 16

        TLOTitle {
            objectName: "tlo.history.title"
            Layout.fillWidth: true
            size: 26
            text: SidebarSections.title(MainSection.History)
        }

        TLOMessage {
            objectName: "tlo.history.empty"
            visible: root.isEmpty
            tone: TLOStatusTone.Neutral
            text: "Nenhuma gravação ainda. Elas aparecem aqui assim que forem encontradas."
        }

        // Only while there are rows: an empty history has no list at all.
        Loader {
            Layout.fillWidth: true
            active: !root.isEmpty
            visible: active
            sourceComponent: listCard
        }
    }

    Component {
        id: listCard

        Item {
            objectName: "tlo.history.list"
            implicitHeight: list.implicitHeight

            Accessible.role: Accessible.Grouping
            Accessible.name: "Gravações"

            Rectangle {
                anchors.fill: parent
                radius: 12
                color: TLOColor.surface
                border.width: 1
                border.color: TLOColor.border
            }

            Column {
                id: list
                x: 16
                width: parent.width - 2 * 16

                // Lines marked "qmllint disable unqualified" read ids, roles or the index from an inline
                // component or delegate; they resolve at run time, which qmllint cannot follow here.
                Repeater {
                    model: root.rows // qmllint disable unqualified

                    delegate: HistoryRow {
                        width: list.width // qmllint disable unqualified
                        onActionPressed: (action) => root.actionPressed(action)
                        onOpenTranscript: (recordingId) => root.openTranscript(recordingId)
                    }
                }
            }
        }
    }
}
