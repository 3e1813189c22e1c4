import QtQuick
import QtQuick.Layouts
import Tavrine.Theme
import Tavrine.Components

// The gallery's content: brand header, a step list, the four badges, the two buttons and every
// colour token with its hex value. At most 720 pixels wide, inset by 32.
Item {
    id: root

    readonly property var sampleSteps: [
        TLOSteps.make("Gravação encontrada", TLOStepState.Done, null, false),
        TLOSteps.make("Título confirmado", TLOStepState.Done, null, false),
        TLOSteps.make("Transcrevendo", TLOStepState.Current, 0.45, false),
        TLOSteps.make("Enviando", TLOStepState.Pending, null, false),
        TLOSteps.make("Recebido pelo servidor", TLOStepState.Pending, null, false)
    ]

    function hexText(hex) {
        return "#" + ("000000" + hex.toString(16).toUpperCase()).slice(-6)
    }

    implicitWidth: 720
    implicitHeight: column.implicitHeight + 64

    ColumnLayout {
        id: column
        x: 32
        y: 32
        width: Math.max(0, Math.min(root.width, 720) - 64)
        spacing: 24

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            TLOTitle {
                objectName: "tlo.brand.title"
                text: "Tavrine Lo"
                size: 30
            }
            Text {
                Layout.fillWidth: true
                text: "Da gravação às capas, com o conteúdo da pregação."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: TLOFont.body(15, TLOFont.Regular)
                color: TLOColor.textMuted
            }
        }

        TLOCard {
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 16
                TLOTitle {
                    text: "Hoje"
                    size: 18
                }
                TLOStepList {
                    objectName: "galleryStepList"
                    steps: root.sampleSteps
                    groupLabel: "Etapas"
                }
            }
        }

        TLOCard {
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 16
                TLOTitle {
                    text: "Situações"
                    size: 18
                }
                RowLayout {
                    spacing: 8
                    TLOStatusBadge { tone: TLOStatusTone.Neutral; text: "Aguardando" }
                    TLOStatusBadge { tone: TLOStatusTone.Working; text: "Transcrevendo" }
                    TLOStatusBadge { tone: TLOStatusTone.Success; text: "Recebido" }
                    TLOStatusBadge { tone: TLOStatusTone.Attention; text: "Precisa de atenção" }
                }
                RowLayout {
                    spacing: 12
                    TLOButton {
                        objectName: "galleryPrimaryButton"
                        kind: TLOButtonKind.Primary
                        text: "Gerar capas"
                    }
                    TLOButton {
                        objectName: "gallerySecondaryButton"
                        kind: TLOButtonKind.Secondary
                        text: "Não é tavrine"
                    }
                }
            }
        }

        TLOCard {
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 16
                TLOTitle {
                    text: "Cores"
                    size: 18
                }
                // The grid follows the width it is given (never the other way round): as many
                // columns of at least 120 pixels, 12 apart, as fit.
                Item {
                    id: gridArea
                    Layout.fillWidth: true
                    implicitHeight: grid.height

                    Grid {
                        id: grid
                        objectName: "colorGrid"
                        width: gridArea.width
                        columns: Math.max(1, Math.floor((width + columnSpacing) / (120 + columnSpacing)))
                        columnSpacing: 12
                        rowSpacing: 12
                        readonly property real cellWidth: (width - (columns - 1) * columnSpacing) / columns

                        Repeater {
                            model: TLOColor.tokens
                            // Lines marked "qmllint disable unqualified" read ids, roles or the index from an inline
                            // component or delegate; they resolve at run time, which qmllint cannot follow here.
                            delegate: Column {
                                id: cell
                                required property var modelData
                                objectName: "swatch." + modelData.name
                                width: grid.cellWidth // qmllint disable unqualified
                                spacing: 6

                                Accessible.role: Accessible.StaticText
                                Accessible.name: modelData.name + ", " + root.hexText(modelData.hex)

                                Rectangle {
                                    objectName: "swatchColor"
                                    width: parent.width
                                    height: 44
                                    radius: 8
                                    color: cell.modelData.color
                                    border.width: 1
                                    border.color: TLOColor.border
                                }
                                Text {
                                    objectName: "swatchName"
                                    text: cell.modelData.name
                                    textFormat: Text.PlainText
                                    font: TLOFont.body(12, TLOFont.Medium)
                                    color: TLOColor.text
                                    Accessible.ignored: true
                                }
                                Text {
                                    objectName: "swatchHex"
                                    text: root.hexText(cell.modelData.hex) // qmllint disable unqualified
                                    textFormat: Text.PlainText
                                    font: TLOFont.body(11, TLOFont.Regular)
                                    color: TLOColor.textMuted
                                    Accessible.ignored: true
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
