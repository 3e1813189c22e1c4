import QtQuick
import QtQuick.Templates as T
import Tavrine.Theme
import Tavrine.Components

// A modal sheet over its window's content, which it dims and keeps from the pointer, the keys,
// the keyboard focus and assistive technologies' actions while open (the window's default and
// cancel buttons included; see TLOModality). Closed by Escape, by close() (its content's close
// button) and by nothing else: a click beside it does nothing. Give it its size (width,
// height); the content fills it inside `padding`. When it closes, the keyboard focus goes back
// to the item that had it when the sheet opened, or, when nothing had it, to the button that
// opened the sheet (with its ring when the keyboard is in use).
T.Popup {
    id: sheet

    property Item _focusBefore: null

    onAboutToShow: {
        const window = parent ? parent.Window.window : null
        _focusBefore = TLOFocus.isLost(window) ? TLOFocus.lastPressed() : window.activeFocusItem
        TLOModality.opened(sheet)
    }
    onClosed: {
        if (_focusBefore && _focusBefore.visible && _focusBefore.enabled)
            TLOFocus.give(_focusBefore)
        _focusBefore = null
    }

    parent: T.Overlay.overlay
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    modal: true
    dim: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape
    padding: 24

    background: Rectangle {
        objectName: "sheetBackground"
        color: TLOColor.bg
        radius: 12
        border.width: 1
        border.color: TLOColor.border
    }

    T.Overlay.modal: Rectangle {
        objectName: "sheetDimmer"
        color: Qt.rgba(0, 0, 0, 0.55)
    }
}
