import QtQuick
import QtQuick.Layouts
import Tavrine.Theme
import Tavrine.Components
import Tavrine.Screens

// The about section: the version, and one row per open-source component with a button that
// shows its licence in a sheet.
ColumnLayout {
    id: root

    objectName: "tlo.about"
    spacing: 10
    Layout.fillWidth: true

    AboutViewModel {
        id: viewModel
    }

    Text {
        objectName: "tlo.about.version"
        Layout.fillWidth: true
        text: viewModel.versionText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: TLOFont.body(14, TLOFont.Regular)
        color: TLOColor.text
    }

    Repeater {
        model: viewModel.licenses

        RowLayout {
            id: row

            required property var modelData

            objectName: "tlo.about.row." + modelData.name
            Layout.fillWidth: true
            spacing: 8

            Text {
                objectName: "tlo.about.rowText." + row.modelData.name
                Layout.fillWidth: true
                text: row.modelData.rowText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: TLOFont.body(13, TLOFont.Regular)
                color: TLOColor.textMuted
            }
            TLOButton {
                objectName: "tlo.about.showLicense." + row.modelData.name
                visible: row.modelData.hasLicense
                // The button's body, not its focus-ring margin, meets the card's edge.
                Layout.rightMargin: -3
                kind: TLOButtonKind.Secondary
                text: "Ver licença"
                Accessible.name: row.modelData.buttonLabel
                // Lines marked "qmllint disable unqualified" read ids, roles or the index from an inline
                // component or delegate; they resolve at run time, which qmllint cannot follow here.
                onClicked: {
                    sheet.name = row.modelData.name // qmllint disable unqualified
                    // Read again at each opening.
                    sheet.licenseText = viewModel.licenseText(row.modelData.name)
                    sheet.open()
                }
            }
        }
    }

    LicenseTextView {
        id: sheet
    }
}
