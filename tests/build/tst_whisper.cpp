#include "support/TinyModelWriter.h"

#include <QtTest>

#include <ggml-backend.h>
#include <whisper.h>

#include <cmath>
#include <vector>

using namespace tavrine::test;

// The toolchain's speech library: it loads a model written by the test support and runs a
// recognition to the end.
class TestWhisper : public QObject {
    Q_OBJECT

private slots:
    void loadsTinyModelAndRecognises();
};

namespace {
// The library's messages are kept and shown only when the test fails.
QByteArray libraryLog;
void keepLog(ggml_log_level, const char *text, void *)
{
    libraryLog += text;
}
} // namespace

void TestWhisper::loadsTinyModelAndRecognises()
{
    const QString path = TinyModelWriter::pathInBuildTree(QStringLiteral("smoke-tiny.bin"));
    QString error;
    QVERIFY2(TinyModelWriter::write(path, ModelShape::tiny(), ModelDamage::None, 1, &error), qPrintable(error));

    whisper_log_set(keepLog, nullptr);
    ggml_backend_load_all();

    whisper_context_params contextParams = whisper_context_default_params();
    contextParams.use_gpu = false;
    whisper_context *context = whisper_init_from_file_with_params(QFile::encodeName(path).constData(), contextParams);
    QVERIFY2(context, libraryLog.constData());
    auto freeContext = qScopeGuard([context] { whisper_free(context); });

    // Two seconds of a 440 Hz tone at 16 kHz.
    std::vector<float> samples(2 * 16000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.3f * float(std::sin(2.0 * M_PI * 440.0 * double(i) / 16000.0));

    whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
    params.n_threads = 2;
    params.language = "pt";
    params.print_progress = false;
    const int result = whisper_full(context, params, samples.data(), int(samples.size()));
    QVERIFY2(result == 0, libraryLog.constData());
}

QTEST_GUILESS_MAIN(TestWhisper)
#include "tst_whisper.moc"
