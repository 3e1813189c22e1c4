import QtQuick
import QtQuick.Layouts
import Tavrine.Theme
import Tavrine.Components
import Tavrine.TitlePrompt

// The title form for one recording: heading, when the recording was made, the title field,
// the day picker, the last refusal and the two buttons. A new form (with a fresh model) is made
// for each recording shown; the caret is in the title field as soon as it appears. Return
// confirms while the focus is in the field or on the day picker (a focused button takes Return
// for itself), never while the day list is open; Escape does nothing here.
Item {
    id: root

    required property TitlePromptModel titleModel
    required property TitlePromptWindowModel prompt

    objectName: "tlo.titlePrompt.form"
    implicitWidth: 440
    implicitHeight: column.implicitHeight + 2 * 28

    Component.onCompleted: field.forceActiveFocus()

    ColumnLayout {
        id: column
        x: 28
        y: 28
        width: root.width - 2 * 28
        spacing: 16

        TLOTitle {
            objectName: "tlo.titlePrompt.heading"
            Layout.fillWidth: true
            size: 20
            text: root.titleModel.heading
            wrapMode: Text.Wrap
        }

        Text {
            objectName: "tlo.titlePrompt.description"
            Layout.fillWidth: true
            text: root.titleModel.explanation
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: TLOFont.body(13, TLOFont.Regular)
            color: TLOColor.textMuted
        }

        TLOTextField {
            id: field
            objectName: "tlo.titlePrompt.field"
            Layout.fillWidth: true
            text: root.titleModel.title
            placeholderText: "Ex.: VAIDADE DAS VAIDADES"
            Accessible.name: "Título da tavrine"
            onTextEdited: root.titleModel.title = text
        }

        RowLayout {
            spacing: 10

            Text {
                text: "Data"
                textFormat: Text.PlainText
                font: picker.font
                color: TLOColor.text
                Accessible.ignored: true
            }

            TLODayPicker {
                id: picker
                objectName: "tlo.titlePrompt.day"
                label: "Data da tavrine"
                model: root.titleModel.dayEntries
                currentIndex: root.titleModel.dayIndex
                onActivated: index => root.titleModel.dayIndex = index
            }
        }

        TLOMessage {
            objectName: "tlo.titlePrompt.error"
            Layout.fillWidth: true
            visible: root.titleModel.hasError
            tone: TLOStatusTone.Attention
            text: root.titleModel.errorMessage
        }

        RowLayout {
            Layout.fillWidth: true
            // The buttons' bodies line up with the field: their focus-ring margin lies outside.
            Layout.leftMargin: -3
            Layout.rightMargin: -3

            TLOButton {
                objectName: "tlo.titlePrompt.ignore"
                kind: TLOButtonKind.Secondary
                text: "Não é tavrine"
                onClicked: root.prompt.notTavrine()
            }

            Item {
                Layout.fillWidth: true
            }

            TLOButton {
                objectName: "tlo.titlePrompt.confirm"
                kind: TLOButtonKind.Primary
                isDefault: true
                text: root.titleModel.confirmLabel
                onClicked: root.prompt.confirm()
            }
        }
    }
}
