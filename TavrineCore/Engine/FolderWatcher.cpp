#include "Engine/FolderWatcher.h"

#include "Engine/OpenFileCheck.h"
#include "Engine/StabilityTracker.h"
#include "Engine/WakeSignal.h"
#include "Model/LocalDay.h"
#include "Model/Recording.h"
#include "Support/NativeName.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrine {

namespace {

constexpr int kGatherMs = 500; // events within this span after a delivery wake the loop once

// Nanoseconds since 1970 of a whole count of `units` (each `perUnit` nanoseconds) plus `extra`
// nanoseconds. 64 bits of nanoseconds end in 2262, and a file system can keep times far beyond
// (and before) that: such a time saturates to the end of the range instead of wrapping round.
std::int64_t saturatingNanoseconds(std::int64_t units, std::int64_t perUnit, std::int64_t extra)
{
    constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    std::int64_t product = 0;
    if (__builtin_mul_overflow(units, perUnit, &product))
        return units < 0 ? lowest : highest;
    std::int64_t sum = 0;
    if (__builtin_add_overflow(product, extra, &sum))
        return extra < 0 ? lowest : highest;
    return sum;
}

std::int64_t nanoseconds(const statx_timestamp &t)
{
    return saturatingNanoseconds(t.tv_sec, 1'000'000'000, t.tv_nsec);
}

void nameThisThread(const char *name)
{
    pthread_setname_np(pthread_self(), name);
}

} // namespace

// The folder's inotify watch, read on a thread of its own that does nothing but fire the wake
// signal. The first event after a quiet spell fires at once; the events of the following half
// second are gathered into one fire, and so on while they keep coming. So a recorder writing
// continuously wakes the loop (and this thread) about twice a second, not once per write.
class FolderEvents {
public:
    // Absent when inotify cannot watch the folder (missing, no permission, out of watches): the
    // loop then just polls.
    static std::unique_ptr<FolderEvents> start(const QString &folder, WakeSignal &signal)
    {
        const int inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (inotify < 0)
            return nullptr;
        constexpr std::uint32_t mask = IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO |
                                       IN_DELETE | IN_ATTRIB | IN_ONLYDIR;
        const int stop = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (stop < 0 || ::inotify_add_watch(inotify, nativename::encode(folder).constData(), mask) < 0) {
            ::close(inotify);
            if (stop >= 0)
                ::close(stop);
            return nullptr;
        }
        return std::unique_ptr<FolderEvents>(new FolderEvents(inotify, stop, signal));
    }

    ~FolderEvents()
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(m_stop, &one, sizeof one);
        m_thread.join();
        ::close(m_inotify);
        ::close(m_stop);
    }

    FolderEvents(const FolderEvents &) = delete;
    FolderEvents &operator=(const FolderEvents &) = delete;

private:
    FolderEvents(int inotify, int stop, WakeSignal &signal)
        : m_inotify(inotify), m_stop(stop), m_signal(signal), m_thread([this] { run(); })
    {
    }

    void run()
    {
        nameThisThread("tlo-watch-ev");
        pollfd fds[2] = {{m_stop, POLLIN, 0}, {m_inotify, POLLIN, 0}};
        for (;;) {
            if (!waitFor(fds, 2, -1)) // quiet: until the first event
                return;
            drain();
            m_signal.fire();
            for (;;) { // gathering: only the stop is watched until the span is over
                if (!waitFor(fds, 1, kGatherMs))
                    return;
                if (!drain())
                    break;
                m_signal.fire();
            }
        }
    }

    // false when the stop came.
    static bool waitFor(pollfd *fds, nfds_t count, int timeoutMs)
    {
        while (::poll(fds, count, timeoutMs) < 0 && errno == EINTR) {
        }
        return !(fds[0].revents & POLLIN);
    }

    // Reads every queued event; true when there was any.
    bool drain()
    {
        alignas(inotify_event) char buffer[16384];
        bool any = false;
        while (::read(m_inotify, buffer, sizeof buffer) > 0)
            any = true;
        return any;
    }

    const int m_inotify;
    const int m_stop;
    WakeSignal &m_signal;
    std::thread m_thread;
};

struct FolderWatcher::LoopState {
    QDateTime since; // the loop's own copy: a pass may bring it back
    StabilityTracker tracker;
    QHash<QString, int> unreadable; // failed probes per file, over the whole life of the loop
};

FolderWatcher::FolderWatcher(Parameters p)
    : m_folder(nativename::fileUrl(standardizedPath(p.folder))), m_folderPath(standardizedPath(p.folder)),
      m_since(p.since), m_interval(p.interval), m_idleInterval(p.idleInterval), m_minimumSeconds(p.minimumSeconds),
      m_maxUnreadableChecks(p.maxUnreadableChecks), m_fallbackStableTime(p.fallbackStableTime),
      m_isOpen(p.isOpen ? std::move(p.isOpen) : OpenTest(&OpenFileCheck::isOpen)), m_probe(std::move(p.probe)),
      m_onStable(std::move(p.onStable)), m_onSinceBroughtBack(std::move(p.onSinceBroughtBack)),
      m_detectedAt(std::move(p.detectedAt)), m_signal(std::make_unique<WakeSignal>())
{
    for (const QUrl &url : std::as_const(p.known))
        m_known.insert(standardizedPath(url));
}

FolderWatcher::~FolderWatcher()
{
    stop();
    if (m_loop.joinable())
        m_loop.join();
}

void FolderWatcher::start()
{
    if (m_started)
        return;
    m_started = true;
    m_events = FolderEvents::start(m_folderPath, *m_signal);
    m_loop = std::jthread([this](std::stop_token stop) {
        nameThisThread("tlo-watch");
        loop(std::move(stop));
    });
}

void FolderWatcher::stop()
{
    m_loop.request_stop();
    m_events.reset();
    m_signal->fire();
}

void FolderWatcher::markKnown(const QUrl &file)
{
    const QString path = standardizedPath(file);
    const std::lock_guard lock(m_knownLock);
    m_known.insert(path);
}

bool FolderWatcher::isKnown(const QString &path) const
{
    const std::lock_guard lock(m_knownLock);
    return m_known.contains(path);
}

QString FolderWatcher::standardizedPath(const QUrl &file)
{
    return QDir::cleanPath(nativename::localPath(file));
}

QDateTime FolderWatcher::broughtBackSince(const QList<QDateTime> &detectedAt, const QDateTime &now)
{
    const LocalDay today = LocalDay::fromDate(now);
    std::optional<QDateTime> newest;
    for (const QDateTime &detected : detectedAt) {
        if (detected <= now && (!newest || detected > *newest))
            newest = detected;
    }
    const QDateTime oldestAllowed = LocalDay::allowedSubmissionDays(today).constLast().start();
    const QDateTime back = std::max(newest.value_or(today.start()), oldestAllowed);
    return back.addMSecs(-std::chrono::milliseconds(birthTimeMargin).count()).toUTC();
}

void FolderWatcher::loop(std::stop_token stop)
{
    LoopState state;
    state.since = m_since;
    while (!stop.stop_requested()) {
        pass(state, stop);
        m_signal->wait(state.tracker.isEmpty() ? m_idleInterval : m_interval, stop);
    }
}

namespace {

std::optional<FileSnapshot> snapshot(const QString &path)
{
    struct statx st {};
    if (::statx(AT_FDCWD, nativename::encode(path).constData(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                STATX_SIZE | STATX_MTIME, &st) != 0 ||
        (st.stx_mask & (STATX_SIZE | STATX_MTIME)) != (STATX_SIZE | STATX_MTIME))
        return std::nullopt;
    return FileSnapshot{std::int64_t(st.stx_size), nanoseconds(st.stx_mtime)};
}

} // namespace

void FolderWatcher::pass(LoopState &state, const std::stop_token &stop)
{
    using Clock = StabilityTracker::Clock;
    // File times are real times, so the real clock decides whether the start is in the future.
    const QDateTime realNow = QDateTime::currentDateTimeUtc();
    if (state.since > realNow) {
        const QDateTime was = std::exchange(state.since, broughtBackSince(m_detectedAt, realNow));
        if (m_onSinceBroughtBack)
            m_onSinceBroughtBack(was, state.since);
    }
    for (const QString &path : candidates(state.since)) {
        // Once stopped, nothing later in the pass could be handed over: its probes are cut short.
        if (stop.stop_requested())
            return;
        const std::optional<FileSnapshot> snap = snapshot(path);
        if (!snap) {
            state.tracker.forget(path);
            continue;
        }
        if (!state.tracker.observe(path, *snap, Clock::now()))
            continue;

        const std::optional<bool> open = m_isOpen(path);
        if (open.value_or(false))
            continue;
        if (!open) {
            const auto since = state.tracker.unchangedSince(path);
            if (!since || Clock::now() - *since < m_fallbackStableTime)
                continue;
        }

        const std::optional<double> duration = m_probe ? m_probe(path, stop) : std::nullopt;
        // A probe cut short by stop() says nothing about the file: it is not counted.
        if (!duration && stop.stop_requested())
            return;
        const Candidate found{nativename::fileUrl(path), duration,
                              QDateTime::fromMSecsSinceEpoch(snap->modifiedNs / 1'000'000, Qt::UTC)};
        if (!duration) {
            int &count = state.unreadable[path];
            if (++count < m_maxUnreadableChecks)
                continue;
        }
        markKnown(found.url);
        state.tracker.forget(path);
        if ((!duration || *duration >= m_minimumSeconds) && m_onStable)
            m_onStable(found);
    }
}

QList<QString> FolderWatcher::candidates(const QDateTime &since) const
{
    QList<QString> kept;
    DIR *dir = ::opendir(nativename::encode(m_folderPath).constData());
    if (!dir)
        return kept;
    const std::int64_t sinceNs = saturatingNanoseconds(since.toMSecsSinceEpoch(), 1'000'000, 0);
    const QString prefix = m_folderPath.endsWith(u'/') ? m_folderPath : m_folderPath + u'/';
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') // hidden, and "." and ".."
            continue;
        // Lossless: a name that is not UTF-8 must still name its file in every later call.
        const QString name = nativename::decode(entry->d_name);
        if (!Recording::hasSupportedExtension(name))
            continue;
        const QString path = prefix + name;
        if (isKnown(path))
            continue;
        struct statx st {};
        if (::statx(::dirfd(dir), entry->d_name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                    STATX_TYPE | STATX_BTIME | STATX_CTIME, &st) != 0 ||
            !(st.stx_mask & STATX_TYPE) || !S_ISREG(st.stx_mode))
            continue;
        std::int64_t born;
        if (st.stx_mask & STATX_BTIME)
            born = nanoseconds(st.stx_btime);
        else if (st.stx_mask & STATX_CTIME)
            born = nanoseconds(st.stx_ctime);
        else
            continue;
        if (born >= sinceNs)
            kept.append(path);
    }
    ::closedir(dir);
    return kept;
}

} // namespace tavrine
