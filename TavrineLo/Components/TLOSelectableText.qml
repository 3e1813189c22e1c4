import QtQuick
import Tavrine.Theme
import Tavrine.Components

// Read-only plain text the user can select and copy (a transcript, a licence): no markup is
// interpreted. Wraps at its width. `monospaced` draws it in the system's fixed-pitch font.
TextEdit {
    id: root

    property bool monospaced: false
    property int pixelSize: 15

    readOnly: true
    selectByMouse: true
    selectByKeyboard: true
    activeFocusOnTab: true
    persistentSelection: false
    textFormat: TextEdit.PlainText
    wrapMode: TextEdit.Wrap
    font: monospaced ? TLOSystemFont.fixed(pixelSize) : TLOFont.body(pixelSize, TLOFont.Regular)
    color: TLOColor.text
    selectionColor: TLOColor.accent
    selectedTextColor: TLOColor.onAccent
}
