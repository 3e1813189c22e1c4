import QtQuick
import QtTest
import Tavrine.Theme
import Tavrine.Components

Item {
    id: root
    width: 400
    height: 200

    // The owner of the value, as a view model over the engine would be: it may refuse a change.
    QtObject {
        id: owner
        property bool value: true
        property bool refuse: false
        property int requests: 0
        function request(wanted) {
            ++requests
            if (!refuse)
                value = wanted
        }
    }

    Component {
        id: boundSwitch
        TLOSwitch {
            text: "Abrir o Tavrine Lo junto com o Mac"
            checked: owner.value
            onToggled: {
                owner.request(checked)
                checked = Qt.binding(() => owner.value)
            }
        }
    }

    TestCase {
        name: "TLOSwitch"
        when: windowShown

        function compareColors(actual, expected, message) {
            const same = Math.abs(actual.r - expected.r) <= 1 / 255 && Math.abs(actual.g - expected.g) <= 1 / 255
                && Math.abs(actual.b - expected.b) <= 1 / 255
            verify(same, message + ": " + actual + " != " + expected)
        }

        function init() {
            owner.value = true
            owner.refuse = false
            owner.requests = 0
        }

        function test_flipsFollowTheOwner_data() {
            return [
                { tag: "accepted", refuse: false, after: false },
                { tag: "refused springs back", refuse: true, after: true },
            ]
        }

        function test_flipsFollowTheOwner(data) {
            const control = createTemporaryObject(boundSwitch, root, { x: 10, y: 10 })
            verify(control.checked)
            compareColors(findChild(control, "switchTrack").color, TLOColor.accent, "on: accent track")
            owner.refuse = data.refuse
            mouseClick(control)
            compare(owner.requests, 1)
            compare(control.checked, data.after)
            // The binding is back: a change made elsewhere shows at once.
            owner.value = !owner.value
            compare(control.checked, owner.value)
        }

        function test_offLookAndKeyboard() {
            owner.value = false
            const control = createTemporaryObject(boundSwitch, root, { x: 10, y: 10 })
            const track = findChild(control, "switchTrack")
            compareColors(track.color, TLOColor.border, "off: dark track")
            compare(track.border.width, 1)
            const knob = findChild(control, "switchKnob")
            compare(knob.x, 2, "knob at the leading end")
            compare(findChild(control, "focusRing").border.color.a, 0)

            control.forceActiveFocus(Qt.TabFocusReason)
            compareColors(findChild(control, "focusRing").border.color, TLOColor.accent, "ring from the keyboard")
            keyClick(Qt.Key_Space)
            compare(owner.requests, 1)
            verify(control.checked)
            compare(knob.x, track.width - knob.width - 2, "knob at the trailing end")
        }

        function test_clickLeavesTheFocusAlone() {
            const control = createTemporaryObject(boundSwitch, root, { x: 10, y: 10 })
            root.forceActiveFocus()
            mouseClick(control)
            verify(!control.activeFocus)
            compare(control.contentItem.font.pixelSize, 14)
            compare(control.contentItem.textFormat, Text.PlainText)
        }
    }
}
