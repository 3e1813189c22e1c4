import QtQuick
import Tavrine.Theme
import Tavrine.Components
import Tavrine.Context
import Tavrine.Screens

// The today section: the latest recording's journey in a vertical scroll view. The action
// button's press goes to this screen's action handler, which performs it; "Ver histórico"
// switches the main window to its history section.
Rectangle {
    id: root

    required property AppContext context

    objectName: "tlo.today"
    color: TLOColor.bg

    RecordingActionHandler {
        id: actions
        objectName: "tlo.today.actions"
        context: root.context
        onOpenHistoryRequested: root.context.section = MainSection.History
    }

    TLOScrollView {
        id: scroll
        objectName: "tlo.today.scroll"
        anchors.fill: parent

        TodayContent {
            width: parent.width
            context: root.context
            onActionPressed: action => actions.press(action)
        }
    }
}
