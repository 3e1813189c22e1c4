import QtQuick
import QtQuick.Layouts
import Tavrine.Theme
import Tavrine.Components
import Tavrine.Context
import Tavrine.Screens

// A recording's transcript, as the transcript sheet shows it: the title, the selectable text
// (or the loading or failure text) in a scrolling field, and the button bar. Loads when it is
// built; "Fechar" (and Escape, through the sheet) asks the sheet to close. No default button.
Item {
    id: root

    required property AppContext context
    required property string recordingId

    signal closeRequested()

    objectName: "tlo.transcript"
    implicitWidth: 620 - 2 * 28
    implicitHeight: 520 - 2 * 28

    TranscriptViewModel {
        id: viewModel
        objectName: "tlo.transcript.model"
        context: root.context
        recordingId: root.recordingId
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 16

        TLOTitle {
            objectName: "tlo.transcript.title"
            Layout.fillWidth: true
            size: 18
            text: viewModel.title
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }

        Rectangle {
            objectName: "tlo.transcript.field"
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 8
            color: TLOColor.surface

            TLOScrollView {
                id: scroll
                objectName: "tlo.transcript.scroll"
                anchors.fill: parent
                anchors.margins: 12
                scrollBarGutter: 12

                TLOSelectableText {
                    objectName: "tlo.transcript.text"
                    width: parent.width
                    text: viewModel.shownText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: viewModel.shownText
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            // The buttons' bodies, not the focus rings' margins, line up with the field.
            Layout.leftMargin: -3
            Layout.rightMargin: -3
            Layout.bottomMargin: -3
            spacing: 8

            TLOButton {
                objectName: "tlo.transcript.close"
                kind: TLOButtonKind.Secondary
                isCancel: true
                text: "Fechar"
                Accessible.name: text
                onClicked: root.closeRequested()
            }

            Item {
                Layout.fillWidth: true
            }

            Text {
                objectName: "tlo.transcript.copied"
                visible: viewModel.copied
                text: "Copiado!"
                textFormat: Text.PlainText
                font: TLOFont.body(13, TLOFont.Regular)
                color: TLOColor.accent
            }

            TLOButton {
                objectName: "tlo.transcript.copy"
                kind: TLOButtonKind.Primary
                text: "Copiar transcrição"
                enabled: viewModel.canCopy
                Accessible.name: text
                onClicked: viewModel.copy()
            }
        }
    }
}
