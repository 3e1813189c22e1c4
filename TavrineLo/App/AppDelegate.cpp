#include "App/AppDelegate.h"

#include "App/EngineProvider.h"
#include "App/ShellLogging.h"

#include <QGuiApplication>

namespace tavrine {

AppDelegate::AppDelegate(QObject *parent) : QObject(parent)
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
    if (m_terminated)
        return;
    m_terminated = true;
    qCDebug(lcShell, "terminating: stopping the engine");
    EngineProvider::stop();
}

} // namespace tavrine
