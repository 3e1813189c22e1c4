import QtQuick
import QtQuick.Layouts
import Tavrine.Theme
import Tavrine.Components

// Every component the screens compose, in its states, on one page for people to look at
// (tst_componentspage renders it into components-page.png). Not part of the application.
Rectangle {
    id: page

    property alias dayPicker: openPicker
    property alias sheet: sheet
    property alias focusedRow: focusedRow
    property alias hoveredRow: hoveredRow

    readonly property var days: [
        { text: "Hoje", value: 0 }, { text: "Ontem", value: 1 }, { text: "sáb., 12 de dez.", value: 2 },
        { text: "sex., 11 de dez.", value: 3 }, { text: "qui., 10 de dez.", value: 4 },
        { text: "qua., 9 de dez.", value: 5 }, { text: "ter., 8 de dez.", value: 6 },
        { text: "seg., 7 de dez.", value: 7 }
    ]
    readonly property string transcript: "Vaidade das vaidades, diz o pregador; vaidade das vaidades, tudo é "
        + "vaidade. Que proveito tem o homem de todo o seu trabalho, com que se afadiga debaixo do sol? "
        + "Uma geração vai, e outra geração vem; mas a terra permanece para sempre. <b>x</b>.mp4"

    color: TLOColor.bg
    implicitWidth: 1040
    implicitHeight: 1180

    component Caption: Text {
        textFormat: Text.PlainText
        font: TLOFont.body(12, TLOFont.Medium)
        color: TLOColor.textMuted
    }

    GridLayout {
        id: grid
        x: 24
        y: 24
        width: page.width - 48
        columns: 2
        columnSpacing: 24
        rowSpacing: 24

        TLOCard {
            Layout.alignment: Qt.AlignTop
            ColumnLayout {
                spacing: 10
                Caption { text: "TLOSidebarRow: selecionada, com o ponteiro, com o foco, em repouso" }
                Rectangle {
                    color: TLOColor.surface
                    Layout.preferredWidth: 220
                    Layout.preferredHeight: sidebar.implicitHeight + 24
                    ColumnLayout {
                        id: sidebar
                        x: 10
                        y: 12
                        width: 200
                        spacing: 4
                        TLOSidebarRow { Layout.fillWidth: true; text: "Hoje"; iconName: "sun.max"; selected: true }
                        TLOSidebarRow { id: hoveredRow; Layout.fillWidth: true; text: "Histórico"; iconName: "clock.arrow.circlepath" }
                        TLOSidebarRow { id: focusedRow; Layout.fillWidth: true; text: "Ajustes"; iconName: "gearshape" }
                        TLOSidebarRow { Layout.fillWidth: true; text: "Ajustes"; iconName: "gearshape" }
                    }
                }
            }
        }

        TLOCard {
            Layout.alignment: Qt.AlignTop
            ColumnLayout {
                spacing: 12
                Caption { text: "TLOSwitch: ligado, desligado, desativado" }
                TLOSwitch { text: "Abrir o Tavrine Lo junto com o Mac"; checked: true }
                TLOSwitch { text: "Abrir o Tavrine Lo junto com o Mac"; checked: false }
                TLOSwitch { text: "Desativado"; checked: true; enabled: false }
                Caption { text: "TLOButton: padrão, cancelar, desativados" }
                RowLayout {
                    spacing: 8
                    TLOButton { text: "Gerar capas"; isDefault: true }
                    TLOButton { text: "Não é tavrine"; kind: TLOButtonKind.Secondary }
                }
                RowLayout {
                    spacing: 8
                    TLOButton { text: "Gerar capas"; enabled: false }
                    TLOButton { text: "Copiar"; kind: TLOButtonKind.Secondary; enabled: false }
                }
            }
        }

        TLOCard {
            Layout.alignment: Qt.AlignTop
            ColumnLayout {
                spacing: 12
                Caption { text: "TLODayPicker: fechado, aberto" }
                TLODayPicker { model: page.days; currentIndex: 1; label: "Data" }
                TLODayPicker { id: openPicker; model: page.days; label: "Data" }
                // Room for the open list.
                Item { Layout.preferredHeight: 250; Layout.preferredWidth: 10 }
            }
        }

        TLOCard {
            Layout.alignment: Qt.AlignTop
            ColumnLayout {
                spacing: 12
                Caption { text: "TLODisclosureGroup: fechado, aberto" }
                TLODisclosureGroup {
                    title: "Avançado"
                    Text { text: "escondido"; color: TLOColor.text }
                }
                TLODisclosureGroup {
                    title: "Avançado"
                    expanded: true
                    TLOTextField { Layout.fillWidth: true; placeholderText: "https://…" }
                    RowLayout {
                        spacing: 8
                        TLOButton { text: "Salvar endereço"; kind: TLOButtonKind.Secondary }
                        TLOButton { text: "Voltar ao padrão"; kind: TLOButtonKind.Secondary }
                    }
                }
                Caption { text: "TLOProgressBar: 1 %, 50 %, 99,5 %" }
                TLOProgressBar { value: 0.01; Layout.maximumWidth: 240 }
                TLOProgressBar { value: 0.5; Layout.maximumWidth: 240 }
                TLOProgressBar { value: 0.995; Layout.maximumWidth: 240 }
            }
        }

        TLOCard {
            Layout.alignment: Qt.AlignTop
            ColumnLayout {
                spacing: 12
                Caption { text: "TLODashedBorder: em repouso, com um arquivo por cima" }
                RowLayout {
                    spacing: 12
                    Repeater {
                        model: [false, true]
                        delegate: Item {
                            required property bool modelData
                            Layout.preferredWidth: 200
                            Layout.preferredHeight: 130
                            TLODashedBorder { anchors.fill: parent; isTargeted: parent.modelData }
                            ColumnLayout {
                                anchors.centerIn: parent
                                spacing: 8
                                TLOIcon {
                                    Layout.alignment: Qt.AlignHCenter
                                    name: "square.and.arrow.down"
                                    size: 28
                                    color: parent.parent.modelData ? TLOColor.accent : TLOColor.textMuted
                                }
                                Text {
                                    Layout.alignment: Qt.AlignHCenter
                                    text: "Arraste um vídeo aqui"
                                    textFormat: Text.PlainText
                                    font: TLOFont.body(15, TLOFont.Medium)
                                    color: TLOColor.text
                                }
                            }
                        }
                    }
                }
            }
        }

        TLOCard {
            Layout.alignment: Qt.AlignTop
            ColumnLayout {
                spacing: 12
                Caption { text: "TLOScrollView + TLOSelectableText (trecho selecionado), monoespaçado" }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 120
                    radius: 8
                    color: TLOColor.bg
                    TLOScrollView {
                        anchors.fill: parent
                        anchors.margins: 12
                        TLOSelectableText {
                            id: selected
                            width: parent.width - 12
                            text: page.transcript + "\n\n" + page.transcript
                            Component.onCompleted: select(0, 20)
                        }
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 70
                    radius: 8
                    color: TLOColor.bg
                    TLOScrollView {
                        anchors.fill: parent
                        anchors.margins: 12
                        TLOSelectableText {
                            width: parent.width - 12
                            monospaced: true
                            pixelSize: 12
                            text: "MIT License\n\nPermission is hereby granted, free of charge, to any person "
                                + "obtaining a copy of this software."
                        }
                    }
                }
            }
        }
    }

    TLOSheet {
        id: sheet
        width: 620
        height: 520
        ColumnLayout {
            anchors.fill: parent
            spacing: 16
            TLOTitle { text: "<b>x</b>.mp4"; size: 18 }
            Rectangle {
                Layout.fillWidth: true
                Layout.fillHeight: true
                radius: 8
                color: TLOColor.surface
                TLOScrollView {
                    anchors.fill: parent
                    anchors.margins: 12
                    TLOSelectableText {
                        width: parent.width - 12
                        text: page.transcript + "\n\n" + page.transcript + "\n\n" + page.transcript + "\n\n"
                            + page.transcript + "\n\n" + page.transcript
                    }
                }
            }
            RowLayout {
                TLOButton { text: "Fechar"; kind: TLOButtonKind.Secondary; isCancel: true; onClicked: sheet.close() }
                Item { Layout.fillWidth: true }
                TLOButton { text: "Copiar transcrição" }
            }
        }
    }
}
