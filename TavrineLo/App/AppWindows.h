#pragma once

#include "App/AppWindow.h"
#include "Context/WindowOpener.h"

#include <QLatin1String>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace tavrine {

// The application's windows, opened and dismissed by identifier. Each identifier has at most
// one window.
class AppWindows : public QObject, public WindowOpener {
    Q_OBJECT

public:
    // The identifiers of WindowId, by the names the shell's callers use.
    static inline const QString &mainWindow = WindowId::main;
    static inline const QString &titlePromptWindow = WindowId::titlePrompt;

    explicit AppWindows(QObject *parent = nullptr);
    ~AppWindows() override;

    // Takes the window; its identifier must be new.
    void add(std::unique_ptr<AppWindow> window);
    // The window with that identifier, or nullptr.
    [[nodiscard]] AppWindow *window(const QString &identifier) const;

    // Opens the window (building its content) or brings it to the front. An unknown
    // identifier does nothing.
    Q_INVOKABLE void open(const QString &identifier);
    // Closes the window. An unknown identifier does nothing.
    Q_INVOKABLE void dismiss(const QString &identifier);

    void openWindow(const QString &identifier) override { open(identifier); }
    void dismissWindow(const QString &identifier) override { dismiss(identifier); }

    // Any window open and not minimised.
    [[nodiscard]] bool hasVisibleWindows() const;
    // Brings every window that is shown to the front.
    void raiseVisible();

signals:
    // Ctrl+, was pressed in one of the windows.
    void settingsRequested();

private:
    std::vector<std::unique_ptr<AppWindow>> m_windows;
};

} // namespace tavrine
