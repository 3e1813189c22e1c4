// Audio extraction of a one-hour recording against the same ffmpeg command run directly, with
// the same arguments: the floor is the tool's own decoding and resampling, and the ratio is
// what the extractor adds on top (the ffprobe track count it must run first, the process
// plumbing, the WAV check). The goal is at most 1.05. A second ratio sets the extraction
// against both of its commands run directly, one after the other: what the extractor's own code
// costs. The recording (tiny picture, 48 kHz stereo AAC as a screen
// recorder writes it) is made by ffmpeg on the first run and kept beside this program.
//
// Each run writes a WAV of about 115 MB, and a write right after another one is slower while
// the first is still going to the disk. So every timed run starts with the earlier writes on
// the disk (the file system synced, outside the timing), and the two take turns at going
// first (direct then extraction, then the other way round: ABBA), so that what is left of
// the order weighs the same on both sides.

#include "Media/AudioExtractor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

using namespace tavrine;

namespace {

// Rounds of one direct run and one extraction; even, so that each goes first as often.
constexpr int kRounds = 8;

QString makeRecording()
{
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("one-hour-recording.mp4"));
    if (QFileInfo::exists(path))
        return path;
    std::printf("# making the one-hour recording (once per build tree)\n");
    std::fflush(stdout);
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
                                                  QStringLiteral("testsrc=size=64x36:rate=1"),
                                                  QStringLiteral("-f"),
                                                  QStringLiteral("lavfi"),
                                                  QStringLiteral("-i"),
                                                  QStringLiteral("sine=frequency=220:sample_rate=48000"),
                                                  QStringLiteral("-t"),
                                                  QStringLiteral("3600"),
                                                  QStringLiteral("-map"),
                                                  QStringLiteral("0:v"),
                                                  QStringLiteral("-map"),
                                                  QStringLiteral("1:a"),
                                                  QStringLiteral("-c:v"),
                                                  QStringLiteral("libx264"),
                                                  QStringLiteral("-preset"),
                                                  QStringLiteral("ultrafast"),
                                                  QStringLiteral("-pix_fmt"),
                                                  QStringLiteral("yuv420p"),
                                                  QStringLiteral("-c:a"),
                                                  QStringLiteral("aac"),
                                                  QStringLiteral("-aac_coder"),
                                                  QStringLiteral("fast"),
                                                  QStringLiteral("-b:a"),
                                                  QStringLiteral("96k"),
                                                  QStringLiteral("-ac"),
                                                  QStringLiteral("2"),
                                                  partial});
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg could not make the recording: %s\n", ffmpeg.readAllStandardError().constData());
        QFile::remove(partial);
        return {};
    }
    if (!QFile::rename(partial, path))
        return {};
    return path;
}

// The extractor's ffmpeg arguments for `input` and `output`, exactly as it passes them.
QStringList ffmpegArguments(const QString &input, const QString &output)
{
    return {QStringLiteral("-nostdin"),
            QStringLiteral("-v"),
            QStringLiteral("error"),
            QStringLiteral("-y"),
            QStringLiteral("-i"),
            input,
            QStringLiteral("-map"),
            QStringLiteral("0:a:0"),
            QStringLiteral("-vn"),
            QStringLiteral("-ac"),
            QStringLiteral("1"),
            QStringLiteral("-ar"),
            QStringLiteral("16000"),
            QStringLiteral("-c:a"),
            QStringLiteral("pcm_s16le"),
            QStringLiteral("-bitexact"),
            QStringLiteral("-f"),
            QStringLiteral("wav"),
            output};
}

// The extractor's ffprobe arguments for counting the audio tracks of `input`.
QStringList ffprobeArguments(const QString &input)
{
    return {QStringLiteral("-v"),  QStringLiteral("error"),         QStringLiteral("-select_streams"),
            QStringLiteral("a"),   QStringLiteral("-show_entries"), QStringLiteral("stream=index"),
            QStringLiteral("-of"), QStringLiteral("csv=p=0"),       input};
}

// Runs `program` with `arguments` as a bare child process (output to /dev/null, nothing read
// or parsed) and waits for it; the time in ms, or -1 when it failed.
double runDirectlyMs(const char *program, const QStringList &arguments)
{
    std::vector<QByteArray> storage;
    storage.push_back(QByteArray(program));
    for (const QString &argument : arguments)
        storage.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &item : storage)
        argv.push_back(item.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Waits until everything written to the file system holding `folder` is on the disk (a
// deletion too), so the next run does not pay for the previous one's writes.
bool settleWrites(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::syncfs(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString recording = makeRecording();
    if (recording.isEmpty())
        return 1;

    // Both read the recording from the page cache: one direct run first warms it (and the
    // tools' own files). The two are interleaved so that any drift of the machine hits both.
    QTemporaryDir output;
    const QString direct = QDir(output.path()).filePath(QStringLiteral("direct.wav"));
    const QString input = QFileInfo(recording).absoluteFilePath();
    if (runDirectlyMs(TAVRINE_FFPROBE, ffprobeArguments(input)) < 0 ||
        runDirectlyMs(TAVRINE_FFMPEG, ffmpegArguments(input, direct)) < 0) {
        std::fprintf(stderr, "ffmpeg failed\n");
        return 1;
    }
    const AudioExtractor extractor(QStringLiteral(TAVRINE_FFMPEG), QStringLiteral(TAVRINE_FFPROBE));
    // Each timed run writes a fresh file onto a file system with nothing left to write; the
    // file is removed, and the removal synced, before the next run.
    const auto removeAndSettle = [&output](const QString &path) {
        QFile::remove(path);
        return settleWrites(output.path());
    };
    if (!removeAndSettle(direct)) {
        std::fprintf(stderr, "cannot sync %s\n", qPrintable(output.path()));
        return 1;
    }
    std::vector<double> probes, directs, extractions;
    double seconds = 0;
    const auto runDirect = [&] {
        directs.push_back(runDirectlyMs(TAVRINE_FFMPEG, ffmpegArguments(input, direct)));
        return directs.back() >= 0 && settleWrites(output.path()) && removeAndSettle(direct);
    };
    const auto runExtraction = [&] {
        QElapsedTimer timer;
        timer.start();
        const auto audio = extractor.extract(recording, output.path(), {});
        extractions.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!audio.ok())
            return false;
        seconds = audio.value().seconds;
        return settleWrites(output.path()) && removeAndSettle(audio.value().path);
    };
    for (int round = 0; round < kRounds; ++round) {
        probes.push_back(runDirectlyMs(TAVRINE_FFPROBE, ffprobeArguments(input)));
        const bool directFirst = round % 2 == 0;
        const bool done = directFirst ? runDirect() && runExtraction() : runExtraction() && runDirect();
        if (!done || probes.back() < 0) {
            std::fprintf(stderr, "extraction failed\n");
            return 1;
        }
    }
    const double extractMs = median(extractions);
    const double directMs = median(directs);
    const double probeMs = median(probes);
    std::printf("# %lld bytes, %.0f s of audio, medians of %d runs in ms: extraction %.1f, ffmpeg alone %.1f, "
                "ffprobe alone %.1f\n",
                static_cast<long long>(QFileInfo(recording).size()), seconds, kRounds, extractMs, directMs, probeMs);
    std::printf("audio extraction 1 h / the same ffmpeg command (goal 1.05): %.3f\n",
                extractMs / std::max(directMs, 1e-6));
    std::printf("audio extraction 1 h / the same ffprobe and ffmpeg commands: %.3f\n",
                extractMs / std::max(directMs + probeMs, 1e-6));
    return 0;
}
