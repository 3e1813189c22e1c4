/*
 * Checks how WAV bytes are read. The helpers le32, chunk and riff build RIFF images in memory,
 * which lets a data row lay out any chunk sequence, including declared sizes that do not match the
 * bytes present. dataRange is checked on these images for where the data chunk's body begins and
 * how long it is. The same layout is then written to disk to test samples and dataByteCount,
 * including malformed, empty and unreadable paths. Last, a WAV made by AudioExtractor with the
 * real ffmpeg is checked against its own byte layout.
 */
#include "Media/AudioExtractor.h"
#include "Media/WAVFile.h"
#include "support/MediaFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cmath>

using namespace tavrine;
using namespace tavrine::test;

namespace {

// Encodes the value as four little-endian bytes, the form of every RIFF size field; for example,
// 16 becomes 10 00 00 00.
QByteArray le32(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// One chunk: identifier, declared size (the body's length unless given), body, and the pad byte
// that follows a complete odd-sized body.
QByteArray chunk(const char *id, const QByteArray &body, std::optional<quint32> declared = std::nullopt)
{
    // A declared size replaces only the size field, and the whole body is still written, so a row
    // can claim more or fewer bytes than follow.
    QByteArray bytes = QByteArray(id, 4) + le32(declared.value_or(quint32(body.size()))) + body;
    // When a size is declared there is no pad byte, so the next chunk's header sits directly after
    // the body.
    if (!declared && body.size() % 2 == 1)
        bytes += '\0';
    return bytes;
}

QByteArray riff(const QByteArray &chunks)
{
    // The size field counts the four bytes of "WAVE" plus the chunks, and the header takes 12
    // bytes, so the first chunk always starts at offset 12. The expected begins below add up from
    // there.
    return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class WAVFileTest : public QObject {
    Q_OBJECT

private slots:
    void dataRange_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("present");
        QTest::addColumn<qsizetype>("begin");
        QTest::addColumn<qsizetype>("size");

        const QByteArray format = chunk("fmt ", QByteArray(16, 'f'));
        const QByteArray eight = QByteArray::fromHex("0102030405060708");
        // Eleven bytes is shorter than the 12-byte RIFF header.
        QTest::newRow("11 bytes") << QByteArray("RIFF\0\0\0\0WAV", 11) << false << qsizetype(0) << qsizetype(0);
        QTest::newRow("RIFX") << ("RIFX" + riff(chunk("data", eight)).mid(4)) << false << qsizetype(0) << qsizetype(0);
        QTest::newRow("no WAVE at offset 8")
            << riff(chunk("data", eight)).replace(8, 4, "AVI ") << false << qsizetype(0) << qsizetype(0);
        QTest::newRow("no chunk at all") << riff({}) << false << qsizetype(0) << qsizetype(0);
        // Begin: 12 header + 8 + 16 for "fmt " + 8 + 5 for "odd " + 1 pad byte + 8 for the data
        // header = 58.
        QTest::newRow("format, odd chunk with pad byte, data")
            << riff(format + chunk("odd ", QByteArray(5, 'o')) + chunk("data", eight)) << true
            << qsizetype(12 + 8 + 16 + 8 + 6 + 8) << qsizetype(8);
        // Only 100 body bytes follow the header, so the range stops at the end of the input rather
        // than at the declared million. It begins at 12 + 8 = 20.
        QTest::newRow("data declared past the end")
            << riff(chunk("data", QByteArray(100, 'd'), 1'000'000)) << true << qsizetype(20) << qsizetype(100);
        QTest::newRow("data declared as 4 GiB - 1")
            << riff(chunk("data", QByteArray(10, 'd'), 0xFFFFFFFF)) << true << qsizetype(20) << qsizetype(10);
        // The "data" identifier is present but its four size bytes are not, so the header is
        // incomplete.
        QTest::newRow("ends 4 bytes into a chunk header")
            << riff(format + "data") << false << qsizetype(0) << qsizetype(0);
        // Identifiers are matched by exact case, so the walk steps over "DATA" and its 8 bytes: 12
        // + 8 + 8 + 8 = 36.
        QTest::newRow("upper-case DATA is skipped") << riff(chunk("DATA", eight) + chunk("data", QByteArray(2, 'd')))
                                                    << true << qsizetype(12 + 8 + 8 + 8) << qsizetype(2);
        QTest::newRow("only upper-case DATA") << riff(chunk("DATA", eight)) << false << qsizetype(0) << qsizetype(0);
        // An empty data chunk still counts as present, with size 0, at 12 + 24 (format chunk) + 8
        // = 44.
        QTest::newRow("empty data chunk")
            << riff(format + chunk("data", {})) << true << qsizetype(12 + 24 + 8) << qsizetype(0);
        // Only 10 of the 1000 declared LIST bytes exist, and no data range is found even though a
        // data chunk lies inside those bytes.
        QTest::newRow("skipped chunk runs past the end")
            << riff(chunk("LIST", QByteArray(10, 'l'), 1000) + chunk("data", eight)) << false << qsizetype(0)
            << qsizetype(0);
        // A walk that trusted a skipped chunk's size past 4 GiB must not wrap round.
        QTest::newRow("skipped chunk of 4 GiB - 1")
            << riff(chunk("LIST", QByteArray(10, 'l'), 0xFFFFFFFF) + chunk("data", eight)) << false << qsizetype(0)
            << qsizetype(0);
    }

    void dataRange()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, present);
        QFETCH(qsizetype, begin);
        QFETCH(qsizetype, size);
        const auto range = WAVFile::dataRange(bytes);
        QCOMPARE(range.has_value(), present);
        if (present) {
            QCOMPARE(range->begin, begin);
            QCOMPARE(range->size(), size);
        }
    }

    void samplesAndByteCountOfFiles()
    {
        QTemporaryDir dir;
        // 00 80 = -32768, FF 7F = 32767, 01 00 = 1; the odd last byte is no sample.
        const QString wav = dir.filePath(QStringLiteral("a.wav"));
        QVERIFY(writeFile(
            wav, riff(chunk("fmt ", QByteArray(16, 'f')) + chunk("data", QByteArray::fromHex("0080FF7F0100AA")))));
        const auto samples = WAVFile::samples(wav);
        QVERIFY(samples.ok());
        // Each 16-bit sample is divided by 32768: -32768 gives -1, 32767 gives 0.999969482421875,
        // and 1 gives 1/32768.
        QCOMPARE(samples.value(), (std::vector<float>{-1.0f, 0.999969482421875f, 1.0f / 32768.0f}));
        // The byte count takes in all 7 bytes of the body, the odd byte included.
        QCOMPARE(WAVFile::dataByteCount(wav).value(), qint64(7));

        // Malformed and empty files hold no samples but are no error.
        for (const QByteArray &bytes : {QByteArray("not a wav file at all"), QByteArray()}) {
            const QString path = dir.filePath(QStringLiteral("bad.wav"));
            QVERIFY(writeFile(path, bytes));
            QCOMPARE(WAVFile::dataByteCount(path).value(), qint64(0));
            QVERIFY(WAVFile::samples(path).value().empty());
        }

        // A file that cannot be read is an error.
        for (const QString &path : {dir.filePath(QStringLiteral("missing.wav")), dir.path()}) {
            QVERIFY2(!WAVFile::dataByteCount(path).ok(), qPrintable(path));
            QVERIFY2(!WAVFile::samples(path).ok(), qPrintable(path));
        }
    }

    // A WAV written by the real ffmpeg through the extractor: its sample data runs from the data
    // chunk to the end of the file and holds speech.
    void realExtractedFile()
    {
        const QString video = MediaFixtures::video61sWithAudio();
        QVERIFY(!video.isEmpty());
        QTemporaryDir dir;
        const AudioExtractor extractor(QStringLiteral(TAVRINE_FFMPEG), QStringLiteral(TAVRINE_FFPROBE));
        const auto audio = extractor.extract(video, dir.path(), {});
        QVERIFY(audio.ok());

        QFile file(audio.value().path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // indexOf takes the first "data" in the file; requiring it after offset 12 keeps it out of
        // the RIFF header.
        const qsizetype dataHeader = bytes.indexOf("data");
        QVERIFY(dataHeader > 12);
        const auto count = WAVFile::dataByteCount(audio.value().path);
        QVERIFY(count.ok());
        // The body is taken to run from the end of the 8-byte data header to the end of the file.
        QCOMPARE(count.value(), qint64(bytes.size() - (dataHeader + 8)));
        // Seconds are bytes divided by 32000, so the 61-second fixture needs about 1,952,000
        // bytes.
        QCOMPARE(audio.value().seconds, double(count.value()) / 32000.0);
        QVERIFY(std::abs(audio.value().seconds - 61.0) < 0.1);

        const auto samples = WAVFile::samples(audio.value().path);
        QVERIFY(samples.ok());
        // Two bytes make one sample.
        QCOMPARE(qint64(samples.value().size()), count.value() / 2);
        // The comparator orders samples by magnitude, so the loudest sample is picked whatever its
        // sign; the outer abs then makes a negative peak positive.
        const float peak = std::abs(*std::max_element(samples.value().begin(), samples.value().end(),
                                                      [](float a, float b) { return std::abs(a) < std::abs(b); }));
        // Above 0.1 rules out near silence; at most 1.0 is the most that the division by 32768 can
        // give.
        QVERIFY2(peak > 0.1f && peak <= 1.0f, qPrintable(QString::number(peak)));
    }
};

QTEST_GUILESS_MAIN(WAVFileTest)
#include "tst_wav.moc"
