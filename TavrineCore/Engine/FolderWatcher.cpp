#include "Engine/FolderWatcher.h"

#include "Engine/OpenFileCheck.h"
#include "Engine/WakeSignal.h"

#include <QDir>

namespace tavrine {

class FolderEvents {};

FolderWatcher::FolderWatcher(Parameters p)
    : m_folder(QUrl::fromLocalFile(standardizedPath(p.folder)))
    , m_folderPath(standardizedPath(p.folder))
    , m_since(p.since)
    , m_interval(p.interval)
    , m_idleInterval(p.idleInterval)
    , m_minimumSeconds(p.minimumSeconds)
    , m_maxUnreadableChecks(p.maxUnreadableChecks)
    , m_fallbackStableTime(p.fallbackStableTime)
    , m_isOpen(p.isOpen ? std::move(p.isOpen) : OpenTest(&OpenFileCheck::isOpen))
    , m_probe(std::move(p.probe))
    , m_onStable(std::move(p.onStable))
    , m_signal(std::make_unique<WakeSignal>())
{
    for (const QUrl &url : std::as_const(p.known))
        m_known.insert(standardizedPath(url));
}

FolderWatcher::~FolderWatcher()
{
    stop();
}

void FolderWatcher::start() {}
void FolderWatcher::stop() { m_signal->fire(); }

void FolderWatcher::markKnown(const QUrl &file)
{
    const QString path = standardizedPath(file);
    const std::lock_guard lock(m_knownLock);
    m_known.insert(path);
}

QString FolderWatcher::standardizedPath(const QUrl &file)
{
    return QDir::cleanPath(file.toLocalFile());
}

} // namespace tavrine
