import QtQuick
import QtQuick.Layouts
import Tavrine.Theme
import Tavrine.Components
import Tavrine.Welcome

// The welcome flow's model step: explains the one-time download, starts it, and follows the
// engine's model through download, verification, success or failure.
ColumnLayout {
    id: root

    required property WelcomeModel flow

    objectName: "tlo.welcome.modelStep"
    spacing: 14

    TLOTitle {
        Layout.fillWidth: true
        size: 18
        text: "Baixar o reconhecimento de voz"
        wrapMode: Text.Wrap
    }

    Text {
        Layout.fillWidth: true
        text: "É um arquivo de 574 MB, baixado uma única vez. A transcrição acontece no seu computador; só o texto é enviado."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: TLOFont.body(14, TLOFont.Regular)
        color: TLOColor.textMuted
    }

    TLOProgressBar {
        objectName: "tlo.model.progressBar"
        visible: root.flow.showsProgress
        value: root.flow.progress
        label: root.flow.progressLabel
    }

    // Digits in cells of one width, so the line keeps still while the numbers change.
    TLOTabularText {
        objectName: "tlo.model.progress"
        visible: root.flow.showsByteText
        text: root.flow.byteText
        font: TLOFont.body(13, TLOFont.Regular)
        color: TLOColor.textMuted
    }

    Text {
        objectName: "verifyingText"
        visible: root.flow.showsVerifyingText
        text: "Conferindo o arquivo…"
        textFormat: Text.PlainText
        font: TLOFont.body(13, TLOFont.Regular)
        color: TLOColor.textMuted
    }

    TLOMessage {
        objectName: "tlo.model.message"
        visible: root.flow.showsMessage
        tone: root.flow.messageTone
        text: root.flow.messageText
    }

    TLOButton {
        id: downloadButton
        objectName: "tlo.model.download"
        // The focus-ring margin lies outside the column, so the body lines up with the text.
        Layout.leftMargin: -3
        Layout.topMargin: -3
        Layout.bottomMargin: -3
        visible: root.flow.showsStartButton
        kind: TLOButtonKind.Primary
        isDefault: true
        text: root.flow.startButtonTitle
        // Returns at once; the download lives on in the engine if this view goes away.
        onClicked: root.flow.downloadModel()
        // Back after a failed download: the focus, lost when the button went, comes back to it.
        onVisibleChanged: {
            if (visible && TLOFocus.isLost(Window.window))
                TLOFocus.give(downloadButton)
        }
    }
}
