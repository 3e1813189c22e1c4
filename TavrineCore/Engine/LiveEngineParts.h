#pragma once

#include "Engine/ActivityAssertion.h"
#include "Engine/LiveEngine.h"
#include "Support/Cancellation.h"
#include "Support/NativeName.h"

#include <QPromise>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>

// The live engine's private pieces, shared by its source files.

namespace tavrine {

// The transcription worker: a loop of queued passes on the main thread. Cancelled by stop()
// only; a cancelled worker's next pass does nothing.
struct LiveEngine::Worker {
    bool cancelled = false;
};

// One transcription job. Its blocking steps run on the engine's threads, which hand the job
// back to the main thread with their result; the job ends (finishJob) exactly once.
struct LiveEngine::Job {
    QUuid id;
    // Tells the job's reports apart from those of an earlier job of the same recording.
    quint64 serial = 0;
    CancelSource cancel;
    // Held from before the extraction until the job ends.
    std::unique_ptr<Activity> activity;
    // The extracted WAV file, deleted when the job ends.
    QString wavPath;
    double seconds = 0;
    // The worker's continuation.
    std::function<void()> ended;
    bool finished = false;
};

// The model download in progress.
struct LiveEngine::Download {
    CancelSource cancel;
    QPromise<void> promise;
};

// The log line prefix of a login item that could not be changed. The login item here is the
// session's autostart entry, so the line speaks of the session, not of a machine.
inline QString loginItemLinePrefix()
{
    return QStringLiteral("abrir ao iniciar a sessão: ");
}

// A local file's URL with "." and ".." segments resolved: the form in which recordings are
// stored and compared.
inline QUrl standardized(const QUrl &url)
{
    if (!url.isLocalFile())
        return url.adjusted(QUrl::NormalizePathSegments);
    return nativename::fileUrl(FolderWatcher::standardizedPath(url));
}

// The path without its extension: what follows the last "." of the last component, unless
// that "." starts the component.
inline QString withoutExtension(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot <= slash + 1)
        return path;
    return path.left(dot);
}

} // namespace tavrine
