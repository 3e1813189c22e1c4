import QtQuick
import QtQuick.Layouts
import Tavrine.Theme
import Tavrine.Components
import Tavrine.Context
import Tavrine.Screens

// The main window's sidebar: one row per section, the selected one marked; a row selects its
// section. Read by assistive technologies as one group, "Seções", of separate rows.
Rectangle {
    id: root

    required property AppContext context

    objectName: "tlo.sidebar"
    color: TLOColor.surface
    implicitWidth: 200

    Accessible.role: Accessible.Grouping
    Accessible.name: "Seções"

    // One of the rows has the keyboard focus.
    function holdsFocus() {
        for (let item = root.Window.activeFocusItem; item; item = item.parent) {
            if (item === root)
                return true
        }
        return false
    }

    // Gives the keyboard focus to the selected section's row.
    function focusSelectedRow() {
        for (let i = 0; i < rows.count; ++i) {
            const row = rows.itemAt(i)
            if (row && row.selected)
                TLOFocus.give(row)
        }
    }

    Column {
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.topMargin: 12
        spacing: 4

        Repeater {
            id: rows
            model: SidebarSections.entries
            // Lines marked "qmllint disable unqualified" read ids, roles or the index from an inline
            // component or delegate; they resolve at run time, which qmllint cannot follow here.
            delegate: TLOSidebarRow {
                required property var modelData
                width: parent.width
                objectName: modelData.identifier
                text: modelData.title
                iconName: modelData.symbol
                selected: root.context.section === modelData.section // qmllint disable unqualified
                onClicked: root.context.section = modelData.section // qmllint disable unqualified
            }
        }
    }
}
