import QtQuick
import QtQuick.Layouts
import Tavrine.Theme
import Tavrine.Components
import Tavrine.Context
import Tavrine.Screens

// What the today screen draws: the title, the offline banner, the card with the latest
// recording's line, its steps, the message and the action button, and the drop zone. A
// column at most 720 wide, 32 from every edge, kept at the left when there is more room.
Item {
    id: root

    required property AppContext context
    // The action button was pressed; `action` is the view model's action (a TodayAction).
    signal actionPressed(var action)

    implicitHeight: column.implicitHeight + 64

    TodayViewModel {
        id: model
        context: root.context
    }

    ColumnLayout {
        id: column
        x: 32
        y: 32
        width: Math.max(0, Math.min(720, root.width - 64))
        spacing: 24

        TLOTitle {
            objectName: "tlo.today.title"
            text: SidebarSections.title(MainSection.Today)
            size: 26
        }

        TLOMessage {
            objectName: "tlo.today.offlineBanner"
            visible: model.showsOfflineBanner
            tone: TLOStatusTone.Working
            text: model.offlineText
        }

        TLOCard {
            objectName: "tlo.today.card"

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 16

                Text {
                    objectName: "tlo.today.recordingTitle"
                    visible: model.showsRecordingLine
                    Layout.fillWidth: true
                    text: model.recordingLine
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: TLOFont.body(16, TLOFont.SemiBold)
                    color: TLOColor.text
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Accessible.ignored: !visible
                }

                TLOStepList {
                    objectName: "tlo.today.steps"
                    steps: model.steps
                    groupLabel: "Etapas de hoje"
                }

                TLOMessage {
                    objectName: "tlo.today.message"
                    tone: model.tone
                    text: model.message
                }

                TLOButton {
                    objectName: "tlo.today.action"
                    visible: model.hasAction
                    // The button's body, not its focus-ring margin, lines up with the text
                    // and keeps the card's spacing.
                    Layout.leftMargin: -3
                    Layout.topMargin: -3
                    Layout.bottomMargin: -3
                    kind: TLOButtonKind.Primary
                    text: model.actionTitle
                    Accessible.name: text
                    onClicked: root.actionPressed(model.action)
                }
            }
        }

        DropZoneView {
            objectName: "tlo.today.dropZone"
            context: root.context
            Layout.fillWidth: true
        }
    }
}
