import QtQuick
import QtQuick.Layouts
import Tavrine.Theme
import Tavrine.Components

// One card of the settings screen: its title above its content.
TLOCard {
    id: root

    property string title
    default property alias sectionContent: column.data

    ColumnLayout {
        id: column
        Layout.fillWidth: true
        spacing: 12

        TLOTitle {
            Layout.fillWidth: true
            size: 16
            text: root.title
            wrapMode: Text.Wrap
        }
    }
}
