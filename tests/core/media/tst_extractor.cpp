/*
 * Tests AudioExtractor, which probes a file's duration and audio streams with ffprobe and writes
 * the first audio stream as 16 kHz mono 16-bit PCM WAV with ffmpeg. It runs against the real tools
 * and against shell-script fakes. The fakes count their calls and store each call's exact
 * arguments beside themselves, so a test can check which tool ran, how often and with what, and
 * can script exit codes, output and kills. verifyOutcome() holds the shared rules: a failure
 * leaves the output folder empty, and a success leaves exactly one absolute, UUID-named WAV there,
 * within 0.1 s of the expected length. Cancellation is tested before any tool starts, during
 * ffprobe and during a long real ffmpeg run.
 */
#include "Media/AudioExtractor.h"
#include "Media/WAVFile.h"
#include "support/MediaFixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <future>

using namespace tavrine;
using namespace tavrine::test;
using namespace std::chrono_literals;

namespace tavrine {
// QTest prints a compared ExtractionError through this overload, found by argument-dependent
// lookup in the enum's namespace, and frees the qstrdup copy; "?" covers a value outside the four
// enumerators.
char *toString(ExtractionError error)
{
    switch (error) {
    case ExtractionError::noAudio:
        return qstrdup("noAudio");
    case ExtractionError::unreadable:
        return qstrdup("unreadable");
    case ExtractionError::tooShort:
        return qstrdup("tooShort");
    case ExtractionError::cancelled:
        return qstrdup("cancelled");
    }
    return qstrdup("?");
}
} // namespace tavrine

namespace {

using Extraction = Result<ExtractedAudio, ExtractionError>;
using Outcome = std::variant<double, ExtractionError>; // seconds of a success, or the error

// Tool paths given to the build as TAVRINE_FFMPEG and TAVRINE_FFPROBE; tests that need scripted
// behaviour pass paths to fake scripts instead.
const QString kFfmpeg = QStringLiteral(TAVRINE_FFMPEG);
const QString kFfprobe = QStringLiteral(TAVRINE_FFPROBE);

// The value's two bytes in little-endian order, as RIFF fields are stored.
QByteArray le16(quint16 value)
{
    QByteArray bytes(2, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray le32(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A canonical PCM WAV header for `dataBytes` bytes of sample data.
QByteArray wavHeader(quint32 sampleRate, quint16 channels, quint32 dataBytes)
{
    // 44 bytes in all: the RIFF size counts everything after its own field (36 header bytes plus
    // data), fmt is 16 bytes of format 1 (PCM), the byte rate is rate × channels × 2 and the block
    // align is channels × 2 for 16-bit samples; at 16000 Hz mono that is 32000 bytes a second, so
    // 64 000 data bytes make 2 s.
    return "RIFF" + le32(36 + dataBytes) + "WAVE" + "fmt " + le32(16) + le16(1) + le16(channels) + le32(sampleRate) +
           le32(sampleRate * channels * 2) + le16(quint16(channels * 2)) + le16(16) + "data" + le32(dataBytes);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only if the file opens and every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList filesIn(const QString &directory)
{
    // Hidden and system entries are listed too, so a leftover file of any name shows up; a folder
    // that does not exist lists as empty.
    return QDir(directory).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// A stand-in for ffprobe or ffmpeg: a shell script that records the arguments of each call
// (NUL-separated, in "<script>.args.<n>") and then runs `body`, in which $out is the last argument.
bool writeFakeTool(const QString &path, const QString &body)
{
    // Each call raises the count in "$0.calls", $0 being the script's own path, and writes every
    // argument followed by a NUL byte, so arguments with blanks or line breaks stay whole; when
    // the loop ends, out holds the last argument.
    const QString script = QStringLiteral(
                               "#!/bin/sh\n"
                               "n=$(( $(cat \"$0.calls\" 2>/dev/null || echo 0) + 1 ))\n"
                               "echo $n > \"$0.calls\"\n"
                               "for a in \"$@\"; do /usr/bin/printf '%s\\0' \"$a\"; out=$a; done > \"$0.args.$n\"\n") +
                           body + QLatin1Char('\n');
    // The owner's read, write and execute bits are set, so the script can be run directly.
    return writeFile(path, script.toUtf8()) &&
           QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

int callCount(const QString &tool)
{
    QFile calls(tool + QStringLiteral(".calls"));
    // Zero when the script never ran and so never wrote its count file.
    return calls.open(QIODevice::ReadOnly) ? calls.readAll().trimmed().toInt() : 0;
}

QStringList recordedArguments(const QString &tool, int call)
{
    // Calls are numbered from 1; a call that never happened gives an empty list.
    QFile file(tool + QStringLiteral(".args.%1").arg(call));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList arguments = QString::fromUtf8(file.readAll()).split(QChar(0));
    // Splitting on the terminator leaves one empty string after the last argument; a call with no
    // arguments therefore gives an empty list.
    arguments.removeLast(); // after the last terminator
    return arguments;
}

void verifyOutcome(const Extraction &result, const Outcome &expected, const QString &directory)
{
    if (const auto *error = std::get_if<ExtractionError>(&expected)) {
        QVERIFY(!result.ok());
        QCOMPARE(result.error(), *error);
        // A failure must leave nothing, not even a partial WAV, in the output folder.
        QVERIFY2(filesIn(directory).isEmpty(), qPrintable(filesIn(directory).join(u' ')));
        return;
    }
    QVERIFY2(result.ok(), result.ok() ? "" : toString(result.error()));
    const QFileInfo output(result.value().path);
    QVERIFY(output.isAbsolute());
    QCOMPARE(output.absolutePath(), QDir(directory).absolutePath());
    static const QRegularExpression uuidName(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.wav$"));
    // The output name must be an upper-case UUID with the .wav suffix.
    QVERIFY2(uuidName.match(output.fileName()).hasMatch(), qPrintable(output.fileName()));
    // The WAV must be the only file left, so no intermediate file survives a success.
    QCOMPARE(filesIn(directory), QStringList{output.fileName()});
    QVERIFY2(std::abs(result.value().seconds - std::get<double>(expected)) < 0.1,
             qPrintable(QString::number(result.value().seconds)));
}

// Peak of the absolute sample values of a WAV file.
float peakOf(const QString &wav)
{
    // The largest magnitude among the decoded float samples, so a negative swing counts too; no
    // samples give 0.
    const auto samples = WAVFile::samples(wav);
    float peak = 0;
    for (float value : samples.value())
        peak = std::max(peak, std::abs(value));
    return peak;
}

} // namespace

// Registers the variant so it can be a QTest data column.
Q_DECLARE_METATYPE(Outcome)

class AudioExtractorTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Made once here so that no test's timing includes the making.
        for (const QString &fixture :
             {MediaFixtures::video61sWithAudio(), MediaFixtures::video61sWithoutAudio(), MediaFixtures::video30s(),
              MediaFixtures::audio61sM4a(), MediaFixtures::speechWav16k(), MediaFixtures::randomBytesVideo(),
              MediaFixtures::videoTwoAudioTracks()})
            QVERIFY(!fixture.isEmpty());
    }

    void probeDurationOfRealFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<std::optional<double>>("seconds");
        QTest::newRow("61 s video") << MediaFixtures::video61sWithAudio() << std::optional(61.0);
        // The duration comes from the container format, so a video without audio still has one;
        // unreadable or missing files give none.
        QTest::newRow("61 s video without audio") << MediaFixtures::video61sWithoutAudio() << std::optional(61.0);
        QTest::newRow("30 s video") << MediaFixtures::video30s() << std::optional(30.0);
        QTest::newRow("61 s m4a") << MediaFixtures::audio61sM4a() << std::optional(61.0);
        QTest::newRow("random bytes") << MediaFixtures::randomBytesVideo() << std::optional<double>();
        QTest::newRow("missing file") << QStringLiteral("/nonexistent/video.mp4") << std::optional<double>();
    }

    void probeDurationOfRealFiles()
    {
        QFETCH(QString, file);
        QFETCH(std::optional<double>, seconds);
        const AudioExtractor extractor(kFfmpeg, kFfprobe);
        // A default token, which no source can stop.
        const auto probed = extractor.probeDuration(file, {});
        QCOMPARE(probed.has_value(), seconds.has_value());
        if (seconds)
            QVERIFY2(std::abs(*probed - *seconds) < 0.1, qPrintable(QString::number(*probed)));
    }

    // What ffprobe prints is parsed whole: anything but one finite number above 0 is no duration.
    void probeDurationParsesTheAnswer_data()
    {
        QTest::addColumn<QByteArray>("output");
        // The fake ffprobe's exit code; a non-zero code rejects even a valid number.
        QTest::addColumn<int>("status");
        QTest::addColumn<std::optional<double>>("seconds");
        QTest::newRow("number and line feed") << QByteArray("123.456\n") << 0 << std::optional(123.456);
        QTest::newRow("blanks and CR LF around") << QByteArray("  61.5 \r\n") << 0 << std::optional(61.5);
        QTest::newRow("N/A") << QByteArray("N/A\n") << 0 << std::optional<double>();
        QTest::newRow("nothing") << QByteArray() << 0 << std::optional<double>();
        QTest::newRow("zero") << QByteArray("0\n") << 0 << std::optional<double>();
        QTest::newRow("negative") << QByteArray("-1\n") << 0 << std::optional<double>();
        QTest::newRow("two lines") << QByteArray("61.0\n62.0\n") << 0 << std::optional<double>();
        QTest::newRow("decimal comma") << QByteArray("61,5\n") << 0 << std::optional<double>();
        QTest::newRow("infinity") << QByteArray("inf\n") << 0 << std::optional<double>();
        QTest::newRow("not a number") << QByteArray("nan\n") << 0 << std::optional<double>();
        QTest::newRow("overflow") << QByteArray("1e400\n") << 0 << std::optional<double>();
        // A number followed by a byte that is not valid UTF-8 is rejected as a whole.
        QTest::newRow("invalid UTF-8 after the number") << QByteArray("61\xff\n") << 0 << std::optional<double>();
        QTest::newRow("number but failed") << QByteArray("61.0\n") << 1 << std::optional<double>();
    }

    void probeDurationParsesTheAnswer()
    {
        QFETCH(QByteArray, output);
        QFETCH(int, status);
        QFETCH(std::optional<double>, seconds);
        QTemporaryDir dir;
        const QString answer = dir.filePath(QStringLiteral("answer"));
        QVERIFY(writeFile(answer, output));
        const QString ffprobe = dir.filePath(QStringLiteral("ffprobe"));
        // The fake prints the answer file and exits with the row's status; the probed file need
        // not exist.
        QVERIFY(writeFakeTool(ffprobe, QStringLiteral("cat '%1'; exit %2").arg(answer).arg(status)));
        const AudioExtractor extractor(kFfmpeg, ffprobe);
        QCOMPARE(extractor.probeDuration(dir.filePath(QStringLiteral("x.mp4")), {}), seconds);
    }

    void extractRealFiles_data()
    {
        QTest::addColumn<QString>("file");
        // The shortest audio the extractor accepts: the 30 s video passes with 1 s and is tooShort
        // with 60 s.
        QTest::addColumn<double>("minimumSeconds");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("61 s video") << MediaFixtures::video61sWithAudio() << 60.0 << Outcome(61.0);
        QTest::newRow("61 s m4a") << MediaFixtures::audio61sM4a() << 60.0 << Outcome(61.0);
        QTest::newRow("61 s wav") << MediaFixtures::speechWav16k() << 60.0 << Outcome(61.0);
        QTest::newRow("30 s video, 60 s minimum")
            << MediaFixtures::video30s() << 60.0 << Outcome(ExtractionError::tooShort);
        QTest::newRow("30 s video, 1 s minimum") << MediaFixtures::video30s() << 1.0 << Outcome(30.0);
        QTest::newRow("video without audio")
            << MediaFixtures::video61sWithoutAudio() << 60.0 << Outcome(ExtractionError::noAudio);
        QTest::newRow("random bytes") << MediaFixtures::randomBytesVideo() << 60.0
                                      << Outcome(ExtractionError::unreadable);
        QTest::newRow("missing file") << QStringLiteral("/nonexistent/video.mp4") << 60.0
                                      << Outcome(ExtractionError::unreadable);
    }

    void extractRealFiles()
    {
        QFETCH(QString, file);
        QFETCH(double, minimumSeconds);
        QFETCH(Outcome, outcome);
        QTemporaryDir dir;
        const AudioExtractor extractor(kFfmpeg, kFfprobe, minimumSeconds);
        verifyOutcome(extractor.extract(file, dir.path(), {}), outcome, dir.path());
    }

    // Exactly the minimum passes; one sample less is too short and leaves nothing behind.
    void minimumIsInclusive_data()
    {
        QTest::addColumn<quint32>("samples");
        QTest::addColumn<Outcome>("outcome");
        // 960 000 samples at 16 kHz are exactly 60 s; 959 999 are 59.9999375 s, which must already
        // be too short. Each mono 16-bit sample takes 2 bytes, so the data chunk is samples × 2.
        QTest::newRow("60 s exactly") << quint32(960'000) << Outcome(60.0);
        QTest::newRow("one sample less") << quint32(959'999) << Outcome(ExtractionError::tooShort);
    }

    void minimumIsInclusive()
    {
        QFETCH(quint32, samples);
        QFETCH(Outcome, outcome);
        QTemporaryDir dir;
        const QString input = dir.filePath(QStringLiteral("input.wav"));
        QVERIFY(writeFile(input, wavHeader(16000, 1, samples * 2) + QByteArray(qsizetype(samples) * 2, '\x01')));
        // The output folder does not exist yet; extract() must make it.
        const QString output = dir.filePath(QStringLiteral("out"));
        const AudioExtractor extractor(kFfmpeg, kFfprobe, 60.0);
        const auto result = extractor.extract(input, output, {});
        verifyOutcome(result, outcome, output);
        // A success reports exactly 60 s here, not merely within the 0.1 s tolerance.
        if (result.ok())
            QCOMPARE(result.value().seconds, 60.0);
    }

    // Names that a shell, an option parser or a protocol prefix would misread reach the tools
    // intact; the output folder (missing, with its parents) may have such a name too.
    void awkwardFileNames_data()
    {
        QTest::addColumn<QString>("name");
        // Relative rows pass the bare name with the current folder set to the file's folder, so a
        // name starting with "-" or looking like a protocol reaches the extractor unqualified.
        QTest::addColumn<bool>("relative");
        QTest::newRow("leading dash") << QStringLiteral("-i video.mp4") << false;
        QTest::newRow("leading dash, relative") << QStringLiteral("-y.mp4") << true;
        QTest::newRow("quotes and blanks") << QStringLiteral("culto 'domingo' \"noite\"  .mp4") << false;
        QTest::newRow("non-ASCII letters") << QStringLiteral("pregação — Ñandú ✝.mp4") << false;
        QTest::newRow("shell syntax") << QStringLiteral("$(touch pwned); `touch pwned` | & *.mp4") << false;
        QTest::newRow("protocol-like") << QStringLiteral("concat:a.mp4|b.mp4") << true;
        QTest::newRow("line break") << QStringLiteral("two\nlines.mp4") << false;
    }

    void awkwardFileNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, relative);
        QTemporaryDir dir;
        QVERIFY(QFile::copy(MediaFixtures::video30s(), dir.filePath(name)));
        // The output folder and its parent do not exist yet, and both names hold blanks, quotes
        // and "-y".
        const QString output = dir.filePath(QStringLiteral("saída -y 'x'/pasta \"nova\""));
        const QString previous = QDir::currentPath();
        if (relative)
            QVERIFY(QDir::setCurrent(dir.path()));
        const AudioExtractor extractor(kFfmpeg, kFfprobe, 1.0);
        const auto result = extractor.extract(relative ? name : dir.filePath(name), output, {});
        const auto probed = extractor.probeDuration(relative ? name : dir.filePath(name), {});
        // The starting folder is restored before any check, so a failing check does not leave the
        // process in a folder about to be deleted.
        QDir::setCurrent(previous);
        verifyOutcome(result, Outcome(30.0), output);
        QVERIFY(probed && std::abs(*probed - 30.0) < 0.1);
        // Had the shell-syntax name been run through a shell, a "pwned" file would appear in the
        // file's folder or in the starting folder.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("pwned"))));
        QVERIFY(!QFile::exists(QDir(previous).filePath(QStringLiteral("pwned"))));
    }

    void toolsGetExactlyTheirArgumentLists()
    {
        QTemporaryDir dir;
        const QString ffprobe = dir.filePath(QStringLiteral("ffprobe"));
        const QString ffmpeg = dir.filePath(QStringLiteral("ffmpeg"));
        const QString wav = dir.filePath(QStringLiteral("prepared.wav"));
        // 64 000 bytes at 16 kHz mono 16-bit are 2 s, matching what the fake ffprobe prints.
        QVERIFY(writeFile(wav, wavHeader(16000, 1, 64'000) + QByteArray(64'000, '\0')));
        QVERIFY(writeFakeTool(ffprobe, QStringLiteral("echo 2.0")));
        // The fake ffmpeg copies the prepared WAV to its last argument, the output path.
        QVERIFY(writeFakeTool(ffmpeg, QStringLiteral("cat '%1' > \"$out\"").arg(wav)));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("in")));
        // Working from in/, the relative input and "../out" must be resolved against the current
        // folder before they reach the tools.
        QVERIFY(QDir::setCurrent(dir.filePath(QStringLiteral("in"))));
        const QString input = dir.filePath(QStringLiteral("in/talk.mp4"));

        const AudioExtractor extractor(ffmpeg, ffprobe, 1.0);
        QCOMPARE(extractor.probeDuration(QStringLiteral("talk.mp4"), {}), std::optional(2.0));
        const auto result = extractor.extract(QStringLiteral("talk.mp4"), QStringLiteral("../out"), {});
        // The current folder leaves the temporary folder before any check, so a failure does not
        // keep it current while it is removed.
        QVERIFY(QDir::setCurrent(QDir::tempPath()));
        QVERIFY(result.ok());
        QCOMPARE(result.value().seconds, 2.0);
        QCOMPARE(QFileInfo(result.value().path).absolutePath(), dir.filePath(QStringLiteral("out")));

        const auto s = [](const char *text) { return QString::fromLatin1(text); };
        // The first ffprobe call comes from probeDuration(), the second from extract()'s
        // audio-stream query.
        QCOMPARE(callCount(ffprobe), 2);
        // Arguments arrive as separate words with no shell quoting, and the input has been made
        // absolute.
        QCOMPARE(recordedArguments(ffprobe, 1), (QStringList{s("-v"), s("error"), s("-show_entries"),
                                                             s("format=duration"), s("-of"), s("csv=p=0"), input}));
        QCOMPARE(recordedArguments(ffprobe, 2),
                 (QStringList{s("-v"), s("error"), s("-select_streams"), s("a"), s("-show_entries"), s("stream=index"),
                              s("-of"), s("csv=p=0"), input}));
        QCOMPARE(callCount(ffmpeg), 1);
        // -nostdin stops ffmpeg from reading standard input, -map 0:a:0 picks the first audio
        // stream, and -ac, -ar and -c:a fix mono 16 kHz 16-bit PCM; the output path comes last,
        // which the fake reads as $out.
        QCOMPARE(recordedArguments(ffmpeg, 1),
                 (QStringList{s("-nostdin"), s("-v"), s("error"), s("-y"), s("-i"), input, s("-map"), s("0:a:0"),
                              s("-vn"), s("-ac"), s("1"), s("-ar"), s("16000"), s("-c:a"), s("pcm_s16le"),
                              s("-bitexact"), s("-f"), s("wav"), result.value().path}));
    }

    // The first track is silent and the second a loud stereo tone, which a tool left to choose
    // would take: the extracted audio must be silent.
    void onlyTheFirstAudioTrackIsExtracted()
    {
        QTemporaryDir dir;
        const AudioExtractor extractor(kFfmpeg, kFfprobe);
        const auto result = extractor.extract(MediaFixtures::videoTwoAudioTracks(), dir.path(), {});
        QVERIFY(result.ok());
        QVERIFY(std::abs(result.value().seconds - 61.0) < 0.2);
        const float peak = peakOf(result.value().path);
        // A silent stream gives a peak below 0.01 in float samples, while the loud second stream
        // would exceed it.
        QVERIFY2(peak < 0.01f, qPrintable(QString::number(peak)));
    }

    void simultaneousExtractionsWriteDifferentFiles()
    {
        QTemporaryDir dir;
        const AudioExtractor extractor(kFfmpeg, kFfprobe);
        const auto extract = [&] { return extractor.extract(MediaFixtures::video61sWithAudio(), dir.path(), {}); };
        // Two extractions from one const extractor run at once on other threads.
        auto first = std::async(std::launch::async, extract);
        auto second = std::async(std::launch::async, extract);
        const Extraction a = first.get();
        const Extraction b = second.get();
        QVERIFY(a.ok() && b.ok());
        // Different paths, two files and equal data sizes show that neither run overwrote or cut
        // short the other.
        QVERIFY(a.value().path != b.value().path);
        QCOMPARE(filesIn(dir.path()).size(), 2);
        QCOMPARE(WAVFile::dataByteCount(a.value().path).value(), WAVFile::dataByteCount(b.value().path).value());
    }

    // Tool failures and unusable output are `unreadable` (or `noAudio`) and leave no file.
    void toolFailures_data()
    {
        QTest::addColumn<QString>("ffprobeBody"); // empty: no ffprobe at all
        QTest::addColumn<QString>("ffmpegBody");  // empty: no ffmpeg at all; "$0.wav" holds `written`
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<bool>("ffmpegRuns");
        QTest::addColumn<ExtractionError>("error");
        // One line, "0": a single audio stream with index 0.
        const QString oneTrack = QStringLiteral("echo 0");
        // The fake copies "$0.wav", the row's written bytes saved next to the script, to the
        // output path.
        const QString write = QStringLiteral("cat \"$0.wav\" > \"$out\"");
        // A valid 2 s WAV, so rows that still fail do so for the exit status, the kill or the
        // missing tool.
        const QByteArray twoSeconds = wavHeader(16000, 1, 64'000) + QByteArray(64'000, 'x');
        QTest::newRow("ffprobe missing") << QString() << write << twoSeconds << false << ExtractionError::unreadable;
        QTest::newRow("ffprobe fails") << QStringLiteral("echo 0; exit 1") << write << twoSeconds << false
                                       << ExtractionError::unreadable;
        // "true" prints no stream line, so the result is noAudio and ffmpeg never runs.
        QTest::newRow("no audio stream") << QStringLiteral("true") << write << twoSeconds << false
                                         << ExtractionError::noAudio;
        // Lines that hold only line breaks or CR count as no stream.
        QTest::newRow("blank lines only")
            << QStringLiteral("printf '\\n\\r\\n\\n'") << write << twoSeconds << false << ExtractionError::noAudio;
        QTest::newRow("ffmpeg missing") << oneTrack << QString() << twoSeconds << false << ExtractionError::unreadable;
        QTest::newRow("ffmpeg fails after writing")
            << oneTrack << write + QStringLiteral("; exit 1") << twoSeconds << true << ExtractionError::unreadable;
        // The shell kills itself after writing, so ffmpeg ends by a signal with a complete WAV
        // already written.
        QTest::newRow("ffmpeg killed after writing") << oneTrack << write + QStringLiteral("; kill -KILL $$")
                                                     << twoSeconds << true << ExtractionError::unreadable;
        QTest::newRow("output is no WAV")
            << oneTrack << write << QByteArray("not a wav") << true << ExtractionError::unreadable;
        // A valid header with zero data bytes.
        QTest::newRow("output has an empty data chunk")
            << oneTrack << write << wavHeader(16000, 1, 0) << true << ExtractionError::unreadable;
        // Exits with status 0 without writing any output.
        QTest::newRow("ffmpeg writes nothing")
            << oneTrack << QStringLiteral("true") << twoSeconds << true << ExtractionError::unreadable;
    }

    void toolFailures()
    {
        QFETCH(QString, ffprobeBody);
        QFETCH(QString, ffmpegBody);
        QFETCH(QByteArray, written);
        QFETCH(bool, ffmpegRuns);
        QFETCH(ExtractionError, error);
        QTemporaryDir dir;
        const QString ffprobe = dir.filePath(QStringLiteral("ffprobe"));
        const QString ffmpeg = dir.filePath(QStringLiteral("ffmpeg"));
        // An empty body leaves no script, so that tool's path does not exist.
        if (!ffprobeBody.isEmpty())
            QVERIFY(writeFakeTool(ffprobe, ffprobeBody));
        if (!ffmpegBody.isEmpty()) {
            QVERIFY(writeFakeTool(ffmpeg, ffmpegBody));
            QVERIFY(writeFile(ffmpeg + QStringLiteral(".wav"), written));
        }
        const QString output = dir.filePath(QStringLiteral("out"));
        // A 1 s minimum lets the 2 s WAV pass the length check.
        const AudioExtractor extractor(ffmpeg, ffprobe, 1.0);
        verifyOutcome(extractor.extract(dir.filePath(QStringLiteral("talk.mp4")), output, {}), error, output);
        // Tells whether the failure came before ffmpeg was started.
        QCOMPARE(callCount(ffmpeg) > 0, ffmpegRuns);
    }

    void outputFolderThatCannotBeMade()
    {
        QTemporaryDir dir;
        // A regular file stands where the output's parent folder would be, so the folder cannot be
        // made and the result is unreadable.
        const QString blocker = dir.filePath(QStringLiteral("file"));
        QVERIFY(writeFile(blocker, "not a folder"));
        const AudioExtractor extractor(kFfmpeg, kFfprobe);
        const auto result = extractor.extract(MediaFixtures::video61sWithAudio(), blocker + QStringLiteral("/tmp"), {});
        QVERIFY(!result.ok());
        QCOMPARE(result.error(), ExtractionError::unreadable);
    }

    // Cancellation is reported as such, and no tool runs once it is requested.
    void cancelledBeforeAnyToolStarts()
    {
        QTemporaryDir dir;
        const QString ffprobe = dir.filePath(QStringLiteral("ffprobe"));
        const QString ffmpeg = dir.filePath(QStringLiteral("ffmpeg"));
        QVERIFY(writeFakeTool(ffprobe, QStringLiteral("echo 0")));
        QVERIFY(writeFakeTool(ffmpeg, QStringLiteral("true")));
        CancelSource source;
        // The stop is requested before extract() and probeDuration() are called.
        source.request_stop();
        const AudioExtractor extractor(ffmpeg, ffprobe);
        const QString output = dir.filePath(QStringLiteral("out"));
        verifyOutcome(extractor.extract(dir.filePath(QStringLiteral("talk.mp4")), output, source.get_token()),
                      Outcome(ExtractionError::cancelled), output);
        // A cancelled probe gives no duration.
        QCOMPARE(extractor.probeDuration(dir.filePath(QStringLiteral("talk.mp4")), source.get_token()),
                 std::optional<double>());
        // Zero calls prove that neither tool was started.
        QCOMPARE(callCount(ffprobe), 0);
        QCOMPARE(callCount(ffmpeg), 0);
    }

    void cancelledWhileCountingTracks()
    {
        QTemporaryDir dir;
        const QString ffprobe = dir.filePath(QStringLiteral("ffprobe"));
        const QString ffmpeg = dir.filePath(QStringLiteral("ffmpeg"));
        // Prints one stream, then stays running for 60 s as the same process, so only ending the
        // child finishes the call early.
        QVERIFY(writeFakeTool(ffprobe, QStringLiteral("echo 0; exec sleep 60")));
        QVERIFY(writeFakeTool(ffmpeg, QStringLiteral("true")));
        CancelSource source;
        const AudioExtractor extractor(ffmpeg, ffprobe);
        const QString output = dir.filePath(QStringLiteral("out"));
        auto extraction = std::async(std::launch::async, [&] {
            return extractor.extract(dir.filePath(QStringLiteral("talk.mp4")), output, source.get_token());
        });
        // Cancels only after ffprobe has started.
        QTRY_COMPARE_WITH_TIMEOUT(callCount(ffprobe), 1, 10000);
        source.request_stop();
        // Returning within 10 s, well under the 60 s sleep, shows the child was ended on
        // cancellation.
        QVERIFY(extraction.wait_for(10s) == std::future_status::ready);
        verifyOutcome(extraction.get(), Outcome(ExtractionError::cancelled), output);
        // ffmpeg is never started after a cancelled stream query.
        QCOMPARE(callCount(ffmpeg), 0);
    }

    // A long recording (six hours of 48 kHz stereo silence in a sparse file, so it costs no disk)
    // is being extracted by the real ffmpeg when the job is cancelled: the child ends within a
    // second and its partial output is gone.
    void cancellingALongExtraction()
    {
        QTemporaryDir dir;
        const QString input = dir.filePath(QStringLiteral("long.wav"));
        // 0xFFFF0000 data bytes at 48 000 Hz stereo 16-bit, 192 000 bytes a second, are 22 369.28
        // s, about 6.2 hours; adding 36 still fits the 32-bit RIFF size.
        const quint32 dataBytes = 0xFFFF'0000;
        {
            QFile file(input);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QByteArray header = wavHeader(48000, 2, dataBytes);
            QCOMPARE(file.write(header), header.size());
            // Only the header is written; resize() extends the file to its full data length
            // without writing the samples.
            QVERIFY(file.resize(header.size() + qint64(dataBytes)));
        }
        const QString output = dir.filePath(QStringLiteral("out"));
        const AudioExtractor extractor(kFfmpeg, kFfprobe);
        CancelSource source;
        auto extraction = std::async(std::launch::async,
                                     [&] { return extractor.extract(input, output, source.get_token()); });
        // ffmpeg has started once its output file exists; let it write for a moment.
        QTRY_VERIFY_WITH_TIMEOUT(!filesIn(output).isEmpty(), 20000);
        // Lets ffmpeg run for 200 ms, then confirms it is still running, so the stop really
        // interrupts it.
        QTest::qWait(200);
        QVERIFY2(extraction.wait_for(0s) != std::future_status::ready, "the extraction ended before it was cancelled");

        QElapsedTimer sinceCancel;
        sinceCancel.start();
        source.request_stop();
        // The time limit is 1 s after the stop request.
        const bool endedInTime = extraction.wait_for(1s) == std::future_status::ready;
        const Extraction result = extraction.get(); // never hangs: the runner kills after its delay
        QVERIFY2(endedInTime, qPrintable(QStringLiteral("ended after %1 ms").arg(sinceCancel.elapsed())));
        // The partial WAV must be gone from the output folder as well.
        verifyOutcome(result, Outcome(ExtractionError::cancelled), output);
    }
};

// Runs the tests under a QCoreApplication; the moc include supplies the Q_OBJECT code for the
// class declared in this .cpp file.
QTEST_GUILESS_MAIN(AudioExtractorTest)
#include "tst_extractor.moc"
