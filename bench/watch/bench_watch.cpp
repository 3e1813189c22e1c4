// The folder watcher's cost while nothing happens, and how soon it reports a finished recording.
//
// Idle: a folder of 1,000 old recordings, watched with nothing tracked. The watcher's threads are
// found by name and their wake-ups (context switches) and CPU time counted; the passes run at a
// short idle interval so that enough of them are measured, then the figures are scaled to one
// minute at the application's 60 s idle interval (one pass). CPU time is given against the
// unavoidable part: listing the folder and reading every entry's status once.
//
// Close to report: a 61 s recording is written in chunks and held open by this process, then
// closed; the delay from the close to the hand-over is given against one duration probe of the
// same file, the work that has to follow a close in any case.

#include "Engine/FolderWatcher.h"
#include "Media/AudioExtractor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

using namespace tavrine;
using namespace std::chrono_literals;

namespace {

constexpr int kFiles = 1000;
constexpr auto kIdleInterval = 50ms;
constexpr auto kIdleWindow = 5s;
constexpr int kDelayRuns = 5;
constexpr auto kPassInterval = 500ms;

struct ThreadUsage {
    double cpuMs = 0;
    long long wakeUps = 0;
};

// The CPU clock of another thread of this process, named by its thread id (what
// pthread_getcpuclockid gives for a pthread_t).
clockid_t threadCpuClock(long tid)
{
    return clockid_t((~clockid_t(tid)) << 3) | 6;
}

// CPU time and context switches of this process's threads whose name starts with "tlo-watch".
ThreadUsage watcherUsage()
{
    ThreadUsage usage;
    QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("tlo-watch"))
            continue;
        timespec cpu{};
        if (::clock_gettime(threadCpuClock(tid.toLong()), &cpu) == 0)
            usage.cpuMs += double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6;
        QFile status(tasks.filePath(tid + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                usage.wakeUps += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
    }
    return usage;
}

double threadCpuMs()
{
    timespec cpu{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What any pass has to do: list the folder and read the status of every entry.
double listingCpuMs(const QString &folder)
{
    std::vector<double> runs;
    for (int i = 0; i < 21; ++i) {
        const double start = threadCpuMs();
        DIR *dir = ::opendir(QFile::encodeName(folder).constData());
        while (const dirent *entry = ::readdir(dir)) {
            struct statx st {};
            ::statx(::dirfd(dir), entry->d_name, AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_BTIME, &st);
        }
        ::closedir(dir);
        runs.push_back(threadCpuMs() - start);
    }
    return median(runs);
}

void idleCost()
{
    QTemporaryDir dir;
    for (int i = 0; i < kFiles; ++i) {
        QFile file(QDir(dir.path()).filePath(QStringLiteral("2024-%1 culto.mkv").arg(i, 4, 10, QLatin1Char('0'))));
        if (!file.open(QIODevice::WriteOnly) || file.write("old recording") < 0)
            return;
    }
    std::this_thread::sleep_for(50ms);
    std::atomic<int> probes = 0;
    FolderWatcher watcher({.folder = QUrl::fromLocalFile(dir.path()),
                           .since = QDateTime::currentDateTimeUtc(), // every file is older
                           .interval = kIdleInterval,
                           .idleInterval = kIdleInterval,
                           .probe =
                               [&](const QString &, const CancelToken &) {
                                   ++probes;
                                   return std::optional(61.0);
                               },
                           .onStable = [](const FolderWatcher::Candidate &) {}});
    watcher.start();
    std::this_thread::sleep_for(500ms);
    const ThreadUsage before = watcherUsage();
    std::this_thread::sleep_for(kIdleWindow);
    const ThreadUsage after = watcherUsage();

    const double passes = double(std::chrono::milliseconds(kIdleWindow).count()) / double(kIdleInterval.count());
    const double cpuPerPass = (after.cpuMs - before.cpuMs) / passes;
    const double wakeUpsPerPass = double(after.wakeUps - before.wakeUps) / passes;
    const double listing = listingCpuMs(dir.path());
    std::printf("# %d files, about %.0f passes: %.3f ms CPU and %.2f wake-ups per pass; one listing with "
                "status %.3f ms; %d probes\n",
                kFiles, passes, cpuPerPass, wakeUpsPerPass, listing, probes.load());
    // At the 60 s idle interval a minute holds one pass.
    std::printf("watcher idle wake-ups per minute, %d files: %.1f\n", kFiles, wakeUpsPerPass);
    std::printf("watcher idle CPU per minute / one listing with status, %d files: %.2f\n", kFiles,
                cpuPerPass / std::max(listing, 1e-6));
}

QString makeRecording()
{
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("watch-61s.mp4"));
    if (QFileInfo::exists(path))
        return path;
    const QString partial = path + QStringLiteral(".partial.mp4");
    QProcess ffmpeg;
    ffmpeg.setStandardInputFile(QProcess::nullDevice());
    ffmpeg.start(QStringLiteral(TAVRINE_FFMPEG), {QStringLiteral("-nostdin"),
                                                  QStringLiteral("-v"),
                                                  QStringLiteral("error"),
                                                  QStringLiteral("-y"),
                                                  QStringLiteral("-f"),
                                                  QStringLiteral("lavfi"),
                                                  QStringLiteral("-i"),
                                                  QStringLiteral("testsrc=size=64x36:rate=2"),
                                                  QStringLiteral("-f"),
                                                  QStringLiteral("lavfi"),
                                                  QStringLiteral("-i"),
                                                  QStringLiteral("sine=frequency=220:sample_rate=48000"),
                                                  QStringLiteral("-t"),
                                                  QStringLiteral("61"),
                                                  QStringLiteral("-c:v"),
                                                  QStringLiteral("libx264"),
                                                  QStringLiteral("-preset"),
                                                  QStringLiteral("ultrafast"),
                                                  QStringLiteral("-pix_fmt"),
                                                  QStringLiteral("yuv420p"),
                                                  QStringLiteral("-c:a"),
                                                  QStringLiteral("aac"),
                                                  partial});
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg could not make the recording: %s\n", ffmpeg.readAllStandardError().constData());
        QFile::remove(partial);
        return {};
    }
    return QFile::rename(partial, path) ? path : QString();
}

void closeToReport()
{
    const QString source = makeRecording();
    if (source.isEmpty())
        return;
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = input.readAll();
    const auto extractor = std::make_shared<AudioExtractor>(QStringLiteral(TAVRINE_FFMPEG),
                                                            QStringLiteral(TAVRINE_FFPROBE));

    std::vector<double> probeMs;
    for (int i = 0; i < kDelayRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!extractor->probeDuration(source, {}))
            return;
        probeMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }

    std::vector<double> delayMs;
    for (int run = 0; run < kDelayRuns; ++run) {
        QTemporaryDir dir;
        std::mutex mutex;
        std::condition_variable reported;
        std::optional<qint64> reportedAt;
        QElapsedTimer clock;
        clock.start();
        FolderWatcher watcher({.folder = QUrl::fromLocalFile(dir.path()),
                               .since = QDateTime::currentDateTimeUtc().addSecs(-1),
                               .interval = kPassInterval,
                               .idleInterval = 60s,
                               .probe = [&](const QString &path,
                                            const CancelToken &cancel) { return extractor->probeDuration(path, cancel); },
                               .onStable =
                                   [&](const FolderWatcher::Candidate &) {
                                       const std::lock_guard lock(mutex);
                                       reportedAt = clock.nsecsElapsed();
                                       reported.notify_all();
                                   }});
        watcher.start();
        QFile output(QDir(dir.path()).filePath(QStringLiteral("Culto %1.mp4").arg(run)));
        if (!output.open(QIODevice::WriteOnly))
            return;
        const qsizetype chunk = bytes.size() / 8 + 1;
        for (qsizetype at = 0; at < bytes.size(); at += chunk) {
            output.write(bytes.mid(at, chunk));
            output.flush();
            std::this_thread::sleep_for(100ms);
        }
        // Held open long enough for the watcher to call it unchanged; only the close is missing.
        std::this_thread::sleep_for(4 * kPassInterval);
        output.close();
        const qint64 closedAt = clock.nsecsElapsed();
        std::unique_lock lock(mutex);
        if (!reported.wait_for(lock, 30s, [&] { return reportedAt.has_value(); })) {
            std::fprintf(stderr, "the recording was not reported\n");
            return;
        }
        delayMs.push_back(double(*reportedAt - closedAt) / 1e6);
    }
    const double delay = median(delayMs);
    const double probe = median(probeMs);
    std::printf("# medians of %d runs at a %lld ms pass interval: close to report %.1f ms, one probe %.1f ms\n",
                kDelayRuns, static_cast<long long>(kPassInterval.count()), delay, probe);
    std::printf("watcher close-to-report delay / one duration probe: %.2f\n", delay / std::max(probe, 1e-6));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    idleCost();
    closeToReport();
    return 0;
}
