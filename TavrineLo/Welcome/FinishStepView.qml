import QtQuick
import QtQuick.Layouts
import Tavrine.Theme
import Tavrine.Components
import Tavrine.Welcome

// The welcome flow's last step: launch at login (kept in the flow's model until "Começar"),
// and the start button that hands the choice to the engine and leaves the flow.
ColumnLayout {
    id: root

    required property WelcomeModel flow
    signal finished()

    objectName: "tlo.welcome.finishStep"
    spacing: 14

    TLOTitle {
        Layout.fillWidth: true
        size: 18
        text: "Tudo pronto"
        wrapMode: Text.Wrap
    }

    Text {
        Layout.fillWidth: true
        text: "Quando uma gravação terminar, o Tavrine Lo pergunta o título e cuida do resto."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: TLOFont.body(14, TLOFont.Regular)
        color: TLOColor.textMuted
    }

    TLOSwitch {
        objectName: "tlo.welcome.launchAtLogin"
        Layout.fillWidth: true
        // The switch's padding lies outside the column, so the track lines up with the text.
        Layout.leftMargin: -2
        Layout.topMargin: -2
        Layout.bottomMargin: -2
        text: "Abrir o Tavrine Lo ao iniciar a sessão"
        checked: root.flow.launchAtLogin
        onToggled: {
            root.flow.launchAtLogin = checked
            checked = Qt.binding(() => root.flow.launchAtLogin)
        }
    }

    TLOButton {
        objectName: "tlo.welcome.start"
        // The focus-ring margin lies outside the column, so the body lines up with the text.
        Layout.leftMargin: -3
        Layout.topMargin: -3
        Layout.bottomMargin: -3
        kind: TLOButtonKind.Primary
        isDefault: true
        text: "Começar"
        onClicked: {
            root.flow.start()
            root.finished()
        }
    }
}
