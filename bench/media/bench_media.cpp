// Audio extraction of a one-hour recording against reading the same file once: what the tools
// cost on top of the unavoidable I/O. The recording (tiny picture, 48 kHz stereo AAC as a screen
// recorder writes it) is made by ffmpeg on the first run and kept beside this program.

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
#include <vector>

using namespace tavrine;

namespace {

constexpr int kRuns = 3;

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
    ffmpeg.start(QStringLiteral(TAVRINE_FFMPEG),
                 {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc=size=64x36:rate=1"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                  QStringLiteral("-i"), QStringLiteral("sine=frequency=220:sample_rate=48000"), QStringLiteral("-t"),
                  QStringLiteral("3600"), QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"),
                  QStringLiteral("1:a"), QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                  QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                  QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-aac_coder"), QStringLiteral("fast"),
                  QStringLiteral("-b:a"), QStringLiteral("96k"), QStringLiteral("-ac"), QStringLiteral("2"), partial});
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg could not make the recording: %s\n", ffmpeg.readAllStandardError().constData());
        QFile::remove(partial);
        return {};
    }
    if (!QFile::rename(partial, path))
        return {};
    return path;
}

double readOnceMs(const QString &path, qint64 &bytes)
{
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    bytes = 0;
    for (qint64 n; (n = file.read(buffer.data(), buffer.size())) > 0;)
        bytes += n;
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString recording = makeRecording();
    if (recording.isEmpty())
        return 1;

    // Both measurements read from the page cache: one read first warms it.
    qint64 bytes = 0;
    readOnceMs(recording, bytes);
    std::vector<double> reads, extractions;
    const AudioExtractor extractor(QStringLiteral(TAVRINE_FFMPEG), QStringLiteral(TAVRINE_FFPROBE));
    QTemporaryDir output;
    double seconds = 0;
    for (int run = 0; run < kRuns; ++run) {
        reads.push_back(readOnceMs(recording, bytes));
        QElapsedTimer timer;
        timer.start();
        const auto audio = extractor.extract(recording, output.path(), {});
        extractions.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!audio.ok()) {
            std::fprintf(stderr, "extraction failed (%d)\n", int(audio.error()));
            return 1;
        }
        seconds = audio.value().seconds;
        QFile::remove(audio.value().path);
    }
    const double extractMs = median(extractions);
    const double readMs = median(reads);
    std::printf("# %lld bytes, %.0f s of audio, medians of %d runs in ms: extraction %.1f, read %.1f\n",
                static_cast<long long>(bytes), seconds, kRuns, extractMs, readMs);
    std::printf("audio extraction 1 h / read once: %.1f\n", extractMs / std::max(readMs, 1e-6));
    return 0;
}
