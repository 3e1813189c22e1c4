#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <utility>

namespace tavrine {

// Hands work from any thread to the main thread. The target is held weakly: when it has been
// destroyed by the time the call runs, the call does nothing. Create the QPointer on the main
// thread, then copy it into the worker.
template <typename T, typename F>
void postToMain(QPointer<T> target, F &&work)
{
    QObject *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [target = std::move(target), work = std::forward<F>(work)]() mutable {
            if (T *object = target.data())
                work(*object);
        },
        Qt::QueuedConnection);
}

} // namespace tavrine
