import QtQuick
import QtQuick.Templates as T
import Tavrine.Theme

// A modal sheet over its window's content, which it dims and keeps from the pointer and the
// keys while open (the window's default and cancel buttons included). Closed by Escape, by
// close() (its content's close button) and by nothing else: a click beside it does nothing.
// Give it its size (width, height); the content fills it inside `padding`. When it closes, the
// keyboard focus goes back to the item that had it when the sheet opened.
T.Popup {
    id: sheet

    property Item _focusBefore: null

    onAboutToShow: _focusBefore = parent ? parent.Window.activeFocusItem : null
    onClosed: {
        if (_focusBefore && _focusBefore.visible && _focusBefore.enabled)
            _focusBefore.forceActiveFocus()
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
