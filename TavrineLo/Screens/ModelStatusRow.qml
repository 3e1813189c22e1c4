import QtQuick
import QtQuick.Layouts
import Tavrine.Theme
import Tavrine.Components
import Tavrine.Context
import Tavrine.Screens

// The speech model's state (a badge, a progress bar or a message), the button that downloads
// it again, and a note while a download is under way.
ColumnLayout {
    id: root

    required property AppContext context

    objectName: "tlo.settings.model"
    spacing: 10
    Layout.fillWidth: true

    ModelStatusRowModel {
        id: viewModel
        context: root.context
    }

    TLOStatusBadge {
        objectName: "tlo.settings.modelBadge"
        visible: viewModel.showsBadge
        tone: viewModel.tone
        text: viewModel.text
    }
    TLOProgressBar {
        objectName: "tlo.settings.modelProgress"
        visible: viewModel.showsBar
        value: viewModel.barValue
        label: viewModel.barLabel
    }
    TLOMessage {
        objectName: "tlo.settings.modelMessage"
        visible: viewModel.showsMessage
        tone: viewModel.tone
        text: viewModel.text
    }

    TLOButton {
        objectName: "tlo.settings.downloadModel"
        // The button's body, not its focus-ring margin, lines up with the state above.
        Layout.leftMargin: -3
        kind: TLOButtonKind.Secondary
        text: "Baixar de novo o reconhecimento de voz"
        enabled: !viewModel.isBusy
        onClicked: viewModel.download()
    }

    Text {
        objectName: "tlo.settings.modelNote"
        Layout.fillWidth: true
        visible: viewModel.isBusy
        text: "Baixando… você pode continuar usando o app."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: TLOFont.body(13, TLOFont.Regular)
        color: TLOColor.textMuted
    }
}
