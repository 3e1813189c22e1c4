// The transcriber against a bare whisper_full call with the same parameters, model and audio:
// what reading the WAV file, the recognition thread, the lock and the callbacks cost on top of
// the recognition itself. The model has the production model's shapes with random weights
// (written once per build tree beside this program, about 570 MB); the audio is 60 s of speech.
// Every run does the same work (the library seeds its sampling afresh for each call), so the
// ratio of the two runs of a pair is the transcriber's cost; the figure is the geometric mean
// over four pairs. Also prints the process's peak memory, measured right after the
// transcriber's first recognition (before the bare side's context exists), against the
// model's size.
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

#include <cmath>
#include <cstdio>
#include <optional>
#include <thread>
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
         QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-ar"),
         QStringLiteral("16000"), QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")});
    QTemporaryDir scratch;
    const QString blip = writeBlip(scratch);
    if (speech.isEmpty() || blip.isEmpty()) {
        std::fprintf(stderr, "cannot make the audio\n");
        return 1;
    }

    const int threads = WhisperTranscriber::performanceCores();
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
    const auto samples = WAVFile::samples(speech);
    if (!samples.ok()) {
        std::fprintf(stderr, "cannot read the audio\n");
        return 1;
    }

    // Each pair loads both sides afresh; the order of the loads and the order of the runs vary
    // over the four pairs, because the context loaded first runs a few per cent faster.
    QStringList pairs;
    double logRatios = 0;
    qint64 peakKiB = -1;
    for (int pair = 0; pair < 4; ++pair) {
        const bool loadTranscriberFirst = pair % 2 == 0;
        const bool runTranscriberFirst = pair == 0 || pair == 3;

        // The transcriber loads its model on its first call: a WAV too short to recognise.
        std::optional<WhisperTranscriber> transcriber;
        auto loadTranscriber = [&] {
            transcriber.emplace(model, threads, true, DecodingOptions::production);
            return transcriber->transcribe(blip, {}, {}).ok();
        };
        // The bare call: the same library set-up, parameters, model and samples, with no WAV
        // to read, no callbacks and no lock. It runs on a plain thread that ends with the call,
        // like the transcriber's own: the library's OpenMP team lives as long as the thread
        // that started it, and an idle team left behind makes libgomp stop spinning in the
        // other side's barriers (more managed threads than processors), 10 % and more slower.
        whisper_context *context = nullptr;
        auto loadBare = [&] {
            WhisperLibrary::prepare();
            whisper_context_params contextParams = whisper_context_default_params();
            contextParams.use_gpu = true;
            context = whisper_init_from_file_with_params(QFile::encodeName(model).constData(), contextParams);
            return context != nullptr;
        };
        auto timeTranscriber = [&]() -> double {
            QElapsedTimer timer;
            timer.start();
            const auto result = transcriber->transcribe(speech, [](double) {}, {});
            const double seconds = double(timer.nsecsElapsed()) / 1e9;
            return result.ok() ? seconds : -1;
        };
        auto timeBare = [&]() -> double {
            int result = -1;
            QElapsedTimer timer;
            timer.start();
            std::thread([&] {
                result = whisper_full(context, params, samples.value().data(), int(samples.value().size()));
            }).join();
            const double seconds = double(timer.nsecsElapsed()) / 1e9;
            return result == 0 ? seconds : -1;
        };

        double transcriberSeconds = -1;
        double bareSeconds = -1;
        bool loaded = loadTranscriberFirst ? loadTranscriber() : loadBare();
        if (pair == 0) {
            // Peak memory of the transcriber alone: its model and one recognition.
            transcriberSeconds = timeTranscriber();
            peakKiB = peakResidentKiB();
        }
        loaded = loaded && (loadTranscriberFirst ? loadBare() : loadTranscriber());
        if (!loaded) {
            std::fprintf(stderr, "the model cannot be loaded\n");
            return 1;
        }
        if (runTranscriberFirst && transcriberSeconds < 0)
            transcriberSeconds = timeTranscriber();
        bareSeconds = timeBare();
        if (!runTranscriberFirst)
            transcriberSeconds = timeTranscriber();
        whisper_free(context);
        if (transcriberSeconds <= 0 || bareSeconds <= 0) {
            std::fprintf(stderr, "a recognition failed\n");
            return 1;
        }
        logRatios += std::log(transcriberSeconds / bareSeconds);
        pairs.append(QStringLiteral("%1/%2").arg(transcriberSeconds, 0, 'f', 1).arg(bareSeconds, 0, 'f', 1));
    }

    const qint64 modelBytes = QFileInfo(model).size();
    std::printf("# %d encoder layers, %d threads, 60 s of speech; seconds, transcriber/bare: %s\n", shape.audioLayers,
                threads, qPrintable(pairs.join(QLatin1Char(' '))));
    std::printf("# peak resident memory %lld MiB, model file %lld MiB\n", static_cast<long long>(peakKiB / 1024),
                static_cast<long long>(modelBytes >> 20));
    std::printf("transcriber / bare whisper_full (geometric mean of 4 pairs): %.3f\n", std::exp(logRatios / 4));
    std::printf("peak memory / model file size: %.2f\n", double(peakKiB) * 1024.0 / double(modelBytes));
    return 0;
}
