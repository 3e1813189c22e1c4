import QtQuick
import Tavrine.Theme
import Tavrine.Components
import Tavrine.Context
import Tavrine.TitlePrompt

// The "title-prompt" window's content: the form for the recording the router names (a new
// form whenever that recording changes), or a short text when none waits for its title. The
// window takes this item's size; the day list opens over it without resizing it.
Rectangle {
    id: root

    required property AppContext context

    objectName: "tlo.titlePrompt"
    color: TLOColor.bg
    implicitWidth: content.implicitWidth
    implicitHeight: content.implicitHeight

    TitlePromptWindowModel {
        id: windowModel
        context: root.context
    }

    Column {
        id: content

        // A fresh array, and so a fresh form, each time the model is replaced.
        Repeater {
            model: windowModel.model ? [windowModel.model] : []

            // Lines marked "qmllint disable unqualified" read ids, roles or the index from an inline
            // component or delegate; they resolve at run time, which qmllint cannot follow here.
            TitlePromptView {
                required property TitlePromptModel modelData
                titleModel: modelData
                prompt: windowModel // qmllint disable unqualified
            }
        }

        Text {
            objectName: "tlo.titlePrompt.empty"
            visible: !windowModel.model
            padding: 32
            text: "Nenhuma gravação esperando título."
            textFormat: Text.PlainText
            font: TLOFont.body(14, TLOFont.Regular)
            color: TLOColor.textMuted
        }
    }
}
