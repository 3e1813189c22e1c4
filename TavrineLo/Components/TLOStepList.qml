import QtQuick
import QtQuick.Layouts
import Tavrine.Theme
import Tavrine.Components

// A recording's journey: one row per step with its state indicator; the step under way shows
// its percentage and a progress bar. `steps` is a list of tloStep values (TLOStep): from C++ a
// QVariantList of QVariant::fromValue(TLOStep), in QML TLOSteps.make(…).
ColumnLayout {
    id: root

    property var steps: []
    property string groupLabel: "Etapas"

    spacing: 12
    Layout.fillWidth: true

    Accessible.role: Accessible.Grouping
    Accessible.name: root.groupLabel
    Accessible.ignored: !root.visible

    Repeater {
        objectName: "stepRows"
        model: root.steps

        delegate: RowLayout {
            id: row

            required property var modelData
            readonly property int stepState: modelData.state
            readonly property bool isCurrent: stepState === TLOStepState.Current
            readonly property bool hasProgress: modelData.hasProgress
            readonly property string percent: isCurrent && hasProgress ? TLOText.percentText(modelData.progress) : ""

            objectName: "stepRow"
            Layout.fillWidth: true
            spacing: 12

            Accessible.role: Accessible.StaticText
            Accessible.name: modelData.accessibilityLabel

            Item {
                objectName: "indicator"
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
                Layout.alignment: Qt.AlignVCenter

                Rectangle {
                    objectName: "doneIndicator"
                    visible: row.stepState === TLOStepState.Done
                    anchors.fill: parent
                    radius: width / 2
                    color: TLOColor.accent
                    TLOIcon {
                        anchors.centerIn: parent
                        name: "checkmark"
                        color: TLOColor.onAccent
                        size: 10
                    }
                }
                Rectangle {
                    objectName: "currentIndicator"
                    visible: row.isCurrent
                    anchors.fill: parent
                    radius: width / 2
                    color: "transparent"
                    border.width: 2
                    border.color: TLOColor.accent
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: 6
                        radius: width / 2
                        color: TLOColor.accent
                    }
                }
                Rectangle {
                    objectName: "pendingIndicator"
                    visible: row.stepState === TLOStepState.Pending
                    anchors.fill: parent
                    radius: width / 2
                    color: "transparent"
                    border.width: 1.5
                    border.color: TLOColor.textMuted
                }
                Rectangle {
                    objectName: "failedIndicator"
                    visible: row.stepState === TLOStepState.Failed
                    anchors.fill: parent
                    radius: width / 2
                    color: TLOColor.danger
                    TLOIcon {
                        anchors.centerIn: parent
                        name: "exclamationmark"
                        color: TLOColor.text
                        size: 10
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                spacing: 6

                RowLayout {
                    spacing: 6
                    Text {
                        objectName: "stepTitle"
                        text: row.modelData.title
                        textFormat: Text.PlainText
                        font: TLOFont.body(14, row.isCurrent ? TLOFont.SemiBold : TLOFont.Regular)
                        color: row.stepState === TLOStepState.Pending ? TLOColor.textMuted : TLOColor.text
                        Accessible.ignored: true
                    }
                    TLOTabularText {
                        objectName: "stepPercent"
                        visible: row.percent !== ""
                        text: row.percent
                        font: TLOFont.body(14, TLOFont.SemiBold)
                        color: TLOColor.accent
                        Accessible.ignored: true
                    }
                }

                TLOProgressBar {
                    objectName: "stepBar"
                    visible: row.isCurrent && (row.hasProgress || row.modelData.busy === true)
                    value: row.hasProgress ? row.modelData.progress : undefined
                    label: row.modelData.title
                    Layout.maximumWidth: 240
                    Accessible.ignored: true
                }
            }
        }
    }
}
