import QtQuick
import QtQuick.Layouts
import Tavrine.Theme
import Tavrine.Components
import Tavrine.Welcome

// The welcome screen's column: title, step counter and the current step's card, at most 640
// pixels wide with 40 pixels of margin all round, centred in the width it is given.
Item {
    id: root

    required property WelcomeModel flow
    signal finished()

    readonly property real columnWidth: Math.min(640, width)

    implicitWidth: 640
    implicitHeight: column.implicitHeight + 80

    ColumnLayout {
        id: column
        objectName: "tlo.welcome.column"
        x: (root.width - root.columnWidth) / 2 + 40
        y: 40
        width: Math.max(0, root.columnWidth - 80)
        spacing: 24

        TLOTitle {
            objectName: "tlo.welcome.title"
            Layout.fillWidth: true
            size: 26
            text: "Bem-vindo ao Tavrine Lo"
            wrapMode: Text.Wrap
        }

        Text {
            objectName: "tlo.welcome.stepCounter"
            visible: root.flow.showsStepCounter
            text: root.flow.stepCounterText
            textFormat: Text.PlainText
            font: TLOFont.body(13, TLOFont.Medium)
            color: TLOColor.accent
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Accessible.ignored: !visible
        }

        TLOCard {
            objectName: "tlo.welcome.card"

            // Each step's view is built afresh when the step changes, and takes the keyboard
            // focus from the one it replaces.
            Loader {
                objectName: "tlo.welcome.stepView"
                Layout.fillWidth: true
                onLoaded: TLOFocus.handOver(item)
                sourceComponent: {
                    switch (root.flow.step) {
                    case WelcomeStep.Model:
                        return modelStep
                    case WelcomeStep.Finish:
                        return finishStep
                    default:
                        return folderStep
                    }
                }
            }
        }
    }

    Component {
        id: folderStep
        // Lines marked "qmllint disable unqualified" read ids, roles or the index from an inline
        // component or delegate; they resolve at run time, which qmllint cannot follow here.
        FolderStepView {
            flow: root.flow // qmllint disable unqualified
        }
    }

    Component {
        id: modelStep
        ModelStepView {
            flow: root.flow // qmllint disable unqualified
        }
    }

    Component {
        id: finishStep
        FinishStepView {
            flow: root.flow // qmllint disable unqualified
            onFinished: root.finished() // qmllint disable unqualified
        }
    }
}
