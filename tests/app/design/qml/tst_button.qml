import QtQuick
import QtTest
import Tavrine.Theme
import Tavrine.Components

Item {
    id: root
    width: 400
    height: 200

    Component {
        id: buttonComponent
        TLOButton {}
    }
    Component {
        id: fieldComponent
        TLOTextField { width: 200 }
    }
    Component {
        id: rowComponent
        TLOSidebarRow { width: 180; text: "Histórico"; iconName: "clock.arrow.circlepath" }
    }
    Component {
        id: disclosureComponent
        TLODisclosureGroup { width: 200; title: "Avançado" }
    }
    Component {
        id: switchComponent
        TLOSwitch { text: "Abrir ao iniciar a sessão" }
    }

    Rectangle {
        id: backdrop
        x: 0
        y: 60
        width: 200
        height: 70
        // Light, so that a label blended with its dimmed fill would show.
        color: "#FFFFFF"
    }

    Row {
        id: pair
        x: 10
        y: 10
        spacing: 0
        TLOButton { id: first; kind: TLOButtonKind.Primary; text: "Gerar capas" }
        TLOButton { id: second; kind: TLOButtonKind.Secondary; text: "Não é tavrine" }
    }

    TestCase {
        name: "TLOButton"
        when: windowShown

        function ring(button) { return findChild(button, "focusRing") }
        function body(button) { return findChild(button, "buttonBody") }
        function brightened(c, amount) {
            return Qt.rgba(Math.min(1, c.r + amount), Math.min(1, c.g + amount), Math.min(1, c.b + amount), 1)
        }
        // Some items keep colours in 8 bits per channel: compare at that precision.
        function compareColors(actual, expected, message) {
            const same = Math.abs(actual.r - expected.r) <= 1 / 255 && Math.abs(actual.g - expected.g) <= 1 / 255
                && Math.abs(actual.b - expected.b) <= 1 / 255 && Math.abs(actual.a - expected.a) <= 1 / 255
            verify(same, message + ": " + actual + " != " + expected)
        }

        function init() {
            mouseMove(root, root.width - 1, root.height - 1)
            root.forceActiveFocus()
        }

        function test_focusRingOnlyFromTheKeyboard() {
            mouseClick(first)
            verify(!first.activeFocus, "a click gives no focus")
            compare(ring(first).border.color.a, 0)

            first.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Tab)
            verify(second.activeFocus)
            compareColors(ring(second).border.color, TLOColor.accent, "Tab draws the ring")
            compare(ring(second).border.width, 2)
            compare(ring(first).border.color.a, 0, "the ring leaves with the focus")

            keyClick(Qt.Key_Backtab)
            verify(first.activeFocus)
            compareColors(ring(first).border.color, TLOColor.accent, "Backtab draws the ring")
            compare(ring(second).border.color.a, 0)
        }

        function test_ringSurroundsTheBodyWithAMargin() {
            first.forceActiveFocus(Qt.TabFocusReason)
            const r = ring(first)
            const b = body(first)
            compare(r.width, first.width)
            compare(r.height, first.height)
            compare(r.radius, 11)
            compare(b.x, 3)
            compare(b.y, 3)
            compare(b.width, first.width - 6)
            compare(b.height, first.height - 6)
        }

        function test_states_data() {
            return [
                { tag: "primary at rest", kind: TLOButtonKind.Primary, press: false, hover: false, enabled: true,
                  fill: TLOColor.accent, brighten: 0, opacity: 1 },
                { tag: "primary hovered", kind: TLOButtonKind.Primary, press: false, hover: true, enabled: true,
                  fill: TLOColor.accent, brighten: 0.06, opacity: 1 },
                { tag: "primary pressed under the pointer", kind: TLOButtonKind.Primary, press: true, hover: true,
                  enabled: true, fill: TLOColor.accentDeep, brighten: 0, opacity: 1 },
                { tag: "primary disabled under the pointer", kind: TLOButtonKind.Primary, press: false, hover: true,
                  enabled: false, fill: TLOColor.accent, brighten: 0, opacity: 0.45 },
                { tag: "secondary at rest", kind: TLOButtonKind.Secondary, press: false, hover: false, enabled: true,
                  fill: TLOColor.surface, brighten: 0, opacity: 1 },
                { tag: "secondary hovered", kind: TLOButtonKind.Secondary, press: false, hover: true, enabled: true,
                  fill: TLOColor.surface, brighten: 0.06, opacity: 1 },
                { tag: "secondary pressed", kind: TLOButtonKind.Secondary, press: true, hover: true, enabled: true,
                  fill: TLOColor.border, brighten: 0, opacity: 1 },
                { tag: "secondary disabled", kind: TLOButtonKind.Secondary, press: false, hover: true, enabled: false,
                  fill: TLOColor.surface, brighten: 0, opacity: 0.45 },
            ]
        }

        function test_states(data) {
            const button = createTemporaryObject(buttonComponent, root,
                { kind: data.kind, text: "Ok", enabled: data.enabled, x: 20, y: 100 })
            verify(button)
            if (data.hover)
                mouseMove(button)
            if (data.press)
                mousePress(button)

            const primary = data.kind === TLOButtonKind.Primary
            compareColors(body(button).color, brightened(data.fill, data.brighten), "fill")
            compareColors(button.contentItem.color,
                          brightened(primary ? TLOColor.onAccent : TLOColor.text, data.brighten), "label")
            if (primary)
                compare(body(button).border.color.a, 0, "a primary button has no border")
            else
                compareColors(body(button).border.color, TLOColor.controlBorder, "border, never brightened")
            // The whole button dims as one group; its parts keep full opacity inside it.
            compare(button.opacity, data.opacity)
            compare(button.layer.enabled, !data.enabled)
            compare(body(button).opacity, 1)
            compare(button.contentItem.opacity, 1)
            compare(ring(button).opacity, 1, "the ring is never dimmed")
            compare(button.font.family, TLOFont.body(14, primary ? TLOFont.SemiBold : TLOFont.Medium).family)
            compare(button.font.pixelSize, 14)

            if (data.press)
                mouseRelease(button)
        }

        function test_sizeFollowsTheLabel_data() {
            return [
                { tag: "one character", text: "X" },
                { tag: "long label", text: "Baixar de novo o reconhecimento de voz" },
            ]
        }

        function test_sizeFollowsTheLabel(data) {
            const button = createTemporaryObject(buttonComponent, root, { text: data.text })
            const label = button.contentItem
            compare(button.implicitWidth, label.implicitWidth + 40 + 6)
            compare(button.implicitHeight, Math.max(36, label.implicitHeight + 20) + 6)
            verify(button.implicitHeight >= 42)
        }

        function test_neighboursKeepTheirMargins() {
            const gap = body(second).mapToItem(root, 0, 0).x - body(first).mapToItem(root, body(first).width, 0).x
            compare(gap, 6, "two 3-pixel margins between the bodies with zero spacing")
        }

        function test_clickRunsTheAction() {
            let clicks = 0
            const button = createTemporaryObject(buttonComponent, root, { text: "Ok", x: 20, y: 100 })
            button.clicked.connect(() => ++clicks)
            mouseClick(button, 1, button.height / 2) // the margin is part of the pressable area
            compare(clicks, 1)
            mouseClick(button, button.width / 2, button.height - 1)
            compare(clicks, 2)
            // ... but not the square corners outside the 8-pixel radius.
            mouseClick(button, 1, 1)
            mouseClick(button, button.width - 1, button.height - 1)
            compare(clicks, 2)
            mouseClick(button, 4, 4) // inside the rounding
            compare(clicks, 3)
            button.enabled = false
            mouseClick(button)
            compare(clicks, 3)
        }

        function test_clickKeepsTheFieldsFocus() {
            const field = createTemporaryObject(fieldComponent, root, { x: 20, y: 150 })
            const button = createTemporaryObject(buttonComponent, root, { text: "Gerar capas", x: 250, y: 140 })
            let clicks = 0
            button.clicked.connect(() => ++clicks)
            field.forceActiveFocus()
            field.text = "Vaidade"
            field.cursorPosition = 3
            mouseClick(button)
            compare(clicks, 1)
            verify(field.activeFocus, "the caret stays in the field")
            verify(!button.activeFocus)
            compare(field.cursorPosition, 3)
        }

        // A text field, a default button ("Gerar capas"), a cancel button ("Fechar") and an
        // ordinary one ("Corrigir título"); the key goes to the one named by `focus` (or to the
        // field, or to nothing). Return, Enter and Space press the focused button; the default
        // takes Return and Enter only while the focus is on no button, Escape goes to the cancel.
        function test_defaultAndCancelKeys_data() {
            return [
                { tag: "Return presses the default", key: Qt.Key_Return, okClicks: 1, cancelClicks: 0 },
                { tag: "Enter presses the default", key: Qt.Key_Enter, okClicks: 1, cancelClicks: 0 },
                { tag: "Escape presses the cancel", key: Qt.Key_Escape, okClicks: 0, cancelClicks: 1 },
                { tag: "disabled default", key: Qt.Key_Return, okEnabled: false, okClicks: 0, cancelClicks: 0 },
                { tag: "hidden default", key: Qt.Key_Return, okVisible: false, okClicks: 0, cancelClicks: 0 },
                { tag: "disabled cancel", key: Qt.Key_Escape, cancelEnabled: false, okClicks: 0, cancelClicks: 0 },
                { tag: "Space is not the default key", key: Qt.Key_Space, okClicks: 0, cancelClicks: 0 },
                { tag: "Return, nothing focused", focus: "nothing", key: Qt.Key_Return, okClicks: 1, cancelClicks: 0 },
                { tag: "Return on the ordinary button", focus: "other", key: Qt.Key_Return, okClicks: 0, cancelClicks: 0, otherClicks: 1 },
                { tag: "Enter on the ordinary button", focus: "other", key: Qt.Key_Enter, okClicks: 0, cancelClicks: 0, otherClicks: 1 },
                { tag: "keypad Enter on the ordinary button", focus: "other", key: Qt.Key_Enter, modifiers: Qt.KeypadModifier,
                  okClicks: 0, cancelClicks: 0, otherClicks: 1 },
                { tag: "Space on the ordinary button", focus: "other", key: Qt.Key_Space, okClicks: 0, cancelClicks: 0, otherClicks: 1 },
                { tag: "Escape on the ordinary button", focus: "other", key: Qt.Key_Escape, okClicks: 0, cancelClicks: 1, otherClicks: 0 },
                { tag: "Ctrl+Return is no press", focus: "other", key: Qt.Key_Return, modifiers: Qt.ControlModifier,
                  okClicks: 0, cancelClicks: 0, otherClicks: 0 },
                { tag: "Return on the cancel button", focus: "cancel", key: Qt.Key_Return, okClicks: 0, cancelClicks: 1 },
                { tag: "Space on the cancel button", focus: "cancel", key: Qt.Key_Space, okClicks: 0, cancelClicks: 1 },
                { tag: "Return on the default button", focus: "ok", key: Qt.Key_Return, okClicks: 1, cancelClicks: 0 },
                { tag: "Space on the default button", focus: "ok", key: Qt.Key_Space, okClicks: 1, cancelClicks: 0 },
            ]
        }

        function test_defaultAndCancelKeys(data) {
            const field = createTemporaryObject(fieldComponent, root, { x: 20, y: 150 })
            const ok = createTemporaryObject(buttonComponent, root, {
                text: "Gerar capas", isDefault: true, x: 250, y: 100,
                enabled: data.okEnabled !== false, visible: data.okVisible !== false })
            const cancel = createTemporaryObject(buttonComponent, root, {
                text: "Fechar", kind: TLOButtonKind.Secondary, isCancel: true, x: 250, y: 150,
                enabled: data.cancelEnabled !== false })
            const other = createTemporaryObject(buttonComponent, root, {
                text: "Corrigir título", kind: TLOButtonKind.Secondary, x: 20, y: 100 })
            let okClicks = 0
            let cancelClicks = 0
            let otherClicks = 0
            ok.clicked.connect(() => ++okClicks)
            cancel.clicked.connect(() => ++cancelClicks)
            other.clicked.connect(() => ++otherClicks)
            const focused = { ok: ok, cancel: cancel, other: other, field: field, nothing: root }[data.focus || "field"]
            focused.forceActiveFocus(Qt.TabFocusReason)
            keyClick(data.key, data.modifiers || Qt.NoModifier)
            compare(okClicks, data.okClicks)
            compare(cancelClicks, data.cancelClicks)
            compare(otherClicks, data.otherClicks || 0)
            verify(focused.activeFocus, "the focus stays where it was")
        }

        // The design system's other controls follow the buttons: a sidebar row and a disclosure
        // header are pressed by Return, Enter and Space; a switch flips with Space and leaves
        // Return to the window's default button, as a text field does.
        function test_keysOnTheOtherControls_data() {
            return [
                { tag: "Return on a sidebar row", control: rowComponent, key: Qt.Key_Return, pressed: 1, okClicks: 0 },
                { tag: "Enter on a sidebar row", control: rowComponent, key: Qt.Key_Enter, pressed: 1, okClicks: 0 },
                { tag: "Space on a sidebar row", control: rowComponent, key: Qt.Key_Space, pressed: 1, okClicks: 0 },
                { tag: "Return on a disclosure header", control: disclosureComponent, key: Qt.Key_Return, pressed: 1, okClicks: 0 },
                { tag: "Space on a disclosure header", control: disclosureComponent, key: Qt.Key_Space, pressed: 1, okClicks: 0 },
                { tag: "Return on a switch", control: switchComponent, key: Qt.Key_Return, pressed: 0, okClicks: 1 },
                { tag: "Space on a switch", control: switchComponent, key: Qt.Key_Space, pressed: 1, okClicks: 0 },
            ]
        }

        function test_keysOnTheOtherControls(data) {
            const ok = createTemporaryObject(buttonComponent, root, { text: "Começar", isDefault: true, x: 250, y: 100 })
            let okClicks = 0
            ok.clicked.connect(() => ++okClicks)
            const made = createTemporaryObject(data.control, root, { x: 20, y: 100 })
            // The part that takes the focus and is pressed: the group's header, or the control.
            const control = findChild(made, "disclosureHeader") || made
            let pressed = 0
            control.clicked.connect(() => ++pressed)
            control.forceActiveFocus(Qt.TabFocusReason)
            keyClick(data.key)
            compare(pressed, data.pressed)
            compare(okClicks, data.okClicks)
        }

        function test_disabledPrimaryDimsAsOneGroup() {
            const button = createTemporaryObject(buttonComponent, backdrop, {
                text: "Gerar capas", enabled: false, x: 10, y: 10 })
            waitForRendering(button)
            // The backdrop's picture, which shows the button as composed into the scene.
            const image = grabImage(backdrop)
            // Where the label's glyphs cover the face fully, the pixel is the label colour
            // (black) at 45 % over the white ground, not black over the dimmed fill.
            let darkest = 255 * 3
            let darkestColor = null
            const label = button.contentItem
            for (let y = Math.round(button.y + label.y); y < button.y + label.y + label.height; ++y) {
                for (let x = Math.round(button.x + label.x); x < button.x + label.x + label.width; ++x) {
                    const c = image.pixel(x, y)
                    const sum = c.r * 255 + c.g * 255 + c.b * 255
                    if (sum < darkest) {
                        darkest = sum
                        darkestColor = c
                    }
                }
            }
            const expected = Qt.rgba(0.55, 0.55, 0.55, 1)
            verify(Math.abs(darkestColor.r - expected.r) < 8 / 255 && Math.abs(darkestColor.g - expected.g) < 8 / 255
                   && Math.abs(darkestColor.b - expected.b) < 8 / 255,
                   "darkest label pixel " + darkestColor + ", expected about " + expected)
        }
    }
}
