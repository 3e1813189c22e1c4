#pragma once

#include "Context/ContextViewModel.h"
#include "Presentation/TodayAction.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// A TodayAction travels through QML as a QVariant (a view model's `action` property, handed
// back to RecordingActionHandler.press()).
Q_DECLARE_METATYPE(tavrine::TodayAction)

namespace tavrine {

// Carries out the action a screen offers for a recording. The today and history screens
// never act on a button press themselves: the button hands the action to the screen's
// handler, which stores it as the screen's pending action, clears it again and only then
// performs it. Clearing first means the same action pressed twice is performed twice.
//
// QML use (one handler per screen, built with the screen):
//
//     RecordingActionHandler {
//         id: actions
//         context: root.context
//         onOpenHistoryRequested: root.openHistory()   // only where there is a history to show
//     }
//     TLOButton { onClicked: actions.press(viewModel.action) }
//
// `press(action)` takes a QVariant holding a tavrine::TodayAction (QVariant::fromValue; a view
// model exposes its action that way). An empty or foreign QVariant is ignored. Performing:
//   - AnswerTitle: the router's target is cleared (the prompt then shows the oldest recording
//     waiting for its title, not necessarily the one pressed), then "title-prompt" is opened;
//   - FixTitle: the router's target is set to the action's recording, then "title-prompt" is
//     opened (opening an open window brings it forward; its content follows the router);
//   - Retry: engine.retry(recording);
//   - DownloadModel: engine.downloadModel() is started and its future dropped: not awaited,
//     not cancelled; the engine publishes progress in its model state;
//   - OpenHistory: openHistoryRequested() is emitted; nothing happens where nobody listens
//     (the history screen).
// `pending` is the screen's pending action: set by press() and cleared before the action is
// performed, so it reads empty again once press() returns (pendingChanged fires twice).
// C++ callers can use press(const TodayAction &).
//
// Without a context press() only clears the pending action. Main thread only.
class RecordingActionHandler : public tavrine::ContextViewModel {
    Q_OBJECT
    QML_ELEMENT
    // A tavrine::TodayAction, or an invalid QVariant when nothing is pending.
    Q_PROPERTY(QVariant pending READ pendingVariant NOTIFY pendingChanged)

public:
    using ContextViewModel::ContextViewModel;

    [[nodiscard]] const std::optional<TodayAction> &pending() const { return m_pending; }
    [[nodiscard]] QVariant pendingVariant() const;

    // Stores the action as pending, clears it and performs it.
    Q_INVOKABLE void press(const QVariant &action);
    void press(const TodayAction &action);

signals:
    void pendingChanged();
    void openHistoryRequested();

private:
    void setPending(const std::optional<TodayAction> &pending);
    void perform(const TodayAction &action);

    std::optional<TodayAction> m_pending;
};

} // namespace tavrine
