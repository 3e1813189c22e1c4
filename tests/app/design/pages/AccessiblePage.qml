import QtQuick
import Tavrine.Theme
import Tavrine.Components

// Every interactive component once, for the test that presses them through the accessibility
// interface; the page counts what each one did.
Rectangle {
    id: root

    width: 700
    height: 560
    color: TLOColor.bg

    property int buttonClicks: 0
    property int disabledClicks: 0
    property int section: 0
    property int switchToggles: 0
    property int switchClicks: 0
    readonly property bool switchChecked: toggle.checked
    readonly property bool advancedExpanded: advanced.expanded
    readonly property bool dayListOpen: picker.popup.visible
    property int dayActivations: 0
    readonly property int dayIndex: picker.currentIndex
    readonly property bool sheetOpen: sheet.visible

    property alias sheet: sheet
    property alias field: field
    property alias hiddenButton: hidden

    Column {
        x: 16
        y: 16
        spacing: 10

        TLOTextField {
            id: field
            objectName: "field"
            width: 240
        }
        TLOButton {
            objectName: "button"
            text: "Gerar capas"
            onClicked: ++root.buttonClicks
        }
        TLOButton {
            objectName: "disabledButton"
            text: "Baixar"
            enabled: false
            onClicked: ++root.disabledClicks
        }
        TLOButton {
            id: hidden
            objectName: "hiddenButton"
            visible: false
            onClicked: ++root.buttonClicks
        }
        TLOSidebarRow {
            objectName: "historyRow"
            width: 200
            text: "Histórico"
            iconName: "clock.arrow.circlepath"
            selected: root.section === 1
            onClicked: root.section = 1
        }
        TLOSwitch {
            id: toggle
            objectName: "switch"
            text: "Abrir ao iniciar a sessão"
            onToggled: ++root.switchToggles
            onClicked: ++root.switchClicks
        }
        TLODayPicker {
            id: picker
            objectName: "picker"
            label: "Data da tavrine"
            model: [{ text: "Hoje", value: 0 }, { text: "Ontem", value: -1 }, { text: "sáb., 12 de dez.", value: -2 }]
            onActivated: ++root.dayActivations
        }
        TLODisclosureGroup {
            id: advanced
            objectName: "disclosure"
            width: 300
            title: "Avançado"
            Text {
                text: "Endereço do servidor"
                color: TLOColor.text
            }
        }
    }

    TLOSheet {
        id: sheet
        objectName: "sheet"
        width: 400
        height: 200
        Column {
            TLOButton {
                objectName: "sheetClose"
                kind: TLOButtonKind.Secondary
                text: "Fechar"
                onClicked: sheet.close()
            }
        }
    }
}
