#include "Media/WhisperTranscriber.h"

#include "support/MediaFixtures.h"
#include "support/TinyModelWriter.h"

#include <QtTest>

#include <future>
#include <mutex>
#include <utility>

#include <unistd.h>

using namespace tavrine;
using namespace tavrine::test;

Q_DECLARE_METATYPE(tavrine::test::ModelDamage)

namespace {
// For failure messages: the error of a failed result, nothing for a success.
QByteArray why(const Result<QString, TranscriberError> &result)
{
    return result.ok() ? QByteArray() : description(result.error()).toUtf8();
}

// For failure messages: progress fractions as a list.
QString toText(const QList<double> &fractions)
{
    QStringList texts;
    for (const double fraction : fractions)
        texts.append(QString::number(fraction));
    return QStringLiteral("[%1]").arg(texts.join(QStringLiteral(", ")));
}
} // namespace

// The transcriber driving the real library on model files with random weights written here.
class TestWhisperTranscriber : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void transcribesWavQuietly();
    void cancellingMidRunStartsNoFurtherWindow_data();
    void cancellingMidRunStartsNoFurtherWindow();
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

void TestWhisperTranscriber::cancellingMidRunStartsNoFurtherWindow_data()
{
    QTest::addColumn<bool>("fromTheReport");
    QTest::addColumn<int>("mostReportsAfter");
    // Stopped inside the report of a window's start, the cancel is in before that window's
    // encoding, whose end is an abort check: nothing more is reported.
    QTest::newRow("from the progress report") << true << 0;
    // Stopped from the caller's thread, as the engine does, the cancel can land between a
    // window's last abort check and the next window's report: that one report, no more.
    QTest::newRow("from another thread") << false << 1;
}

// A cancel takes effect at the library's next abort check, at the latest the end of the
// current encoding or decoding step, so the 30-second window under way when it comes is the
// last one started. Progress is reported as each window starts: counting the reports after the
// cancel shows this in windows, which no load on the machine changes, where a run that went
// on after the cancel would report each of the windows left (all six here). The cancel comes
// with the first report, once the recognition is under way: the test then costs one window's
// encoding, which keeps it short beside copies of itself.
void TestWhisperTranscriber::cancellingMidRunStartsNoFurtherWindow()
{
    QFETCH(bool, fromTheReport);
    QFETCH(int, mostReportsAfter);

    auto transcriber = make(m_model);
    CancelSource source;
    std::mutex lock;
    QList<double> reports;
    bool cancelling = false;        // guarded by `lock`: set by the first report
    qsizetype reportsAtCancel = -1; // guarded by `lock`
    std::promise<void> underWay;

    // Marks the cancel once request_stop() has returned, so every report counted after it came
    // while the cancel was in force.
    const auto cancel = [&] {
        source.request_stop();
        const std::lock_guard guard(lock);
        reportsAtCancel = reports.size();
    };
    auto call = std::async(std::launch::async, [&] {
        auto result = transcriber.transcribe(
            m_speech180s,
            [&](double fraction) {
                {
                    const std::lock_guard guard(lock);
                    reports.append(fraction);
                    if (std::exchange(cancelling, true))
                        return;
                }
                if (fromTheReport)
                    cancel();
                else
                    underWay.set_value();
            },
            source.get_token());
        // A run that ended without a report wakes the test too, to fail it.
        const std::lock_guard guard(lock);
        if (!std::exchange(cancelling, true) && !fromTheReport)
            underWay.set_value();
        return result;
    });
    if (!fromTheReport) {
        underWay.get_future().wait();
        cancel();
    }
    const auto result = call.get();

    QVERIFY(!result.ok());
    QCOMPARE(result.error(), TranscriberError(TranscriberError::Cancelled{}));
    const std::lock_guard guard(lock);
    QVERIFY(reportsAtCancel >= 1);
    const auto after = reports.mid(reportsAtCancel);
    QVERIFY2(after.size() <= mostReportsAfter,
             qPrintable(QStringLiteral("reports before the cancel: %1; after it: %2")
                            .arg(toText(reports.first(reportsAtCancel)), toText(after))));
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
