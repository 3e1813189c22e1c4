/*
 * Connects Qt's application-wide events to the shell: quitting on last window close is turned off
 * at construction, and the engine-stop callback runs once when the application is about to quit.
 */
#include "App/AppDelegate.h"

#include "App/ShellLogging.h"

#include <QGuiApplication>

namespace tavrine {

AppDelegate::AppDelegate(std::function<void()> stopEngine, QObject *parent)
    : QObject(parent), m_stopEngine(std::move(stopEngine))
{
    QGuiApplication::setQuitOnLastWindowClosed(applicationShouldTerminateAfterLastWindowClosed());
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
}

bool AppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    if (!hasVisibleWindows)
        emit reopenMainWindow();
    return false;
}

void AppDelegate::applicationWillTerminate()
{
    // Both the aboutToQuit connection and a direct call can reach here; the flag lets the engine
    // be stopped only once.
    if (m_terminated)
        return;
    m_terminated = true;
    qCDebug(lcShell, "terminating: stopping the engine");
    m_stopEngine();
}

} // namespace tavrine
