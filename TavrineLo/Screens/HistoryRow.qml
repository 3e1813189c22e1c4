import QtQuick
import QtQuick.Layouts
import Tavrine.Theme
import Tavrine.Components

// One recording of the history, the list's delegate: a line above it (none above the first),
// then the day, the title, file name, badge and detail with the row's action under them, then
// "Ver transcrição" (or its empty place). Assistive technologies meet the title, which speaks
// for the whole row, then the buttons.
Item {
    id: root

    // The roles of HistoryRowModel.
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

    signal actionPressed(var action)
    signal openTranscript(string recordingId)

    implicitHeight: row.y + row.height

    Rectangle {
        objectName: "tlo.history.separator"
        visible: root.index > 0
        width: parent.width
        height: visible ? 1 : 0
        color: TLOColor.border
    }

    Item {
        id: row
        objectName: "tlo.history.row"
        y: root.index > 0 ? 1 : 0
        width: root.width
        implicitHeight: layout.implicitHeight + 2 * 10

        RowLayout {
            id: layout
            x: 0
            y: 10
            width: row.width
            spacing: 16

            Text {
                objectName: "tlo.history.day"
                Layout.preferredWidth: 104
                Layout.maximumWidth: 104
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 1
                text: root.dayText
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font: TLOFont.body(13, TLOFont.Medium)
                color: TLOColor.textMuted
                Accessible.ignored: true
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 8

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4

                    Text {
                        objectName: "tlo.history.rowTitle"
                        Layout.fillWidth: true
                        text: root.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font: TLOFont.body(14, TLOFont.SemiBold)
                        color: TLOColor.text
                        Accessible.role: Accessible.StaticText
                        Accessible.name: root.accessibilityLabel
                    }

                    // Seen, not spoken: the title's label already says all of it.
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4

                        Text {
                            objectName: "tlo.history.fileName"
                            visible: root.showsSubtitle
                            Layout.fillWidth: true
                            text: root.subtitle
                            textFormat: Text.PlainText
                            maximumLineCount: 1
                            elide: Text.ElideMiddle
                            font: TLOFont.body(12, TLOFont.Regular)
                            color: TLOColor.textMuted
                            Accessible.ignored: true
                        }

                        TLOStatusBadge {
                            objectName: "tlo.history.badge"
                            Layout.topMargin: 2
                            tone: root.tone
                            text: root.statusText
                            Accessible.ignored: true
                        }

                        Text {
                            objectName: "tlo.history.detail"
                            visible: root.hasDetail
                            Layout.fillWidth: true
                            Layout.topMargin: 2
                            text: root.detail
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: TLOFont.body(13, TLOFont.Regular)
                            color: TLOColor.text
                            Accessible.ignored: true
                        }
                    }
                }

                TLOButton {
                    objectName: "tlo.history.action"
                    visible: root.hasAction
                    // The body, not the focus ring's margin around it, lines up with the texts.
                    Layout.leftMargin: -3
                    kind: TLOButtonKind.Primary
                    text: root.actionTitle
                    Accessible.name: root.actionAccessibleName
                    onClicked: root.actionPressed(root.action)
                }
            }

            TLOButton {
                objectName: "tlo.history.open"
                visible: root.canOpenTranscript
                Layout.alignment: Qt.AlignTop
                // The body's top, not the focus ring's margin, lines up with the day and the title.
                Layout.topMargin: -3
                kind: TLOButtonKind.Secondary
                text: "Ver transcrição"
                Accessible.name: root.openAccessibleName
                onClicked: root.openTranscript(root.recordingId)
            }

            // Keeps the transcript column's width where there is no button.
            Item {
                objectName: "tlo.history.openPlaceholder"
                visible: !root.canOpenTranscript
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 156
                Layout.preferredHeight: 1
                Accessible.ignored: true
            }
        }
    }
}
