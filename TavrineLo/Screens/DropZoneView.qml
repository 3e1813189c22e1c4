import QtQuick
import QtQuick.Layouts
import Tavrine.Theme
import Tavrine.Components
import Tavrine.Context
import Tavrine.Screens

// The dashed area under the today card through which a video or audio file is imported by
// hand: dropped from the file manager or chosen in the file dialog. The engine decides
// whether a file is taken; its refusal shows under the button until the next success. In a
// static snapshot there is neither a drop target nor a dialog.
Item {
    id: root

    required property AppContext context
    // A drag that the zone accepts hovers over it. (The linter knows the loaded item only as a
    // QObject.)
    readonly property bool isTargeted: dropTarget.item !== null && dropTarget.item.containsDrag // qmllint disable type
    readonly property bool live: !TLOEnvironment.staticSnapshot

    implicitWidth: content.implicitWidth + 56
    implicitHeight: content.implicitHeight + 56

    Accessible.role: Accessible.Grouping
    Accessible.name: "Área para soltar um vídeo"

    DropZoneModel {
        id: model
        context: root.context
    }

    TLODashedBorder {
        objectName: "tlo.today.dropBorder"
        anchors.fill: parent
        radius: 12
        isTargeted: root.isTargeted
    }

    ColumnLayout {
        id: content
        x: 28
        y: 28
        width: Math.max(0, root.width - 56)
        spacing: 12

        TLOIcon {
            objectName: "tlo.today.dropIcon"
            Layout.alignment: Qt.AlignHCenter
            name: "square.and.arrow.down"
            size: 28
            color: root.isTargeted ? TLOColor.accent : TLOColor.textMuted
        }

        Text {
            objectName: "tlo.today.dropText"
            Layout.alignment: Qt.AlignHCenter
            text: "Arraste um vídeo aqui"
            textFormat: Text.PlainText
            font: TLOFont.body(15, TLOFont.Medium)
            color: TLOColor.text
        }

        TLOButton {
            objectName: "tlo.today.chooseFile"
            Layout.alignment: Qt.AlignHCenter
            // Spacing and padding are measured from the button's body, not its focus-ring
            // margin.
            Layout.topMargin: -3
            Layout.bottomMargin: -3
            kind: TLOButtonKind.Secondary
            text: "Escolher arquivo…"
            Accessible.name: text
            // In a static snapshot the button opens nothing.
            onClicked: {
                if (root.live)
                    model.openFileChooser(root.Window.window)
            }
        }

        TLOMessage {
            objectName: "tlo.today.importError"
            visible: model.error !== ""
            tone: TLOStatusTone.Attention
            text: model.error
        }
    }

    Loader {
        id: dropTarget
        anchors.fill: parent
        active: root.live
        sourceComponent: DropArea {
            objectName: "tlo.today.dropArea"
            // Only drags that carry file locations.
            onEntered: drag => drag.accepted = drag.hasUrls
            onDropped: drop => {
                drop.accepted = model.importDropped(drop.urls)
            }
        }
    }
}
