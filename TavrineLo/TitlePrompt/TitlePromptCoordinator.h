#pragma once

#include <QObject>
#include <QUuid>

#include <optional>

namespace tavrine {

class AppContext;

// Asks for a title as soon as a recording starts waiting for one, whatever window is in
// front: it watches the id of the engine's oldest recording waiting for its title and, each
// time that id changes to a recording (and once at start), opens the "title-prompt" window and
// then posts the recording's notification. A newer recording arriving while an older one
// waits changes nothing; it is asked for once it becomes the oldest waiting one. Closing the
// window is the form's work, never the coordinator's. In a scripted interface run the window
// still opens but nothing is posted.
//
// Lives for the whole run, with or without a tray; the context must outlive it. Main thread
// only.
class TitlePromptCoordinator : public QObject {
    Q_OBJECT

public:
    explicit TitlePromptCoordinator(AppContext &context, QObject *parent = nullptr);
    ~TitlePromptCoordinator() override;

    // Runs the check once for the recording waiting now, then watches the engine. Acts on its
    // first call only.
    void start();

private:
    void observe();
    void run();

    AppContext &m_context;
    bool m_started = false;
    // The id last seen; absent when no recording was waiting.
    std::optional<QUuid> m_observed;
};

} // namespace tavrine
