// The transcriber against a bare whisper_full call with the same parameters, model and audio:
// what reading the WAV file, the recognition thread, the lock and the callbacks cost on top of
// the recognition itself. The model has the production model's shapes with random weights
// (written once per build tree beside this program, about 570 MB); the audio is 60 s of speech.
// Runs alternate (transcriber, bare, bare, transcriber) so that a drift in the machine's load
// falls on both sides. Also prints the process's peak memory, measured right after the
// transcriber's first recognition (before the bare context exists), against the model's size.
//
// Usage: bench_transcriber [--audio-layers N] (fewer encoder layers for slow machines).

#include "Media/WAVFile.h"
#include "Media/WhisperLibrary.h"
#include "Media/WhisperTranscriber.h"

#include "support/MediaFixtures.h"
#include "support/TinyModelWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <whisper.h>

#include <cstdio>
#include <vector>

using namespace tavrine;
using namespace tavrine::test;

namespace {

// Kibibytes of the process's peak resident memory so far.
qint64 peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// A WAV file of 0.05 s: the library loads the model for it and returns at once ("too short").
QString writeBlip(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("blip.wav"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    const quint32 dataBytes = 800 * 2;
    QByteArray header;
    auto u32 = [&header](quint32 v) { header.append(reinterpret_cast<const char *>(&v), 4); };
    auto u16 = [&header](quint16 v) { header.append(reinterpret_cast<const char *>(&v), 2); };
    header += "RIFF";
    u32(36 + dataBytes);
    header += "WAVEfmt ";
    u32(16);    // format chunk size
    u16(1);     // PCM
    u16(1);     // mono
    u32(16000); // samples a second
    u32(32000); // bytes a second
    u16(2);     // bytes a frame
    u16(16);    // bits a sample
    header += "data";
    u32(dataBytes);
    file.write(header);
    file.write(QByteArray(int(dataBytes), '\0'));
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ModelShape shape = ModelShape::largeV3Turbo();
    const QStringList arguments = app.arguments();
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--audio-layers")); at > 0)
        shape.audioLayers = arguments.value(at + 1).toInt();
    if (shape.audioLayers < 1) {
        std::fprintf(stderr, "usage: bench_transcriber [--audio-layers N]\n");
        return 2;
    }

    const QString model = QDir(QCoreApplication::applicationDirPath())
                              .filePath(QStringLiteral("turbo-shaped-%1-layers.bin").arg(shape.audioLayers));
    if (!QFileInfo::exists(model)) {
        std::printf("# writing the model (once per build tree)\n");
        std::fflush(stdout);
        QString error;
        if (!TinyModelWriter::write(model, shape, ModelDamage::None, 1, &error)) {
            std::fprintf(stderr, "cannot write the model: %s\n", qPrintable(error));
            return 1;
        }
    }
    const QString speech = MediaFixtures::fromFfmpeg(
        QStringLiteral("speech-60s-16k"), QStringLiteral("wav"),
        {QStringLiteral("-stream_loop"), QStringLiteral("-1"), QStringLiteral("-i"), QStringLiteral("{speech}"),
         QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-ac"), QStringLiteral("1"),
         QStringLiteral("-ar"), QStringLiteral("16000"), QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")});
    QTemporaryDir scratch;
    const QString blip = writeBlip(scratch);
    if (speech.isEmpty() || blip.isEmpty()) {
        std::fprintf(stderr, "cannot make the audio\n");
        return 1;
    }

    const int threads = WhisperTranscriber::performanceCores();
    WhisperTranscriber transcriber(model, threads, true, DecodingOptions::production);
    if (const auto warm = transcriber.transcribe(blip, {}, {}); !warm.ok()) {
        std::fprintf(stderr, "the transcriber cannot load the model: %s\n",
                     qPrintable(description(warm.error())));
        return 1;
    }

    auto timeTranscriber = [&]() -> double {
        QElapsedTimer timer;
        timer.start();
        const auto result = transcriber.transcribe(speech, [](double) {}, {});
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        return result.ok() ? seconds : -1;
    };

    std::vector<double> transcriberRuns{timeTranscriber()};
    const qint64 peakKiB = peakResidentKiB();

    // The bare call: the same library set-up and parameters, samples already in memory, no
    // callbacks, no thread of its own, no lock.
    WhisperLibrary::prepare();
    whisper_context_params contextParams = whisper_context_default_params();
    contextParams.use_gpu = true;
    whisper_context *context = whisper_init_from_file_with_params(QFile::encodeName(model).constData(), contextParams);
    const auto samples = WAVFile::samples(speech);
    if (!context || !samples.ok()) {
        std::fprintf(stderr, "the bare call cannot start\n");
        return 1;
    }
    const QByteArray prompt(WhisperTranscriber::initialPrompt);
    whisper_full_params params = WhisperTranscriber::parameters(DecodingOptions::production);
    params.n_threads = threads;
    params.translate = false;
    params.no_timestamps = false;
    params.print_special = false;
    params.print_progress = false;
    params.print_realtime = false;
    params.print_timestamps = false;
    params.initial_prompt = prompt.constData();
    params.language = "pt";
    auto timeBare = [&]() -> double {
        QElapsedTimer timer;
        timer.start();
        const int result = whisper_full(context, params, samples.value().data(), int(samples.value().size()));
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        return result == 0 ? seconds : -1;
    };

    std::vector<double> bareRuns{timeBare(), timeBare()};
    transcriberRuns.push_back(timeTranscriber());
    whisper_free(context);

    double transcriberTotal = 0;
    double bareTotal = 0;
    for (double t : transcriberRuns)
        transcriberTotal += t;
    for (double t : bareRuns)
        bareTotal += t;
    if (transcriberTotal <= 0 || bareTotal <= 0 || transcriberRuns[0] < 0 || transcriberRuns[1] < 0
        || bareRuns[0] < 0 || bareRuns[1] < 0) {
        std::fprintf(stderr, "a recognition failed\n");
        return 1;
    }

    const qint64 modelBytes = QFileInfo(model).size();
    std::printf("# %d encoder layers, %d threads, 60 s of speech; seconds: transcriber %.1f %.1f, bare %.1f %.1f\n",
                shape.audioLayers, threads, transcriberRuns[0], transcriberRuns[1], bareRuns[0], bareRuns[1]);
    std::printf("# peak resident memory %lld MiB, model file %lld MiB\n",
                static_cast<long long>(peakKiB / 1024), static_cast<long long>(modelBytes >> 20));
    std::printf("transcriber / bare whisper_full: %.3f\n", transcriberTotal / bareTotal);
    std::printf("peak memory / model file size: %.2f\n", double(peakKiB) * 1024.0 / double(modelBytes));
    return 0;
}
