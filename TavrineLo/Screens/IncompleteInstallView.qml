import QtQuick
import QtQuick.Layouts
import Tavrine.Theme
import Tavrine.Components
import Tavrine.Context

// Shown instead of everything else when the installation lacks its media tools: says so and
// offers to quit. Return quits too.
Rectangle {
    id: root

    required property AppContext context

    objectName: "tlo.incomplete"
    color: TLOColor.bg
    implicitWidth: 900
    implicitHeight: 620

    ColumnLayout {
        id: column
        objectName: "tlo.incomplete.column"
        anchors.centerIn: parent
        width: Math.min(640, root.width)
        spacing: 24

        TLOTitle {
            objectName: "tlo.incomplete.title"
            Layout.leftMargin: 40
            Layout.topMargin: 40
            Layout.rightMargin: 40
            Layout.fillWidth: true
            size: 26
            text: "Instalação incompleta"
            wrapMode: Text.Wrap
        }

        TLOMessage {
            objectName: "tlo.incomplete.message"
            Layout.leftMargin: 40
            Layout.rightMargin: 40
            Layout.fillWidth: true
            tone: TLOStatusTone.Attention
            text: "Faltam arquivos do Tavrine Lo. Instale de novo o Tavrine Lo e o ffmpeg."
        }

        TLOButton {
            objectName: "tlo.incomplete.quit"
            // The button's body starts inside its 3-point focus margin: level with the texts.
            Layout.leftMargin: 40 - 3
            Layout.bottomMargin: 40
            kind: TLOButtonKind.Primary
            isDefault: true
            text: "Sair do Tavrine Lo"
            onClicked: root.context.quit()
        }
    }
}
