/*
 * Keeps the owned windows in add order and finds them by a linear search on identifier. open and
 * dismiss forward to the found window, and every window's settings request is relayed as this
 * object's signal.
 */
#include "App/AppWindows.h"

#include "App/ShellLogging.h"

namespace tavrine {

AppWindows::AppWindows(QObject *parent) : QObject(parent) {}

AppWindows::~AppWindows() = default;

void AppWindows::add(std::unique_ptr<AppWindow> window)
{
    // Checked in debug builds only; a duplicate would be unreachable through window(), which
    // returns the first match.
    Q_ASSERT(!this->window(window->identifier()));
    connect(window.get(), &AppWindow::settingsRequested, this, &AppWindows::settingsRequested);
    m_windows.push_back(std::move(window));
}

AppWindow *AppWindows::window(const QString &identifier) const
{
    for (const auto &window : m_windows) {
        if (window->identifier() == identifier)
            return window.get();
    }
    return nullptr;
}

void AppWindows::open(const QString &identifier)
{
    if (AppWindow *found = window(identifier))
        found->open();
    else
        qCWarning(lcShell, "no window %s to open", qPrintable(identifier));
}

void AppWindows::dismiss(const QString &identifier)
{
    if (AppWindow *found = window(identifier))
        found->dismiss();
}

bool AppWindows::hasVisibleWindows() const
{
    for (const auto &window : m_windows) {
        if (window->isShown())
            return true;
    }
    return false;
}

void AppWindows::raiseVisible()
{
    for (const auto &window : m_windows) {
        if (window->isShown()) {
            window->raise();
            window->requestActivate();
        }
    }
}

} // namespace tavrine
