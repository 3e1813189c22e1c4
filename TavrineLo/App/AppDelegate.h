#pragma once

#include <QObject>

#include <functional>

namespace tavrine {

// The application-wide events: the last window closing, a reopen of the running application,
// termination. Built once by the application structure.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    // Keeps the application running when its last window closes, and calls `stopEngine` when
    // the application is about to quit.
    explicit AppDelegate(std::function<void()> stopEngine, QObject *parent = nullptr);

    // Closing the last window never quits: the application lives on in the tray.
    [[nodiscard]] static constexpr bool applicationShouldTerminateAfterLastWindowClosed() { return false; }

    // The user launched the application again. With no visible window, asks for the main
    // window (reopenMainWindow, once per call). Always false: nothing else is done for it.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);

    // Stops the engine. Acts on its first call only.
    void applicationWillTerminate();

signals:
    // The main window should open.
    void reopenMainWindow();

private:
    std::function<void()> m_stopEngine;
    bool m_terminated = false;
};

} // namespace tavrine
