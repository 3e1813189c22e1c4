import QtQuick
import QtQuick.Layouts
import Tavrine.Theme
import Tavrine.Components
import Tavrine.Context
import Tavrine.Screens

// The settings column: the screen title and five cards (recordings folder, launch at login,
// speech model, help with the diagnostics and the server address, about). At most 720 wide,
// padding included, at the leading edge.
Item {
    id: root

    required property AppContext context
    // Exposed for tests, which shorten the copy confirmation's time.
    readonly property alias viewModel: viewModel

    objectName: "tlo.settings.content"
    implicitWidth: 720
    implicitHeight: column.implicitHeight + 64
    width: Math.min(720, parent ? parent.width : implicitWidth)
    height: implicitHeight

    SettingsViewModel {
        id: viewModel
        objectName: "tlo.settings.viewModel"
        context: root.context
    }

    ColumnLayout {
        id: column
        x: 32
        y: 32
        width: root.width - 64
        spacing: 24

        TLOTitle {
            objectName: "tlo.settings.title"
            Layout.fillWidth: true
            size: 26
            text: SidebarSections.title(MainSection.Settings)
        }

        SettingsSection {
            objectName: "tlo.settings.folderSection"
            title: "Pasta de gravações"

            Text {
                objectName: "tlo.settings.folder"
                Layout.fillWidth: true
                text: viewModel.folderText
                textFormat: Text.PlainText
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                font: TLOFont.body(14, TLOFont.Regular)
                color: TLOColor.text
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            TLOButton {
                objectName: "tlo.settings.chooseFolder"
                // The button's body, not its focus-ring margin, lines up with the text above.
                Layout.leftMargin: -3
                kind: TLOButtonKind.Secondary
                text: "Trocar pasta…"
                onClicked: viewModel.openFolderPicker(root.Window.window)
            }
        }

        SettingsSection {
            objectName: "tlo.settings.launchSection"
            title: "Abertura"

            TLOSwitch {
                objectName: "tlo.settings.launchAtLogin"
                Layout.fillWidth: true
                // The track, not the switch's padding, lines up with the title.
                Layout.leftMargin: -2
                text: "Abrir o Tavrine Lo ao iniciar a sessão"
                Accessible.name: text
                checked: viewModel.launchAtLogin
                // A flip overwrites the binding: hand the value to the engine, then show the
                // engine's value again, so a refused change springs back.
                onToggled: {
                    viewModel.setLaunchAtLogin(checked)
                    checked = Qt.binding(() => viewModel.launchAtLogin)
                }
            }
            TLOMessage {
                objectName: "tlo.settings.launchMessage"
                visible: viewModel.launchMessage !== ""
                tone: TLOStatusTone.Attention
                text: viewModel.launchMessage
            }
        }

        SettingsSection {
            objectName: "tlo.settings.modelSection"
            title: "Reconhecimento de voz"

            ModelStatusRow {
                context: root.context
            }
        }

        SettingsSection {
            objectName: "tlo.settings.helpSection"
            title: "Ajuda"

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: -3
                spacing: 8

                TLOButton {
                    objectName: "tlo.settings.diagnostics"
                    kind: TLOButtonKind.Secondary
                    text: "Copiar diagnóstico"
                    onClicked: viewModel.copyDiagnostics()
                }
                Text {
                    objectName: "tlo.settings.diagnosticsCopied"
                    Layout.fillWidth: true
                    visible: viewModel.copiedDiagnostics
                    text: "Copiado! Cole na conversa com o responsável."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: TLOFont.body(13, TLOFont.Regular)
                    color: TLOColor.accent
                }
            }

            TLODisclosureGroup {
                objectName: "tlo.settings.advanced"
                title: "Avançado"
                font: TLOFont.body(14, TLOFont.Regular)
                color: TLOColor.textMuted
                contentSpacing: 8
                contentTopPadding: 8

                TLOTextField {
                    id: serverField
                    objectName: "tlo.settings.server"
                    Layout.fillWidth: true
                    placeholderText: "https://…"
                    Accessible.name: "Endereço do servidor"
                    text: viewModel.serverText
                    onTextEdited: viewModel.serverText = text
                }
                TLOMessage {
                    objectName: "tlo.settings.serverError"
                    visible: viewModel.serverError !== ""
                    tone: TLOStatusTone.Attention
                    text: viewModel.serverError
                }
                RowLayout {
                    Layout.leftMargin: -3
                    spacing: 8

                    TLOButton {
                        objectName: "tlo.settings.saveServer"
                        kind: TLOButtonKind.Secondary
                        text: "Salvar endereço"
                        onClicked: viewModel.saveServer()
                    }
                    TLOButton {
                        objectName: "tlo.settings.resetServer"
                        kind: TLOButtonKind.Secondary
                        text: "Voltar ao padrão"
                        onClicked: viewModel.resetServer()
                    }
                }
            }
        }

        SettingsSection {
            objectName: "tlo.settings.aboutSection"
            title: "Sobre"

            AboutView {}
        }
    }
}
