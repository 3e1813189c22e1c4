import QtQuick
import QtQuick.Layouts
import Tavrine.Theme
import Tavrine.Components

// The sheet with one component's licence: its name, the text in fixed pitch (selectable, so
// it can be copied) and "Fechar". Escape closes it too.
TLOSheet {
    id: root

    // The component shown and its licence text; set before open().
    property string name
    property string licenseText

    objectName: "tlo.license"
    width: 560
    height: 480

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        TLOTitle {
            objectName: "tlo.license.title"
            Layout.fillWidth: true
            size: 18
            text: root.name
            elide: Text.ElideRight
        }

        TLOScrollView {
            id: scroller
            objectName: "tlo.license.scroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            scrollBarGutter: 12

            TLOSelectableText {
                objectName: "tlo.license.text"
                width: parent.width
                monospaced: true
                pixelSize: 12
                text: root.licenseText
            }
        }

        TLOButton {
            objectName: "tlo.license.close"
            Layout.leftMargin: -3
            kind: TLOButtonKind.Secondary
            text: "Fechar"
            onClicked: root.close()
        }
    }

    // Each opening starts at the top of the text.
    onAboutToShow: scroller.contentY = 0
}
