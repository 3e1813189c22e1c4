import QtQuick
import QtQuick.Layouts
import Tavrine.Theme
import Tavrine.Components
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

                Repeater {
                    model: root.rows

                    delegate: Item {
                        id: entry

                        required property int index
                        required property string recordingId
                        required property string dayText
                        required property string title
                        required property string subtitle
                        required property bool showsSubtitle
                        required property string statusText
                        required property int tone
                        required property bool canOpenTranscript
                        required property string detail
                        required property bool hasDetail
                        required property var action
                        required property string actionTitle
                        required property bool hasAction
                        required property string accessibilityLabel
                        required property string actionAccessibleName
                        required property string openAccessibleName

                        width: list.width
                        height: row.y + row.height

                        Rectangle {
                            objectName: "tlo.history.separator"
                            visible: entry.index > 0
                            width: parent.width
                            height: visible ? 1 : 0
                            color: TLOColor.border
                        }

                        HistoryRow {
                            id: row
                            y: entry.index > 0 ? 1 : 0
                            width: parent.width
                            dayText: entry.dayText
                            title: entry.title
                            subtitle: entry.subtitle
                            showsSubtitle: entry.showsSubtitle
                            statusText: entry.statusText
                            tone: entry.tone
                            canOpenTranscript: entry.canOpenTranscript
                            detail: entry.detail
                            hasDetail: entry.hasDetail
                            actionTitle: entry.actionTitle
                            hasAction: entry.hasAction
                            accessibilityLabel: entry.accessibilityLabel
                            actionAccessibleName: entry.actionAccessibleName
                            openAccessibleName: entry.openAccessibleName
                            onActionPressed: root.actionPressed(entry.action)
                            onOpenTranscriptPressed: root.openTranscript(entry.recordingId)
                        }
                    }
                }
            }
        }
    }
}
