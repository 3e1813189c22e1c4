#include "Media/WhisperTranscriber.h"

#include "support/MediaFixtures.h"
#include "support/TinyModelWriter.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include <unistd.h>

using namespace tavrine;
using namespace tavrine::test;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(tavrine::test::ModelDamage)

namespace {
// For failure messages: the error of a failed result, nothing for a success.
QByteArray why(const Result<QString, TranscriberError> &result)
{
    return result.ok() ? QByteArray() : description(result.error()).toUtf8();
}
} // namespace

// The transcriber driving the real library on model files with random weights written here.
class TestWhisperTranscriber : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void transcribesWavQuietly();
    void cancellingMidRunEndsWithinASecond();
    void cancelledCallNeverLoadsTheModel();
    void unusableModelIsUnavailableUntilRepaired_data();
    void unusableModelIsUnavailableUntilRepaired();
    void unreadableWavFailsWithTheSystemError();
    void simultaneousCallsRunOneAfterTheOther();

private:
    static WhisperTranscriber make(const QString &model)
    {
        return WhisperTranscriber(model, 2, true, DecodingOptions::production);
    }

    QString m_model;
    QString m_speech35s;
    QString m_speech5s;
    QString m_speech180s;
};

void TestWhisperTranscriber::initTestCase()
{
    m_model = TinyModelWriter::pathInBuildTree(QStringLiteral("transcriber-tiny.bin"));
    QString error;
    QVERIFY2(TinyModelWriter::write(m_model, ModelShape::tiny(), ModelDamage::None, 1, &error), qPrintable(error));

    auto speechWav = [](const QString &stem, const QString &seconds) {
        return MediaFixtures::fromFfmpeg(stem, QStringLiteral("wav"),
                                         {QStringLiteral("-stream_loop"), QStringLiteral("-1"), QStringLiteral("-i"),
                                          QStringLiteral("{speech}"), QStringLiteral("-t"), seconds,
                                          QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-ar"),
                                          QStringLiteral("16000"), QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")});
    };
    m_speech5s = speechWav(QStringLiteral("speech-5s-16k"), QStringLiteral("5"));
    m_speech35s = speechWav(QStringLiteral("speech-35s-16k"), QStringLiteral("35"));
    m_speech180s = speechWav(QStringLiteral("speech-180s-16k"), QStringLiteral("180"));
    QVERIFY(!m_speech5s.isEmpty() && !m_speech35s.isEmpty() && !m_speech180s.isEmpty());
}

// Runs first, so that it also covers the library's one-time set-up: nothing reaches stderr.
void TestWhisperTranscriber::transcribesWavQuietly()
{
    QList<double> progress;
    std::mutex progressLock;
    auto transcriber = make(m_model);

    QTemporaryFile captured;
    QVERIFY(captured.open());
    fflush(stderr);
    const int savedStderr = dup(STDERR_FILENO);
    QVERIFY(savedStderr >= 0);
    dup2(captured.handle(), STDERR_FILENO);
    const auto result = transcriber.transcribe(
        m_speech35s,
        [&](double fraction) {
            const std::lock_guard guard(progressLock);
            progress.append(fraction);
        },
        CancelToken());
    fflush(stderr);
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);

    QVERIFY2(result.ok(), why(result).constData());
    QVERIFY(!result.value().isEmpty());
    QCOMPARE(result.value(), result.value().trimmed());
    QCOMPARE(QFileInfo(captured.fileName()).size(), 0);

    // 35 s is two 30-second windows: the library reports each start, the transcriber the end.
    QVERIFY2(progress.size() >= 3, qPrintable(QString::number(progress.size())));
    QCOMPARE(progress.first(), 0.0);
    QCOMPARE(progress.last(), 1.0);
    for (qsizetype i = 1; i < progress.size(); ++i)
        QVERIFY(progress[i] > progress[i - 1]);
}

void TestWhisperTranscriber::cancellingMidRunEndsWithinASecond()
{
    auto transcriber = make(m_model);
    CancelSource source;
    std::promise<void> midRun;
    std::atomic<bool> signalled = false;
    std::atomic<std::chrono::steady_clock::rep> returnedAt = 0;

    auto call = std::async(std::launch::async, [&] {
        auto result = transcriber.transcribe(
            m_speech180s,
            [&](double fraction) {
                if (fraction > 0 && !signalled.exchange(true))
                    midRun.set_value();
            },
            source.get_token());
        returnedAt = std::chrono::steady_clock::now().time_since_epoch().count();
        return result;
    });

    QVERIFY(midRun.get_future().wait_for(60s) == std::future_status::ready);
    const auto cancelledAt = std::chrono::steady_clock::now();
    source.request_stop();
    QVERIFY(call.wait_for(30s) == std::future_status::ready);
    const auto result = call.get();

    QVERIFY(!result.ok());
    QCOMPARE(result.error(), TranscriberError(TranscriberError::Cancelled{}));
    const auto took = std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(returnedAt.load())) -
                      cancelledAt;
    QVERIFY2(took < 1s, qPrintable(QStringLiteral("%1 ms").arg(
                            std::chrono::duration_cast<std::chrono::milliseconds>(took).count())));
}

// A call whose token is already stopped ends as cancelled before the model is looked at, so
// even a missing model gives the cancellation.
void TestWhisperTranscriber::cancelledCallNeverLoadsTheModel()
{
    QTemporaryDir dir;
    auto transcriber = make(dir.filePath(QStringLiteral("missing.bin")));
    CancelSource source;
    source.request_stop();
    const auto result = transcriber.transcribe(m_speech5s, {}, source.get_token());
    QVERIFY(!result.ok());
    QCOMPARE(result.error(), TranscriberError(TranscriberError::Cancelled{}));
}

void TestWhisperTranscriber::unusableModelIsUnavailableUntilRepaired_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<ModelDamage>("damage");
    QTest::newRow("missing") << false << ModelDamage::None;
    QTest::newRow("bad magic") << true << ModelDamage::BadMagic;
    // The library's loader would abort the process on these two.
    QTest::newRow("cut in the header") << true << ModelDamage::CutInHeader;
    QTest::newRow("unknown file type") << true << ModelDamage::UnknownFileType;
    // The library would load this one without a word.
    QTest::newRow("cut in the last tensor") << true << ModelDamage::CutInData;
}

void TestWhisperTranscriber::unusableModelIsUnavailableUntilRepaired()
{
    QFETCH(bool, present);
    QFETCH(ModelDamage, damage);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("model.bin"));
    if (present)
        QVERIFY(TinyModelWriter::write(path, ModelShape::tiny(), damage));
    auto transcriber = make(path);

    const auto broken = transcriber.transcribe(m_speech5s, {}, CancelToken());
    QVERIFY(!broken.ok());
    QCOMPARE(broken.error(), TranscriberError(TranscriberError::ModelUnavailable{}));

    // The same transcriber tries again and succeeds once the file is whole.
    QVERIFY(TinyModelWriter::write(path));
    const auto repaired = transcriber.transcribe(m_speech5s, {}, CancelToken());
    QVERIFY2(repaired.ok(), why(repaired).constData());
}

void TestWhisperTranscriber::unreadableWavFailsWithTheSystemError()
{
    QTemporaryDir dir;
    auto transcriber = make(m_model);
    const auto result = transcriber.transcribe(dir.filePath(QStringLiteral("gone.wav")), {}, CancelToken());
    QVERIFY(!result.ok());
    const auto *error = result.error().as<TranscriberError::SystemError>();
    QVERIFY(error);
    QVERIFY(!error->description.isEmpty());
}

// Each call's progress runs from 0 to 1; with the runs one after the other, one call's reports
// all come before the other's.
void TestWhisperTranscriber::simultaneousCallsRunOneAfterTheOther()
{
    auto transcriber = make(m_model);
    std::mutex lock;
    QList<std::pair<int, double>> reports;
    auto call = [&](int caller) {
        return transcriber.transcribe(
            m_speech5s,
            [&, caller](double fraction) {
                const std::lock_guard guard(lock);
                reports.append({caller, fraction});
            },
            CancelToken());
    };
    auto first = std::async(std::launch::async, call, 1);
    auto second = std::async(std::launch::async, call, 2);
    const auto firstResult = first.get();
    const auto secondResult = second.get();
    QVERIFY(firstResult.ok());
    QVERIFY(secondResult.ok());

    QVERIFY(reports.size() >= 4);
    const int earlier = reports.first().first;
    qsizetype switches = 0;
    for (qsizetype i = 1; i < reports.size(); ++i)
        switches += reports[i].first != reports[i - 1].first ? 1 : 0;
    QCOMPARE(switches, 1);
    QCOMPARE(reports.last().first, 3 - earlier);
    QCOMPARE(reports.last().second, 1.0);
}

QTEST_GUILESS_MAIN(TestWhisperTranscriber)
#include "tst_whisper.moc"
