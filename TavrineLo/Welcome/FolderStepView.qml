import QtQuick
import QtQuick.Layouts
import Tavrine.Theme
import Tavrine.Components
import Tavrine.Welcome

// The welcome flow's first step: where the recorder saves its videos. The videos folder in
// one press (Return), or any folder through the desktop's folder dialog; a cancelled dialog
// changes nothing.
ColumnLayout {
    id: root

    required property WelcomeModel flow

    objectName: "tlo.welcome.folderStep"
    spacing: 14

    TLOTitle {
        Layout.fillWidth: true
        size: 18
        text: "Onde ficam as gravações?"
        wrapMode: Text.Wrap
    }

    Text {
        Layout.fillWidth: true
        text: "O Tavrine Lo observa esta pasta e percebe sozinho quando uma gravação termina. O OBS salva em Vídeos, a menos que você tenha mudado."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: TLOFont.body(14, TLOFont.Regular)
        color: TLOColor.textMuted
    }

    // The buttons' focus-ring margins (3 pixels) lie outside the column's edges and between
    // the buttons, so the bodies line up with the text and stand 12 pixels apart.
    RowLayout {
        Layout.leftMargin: -3
        Layout.topMargin: -3
        Layout.bottomMargin: -3
        spacing: 12 - 6

        TLOButton {
            objectName: "tlo.welcome.useMovies"
            kind: TLOButtonKind.Primary
            isDefault: true
            text: "Usar a pasta Vídeos"
            onClicked: root.flow.useSuggestedFolder()
        }

        TLOButton {
            objectName: "tlo.welcome.chooseFolder"
            kind: TLOButtonKind.Secondary
            text: "Escolher outra pasta…"
            onClicked: root.flow.openFolderPicker(root.Window.window)
        }
    }
}
