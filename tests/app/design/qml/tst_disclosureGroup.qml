import QtQuick
import QtQuick.Layouts
import QtTest
import Tavrine.Theme
import Tavrine.Components

Item {
    id: root
    width: 400
    height: 300

    Component {
        id: groupComponent
        TLODisclosureGroup {
            width: 300
            title: "Avançado"
            TLOTextField { objectName: "serverField"; Layout.fillWidth: true; placeholderText: "https://…" }
            TLOButton { objectName: "saveButton"; text: "Salvar endereço"; kind: TLOButtonKind.Secondary }
        }
    }

    TestCase {
        name: "TLODisclosureGroup"
        when: windowShown

        function compareColors(actual, expected, message) {
            const same = Math.abs(actual.r - expected.r) <= 1 / 255 && Math.abs(actual.g - expected.g) <= 1 / 255
                && Math.abs(actual.b - expected.b) <= 1 / 255
            verify(same, message + ": " + actual + " != " + expected)
        }

        function test_foldsAndUnfolds() {
            const group = createTemporaryObject(groupComponent, root, { x: 10, y: 10 })
            const header = findChild(group, "disclosureHeader")
            const content = findChild(group, "disclosureContent")
            verify(!group.expanded, "closed when created")
            verify(!content.visible)
            const closedHeight = group.implicitHeight
            compare(findChild(group, "disclosureTitle").text, "Avançado")
            compareColors(findChild(group, "disclosureTitle").color, TLOColor.textMuted, "muted title")
            compare(findChild(group, "disclosureTitle").font.pixelSize, 14)
            compare(header.Accessible.name, "Avançado")

            mouseClick(header)
            verify(group.expanded)
            verify(content.visible)
            compare(findChild(group, "disclosureChevron").rotation, 90)
            tryVerify(() => group.implicitHeight > closedHeight + 40, 1000, "the content takes room")
            waitForItemPolished(group)
            // The content sits 8 pixels under the title, its children 8 apart.
            const field = findChild(group, "serverField")
            const save = findChild(group, "saveButton")
            compare(content.y - (header.y + header.height), 8)
            compare(save.y - (field.y + field.height), 8)

            mouseClick(header)
            verify(!group.expanded)
            verify(!content.visible)
        }

        function test_keyboard() {
            const group = createTemporaryObject(groupComponent, root, { x: 10, y: 10 })
            const header = findChild(group, "disclosureHeader")
            header.forceActiveFocus(Qt.TabFocusReason)
            compareColors(header.background.border.color, TLOColor.accent, "focus ring")
            keyClick(Qt.Key_Space)
            verify(group.expanded)
            // Tab goes on into the content once it is shown.
            keyClick(Qt.Key_Tab)
            verify(findChild(group, "serverField").activeFocus)
        }
    }
}
