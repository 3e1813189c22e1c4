import QtQuick
import Tavrine.Theme
import Tavrine.Components
import Tavrine.Context
import Tavrine.Screens

// The history section: every recording the engine knows in a vertical scroll view, and the
// transcript sheet over it. A row's action button goes to this screen's action handler, which
// performs it; "Ver transcrição" opens the sheet for that row's recording.
Rectangle {
    id: root

    required property AppContext context

    objectName: "tlo.history"
    color: TLOColor.bg
    implicitWidth: 760
    implicitHeight: 620

    HistoryViewModel {
        id: viewModel
        objectName: "tlo.history.model"
        context: root.context
    }

    RecordingActionHandler {
        id: actions
        objectName: "tlo.history.actions"
        context: root.context
        // No openHistoryRequested handler: rows never offer it, and here it would lead nowhere.
    }

    TLOScrollView {
        id: scroll
        objectName: "tlo.history.scroll"
        anchors.fill: parent

        HistoryContent {
            // At most 760 wide, centred where the view is wider.
            width: Math.min(implicitWidth, scroll.width)
            x: Math.round((scroll.width - width) / 2)
            rows: viewModel.rows
            isEmpty: viewModel.isEmpty
            onOpenTranscript: recordingId => viewModel.openTranscript(recordingId)
            onActionPressed: action => actions.press(action)
        }
    }

    TLOSheet {
        id: sheet
        objectName: "tlo.transcript.sheet"
        width: 620
        height: 520
        padding: 28
        visible: viewModel.transcriptId !== ""
        onClosed: viewModel.closeTranscript()

        // Built for each opening, so every sheet starts loading with fresh state; gone
        // (with its pending answer) when the sheet closes.
        contentItem: Loader {
            active: viewModel.transcriptId !== ""
            // Lines marked "qmllint disable unqualified" read ids, roles or the index from an inline
            // component or delegate; they resolve at run time, which qmllint cannot follow here.
            sourceComponent: TranscriptView {
                context: root.context // qmllint disable unqualified
                recordingId: viewModel.transcriptId // qmllint disable unqualified
                onCloseRequested: sheet.close() // qmllint disable unqualified
            }
        }
    }
}
