/*
 * Tests the size-rotating log: each test gets a fresh temporary folder, a manual clock set 999 ms
 * past kInstant and a sink that records what the log mirrors, then builds a log through makeLog
 * with a byte limit. The checks compare the exact bytes left in logs/tavrine.log and
 * logs/tavrine.1.log, the lines lastLines reads back across both files, and the sink's entries. TZ
 * is set to Tokyo while the expected stamps carry -03:00, so a pass shows the stamp's zone does
 * not come from the machine.
 */
#include "Store/EngineLog.h"
#include "support/ManualClock.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>
#include <vector>

using namespace tavrine;

namespace {

// 17:05:09 UTC on 9 March 2025: every line stamped with it starts with these 25 bytes.
const QDateTime kInstant(QDate(2025, 3, 9), QTime(17, 5, 9), Qt::UTC);
// 17:05:09 UTC is 14:05:09 at -03:00; the clock reads 17:05:09.999, so a stamp with seconds only
// and no rounding up must still show :09.
const QByteArray kStamp = "2025-03-09T14:05:09-03:00";
// 25 + 6 + 1 = 32 bytes around each message; ERRO is also four letters, so error lines carry the
// same overhead.
constexpr int kLineOverhead = 25 + 6 + 1; // stamp, " INFO ", line feed

// Keeps each mirrored entry in arrival order; the mutex is needed because the concurrency test
// writes from six threads at once.
class RecordingSink final : public SystemLogSink {
public:
    void write(SystemLogLevel level, const QString &message) override
    {
        std::lock_guard lock(mutex);
        entries.append({level, message});
    }
    std::mutex mutex;
    QList<std::pair<SystemLogLevel, QString>> entries;
};

// A missing file reads as an empty array, so a check cannot tell a missing file from an empty one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates or truncates the file to exactly `bytes`, failing the test if the open or the write
// falls short.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A message that makes an INFO line of exactly `lineBytes` bytes.
QString messageForLine(int lineBytes, char fill = 'm')
{
    // For lineBytes 41 this gives 41 - 32 = 9 fill characters; the fill is ASCII, so characters
    // and bytes are the same count.
    return QString(lineBytes - kLineOverhead, QLatin1Char(fill));
}

// The exact bytes the log should append for an INFO message, stamped at kStamp, with the message
// in UTF-8.
QByteArray infoLine(const QString &message)
{
    return kStamp + " INFO " + message.toUtf8() + "\n";
}

} // namespace

class LogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void lineFormatAndSystemLogMirror();
    void rotationAtTheBoundary_data();
    void rotationAtTheBoundary();
    void rotationKeepsOnePreviousFile();
    void lastLines_data();
    void lastLines();
    void concurrentWritersAndReadersSeeWholeLines();
    void unwritableFolderLosesLinesQuietly();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<test::ManualClock> m_clock;
    std::shared_ptr<RecordingSink> m_sink;
    QString current() const { return m_dir->filePath("logs/tavrine.log"); }
    QString previous() const { return m_dir->filePath("logs/tavrine.1.log"); }
    std::unique_ptr<EngineLog> makeLog(qint64 maxBytes)
    {
        return std::make_unique<EngineLog>(m_dir->filePath("logs"), maxBytes, m_clock, m_sink);
    }
};

// Set once before any log exists, so every stamp in the run is computed under this zone.
void LogTest::initTestCase()
{
    // The time stamps must not depend on the machine's own zone.
    qputenv("TZ", "Asia/Tokyo");
}

void LogTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_clock = std::make_shared<test::ManualClock>(kInstant.addMSecs(999));
    m_sink = std::make_shared<RecordingSink>();
}

void LogTest::lineFormatAndSystemLogMirror()
{
    const auto log = makeLog(1000000);
    QVERIFY2(QFileInfo(m_dir->filePath("logs")).isDir(), "the log creates its folder");
    log->info("modelo pronto");
    // The line feed inside the message must come out as a space, in the file and in the sink, so
    // each entry stays one line; the carriage return in the next message is kept as is.
    log->error("a\nb");
    log->info(QString::fromUtf8("título\r com retorno e acentuação ✅"));
    QCOMPARE(readAll(current()), kStamp + " INFO modelo pronto\n" + kStamp + " ERRO a b\n" + kStamp + " INFO " +
                                     QByteArray("título\r com retorno e acentuação ✅") + "\n");
    QCOMPARE(m_sink->entries.size(), 3);
    QCOMPARE(m_sink->entries[0], std::make_pair(SystemLogLevel::Info, QString("modelo pronto")));
    QCOMPARE(m_sink->entries[1], std::make_pair(SystemLogLevel::Error, QString("a b")));
    QCOMPARE(EngineLog::subsystem(), QString("lo.tavrine.TavrineLo"));
}

void LogTest::rotationAtTheBoundary_data()
{
    // The rows trace the rule: with 60 bytes stored, a 40-byte line reaches 100 and stays, while
    // 41 makes 101 and rotates first; a line longer than the limit rotates only a file that
    // already holds bytes.
    QTest::addColumn<int>("existingBytes"); // -1: no tavrine.log yet
    QTest::addColumn<int>("lineBytes");
    QTest::addColumn<bool>("rotates");
    // maxBytes is 100 in every row.
    QTest::newRow("reaches exactly the limit") << 60 << 40 << false;
    QTest::newRow("one byte past the limit") << 60 << 41 << true;
    QTest::newRow("full file, any line") << 100 << 33 << true;
    QTest::newRow("long line, no file") << -1 << 150 << false;
    QTest::newRow("long line, empty file") << 0 << 150 << false;
    QTest::newRow("long line, one-byte file") << 1 << 150 << true;
}

void LogTest::rotationAtTheBoundary()
{
    QFETCH(int, existingBytes);
    QFETCH(int, lineBytes);
    QFETCH(bool, rotates);
    QDir().mkpath(m_dir->filePath("logs"));
    QByteArray existing;
    if (existingBytes >= 0) {
        existing = QByteArray(existingBytes, 'x');
        // A final line feed keeps the stored bytes whole lines, so after a rotation tavrine.1.log
        // holds them unchanged.
        if (existingBytes > 0)
            existing.back() = '\n';
        writeFile(current(), existing);
    }
    const auto log = makeLog(100);
    const QString message = messageForLine(lineBytes);
    log->info(message);
    if (rotates) {
        QCOMPARE(readAll(previous()), existing);
        QCOMPARE(readAll(current()), infoLine(message));
    } else {
        QVERIFY(!QFile::exists(previous()));
        QCOMPARE(readAll(current()), existing + infoLine(message));
    }
}

void LogTest::rotationKeepsOnePreviousFile()
{
    const auto log = makeLog(100);
    QDir().mkpath(m_dir->filePath("logs"));
    writeFile(previous(), "older previous\n");
    // Each line is 40 bytes: the first two make 80 and fit, the third would make 120, so the first
    // two move to tavrine.1.log and replace "older previous".
    const QString l1 = messageForLine(40, '1'), l2 = messageForLine(40, '2'), l3 = messageForLine(40, '3');
    log->info(l1);
    log->info(l2);
    log->info(l3);
    QCOMPARE(readAll(previous()), infoLine(l1) + infoLine(l2));
    QCOMPARE(readAll(current()), infoLine(l3));

    // A line longer than the limit is written whole, and the next line rotates it away.
    const QString big = messageForLine(250, 'b');
    log->info(big);
    QCOMPARE(readAll(current()), infoLine(big));
    log->info(l1);
    QCOMPARE(readAll(previous()), infoLine(big));
    QCOMPARE(readAll(current()), infoLine(l1));
    // Only two files remain after two rotations: a rotation overwrites the previous file rather
    // than keeping older numbered ones.
    QCOMPARE(QDir(m_dir->filePath("logs")).entryList(QDir::Files), QStringList({"tavrine.1.log", "tavrine.log"}));
}

void LogTest::lastLines_data()
{
    QTest::addColumn<QByteArray>("previousFile"); // null: missing
    QTest::addColumn<QByteArray>("currentFile");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("across both files") << QByteArray("L1\nL2\n") << QByteArray("L3\nL4\n") << 3
                                       << QStringList{"L2", "L3", "L4"};
    QTest::newRow("fewer than asked") << QByteArray("L1\n") << QByteArray("L2\n") << 200 << QStringList{"L1", "L2"};
    QTest::newRow("zero") << QByteArray("L1\n") << QByteArray("L2\n") << 0 << QStringList{};
    QTest::newRow("both missing") << QByteArray() << QByteArray() << 5 << QStringList{};
    QTest::newRow("only current") << QByteArray() << QByteArray("L1\nL2") << 5 << QStringList{"L1", "L2"};
    QTest::newRow("empty lines skipped") << QByteArray("\n\nL1\n\n") << QByteArray("\nL2\n\n") << 5
                                         << QStringList{"L1", "L2"};
    QTest::newRow("carriage return kept") << QByteArray() << QByteArray("a\rb\n") << 5 << QStringList{"a\rb"};
    // Each line is decoded on its own: a byte sequence that is not UTF-8 drops that line alone,
    // and its neighbours stay.
    QTest::newRow("invalid UTF-8 costs only its line")
        << QByteArray("L1\nL2 \xff\xfe\n") << QByteArray("L3\n\xc3\x28 bad\nL4 \xc3\xa7\n") << 5
        << QStringList{"L1", "L3", QString::fromUtf8("L4 \xc3\xa7")};
    // The previous file ends without a line feed and inside a two-byte character; that fragment is
    // dropped, not joined to the current file's first line.
    QTest::newRow("line torn inside a character at the end of the previous file")
        << QByteArray("L1\nL2 ca\xc3") << QByteArray("L3\nL4\n") << 5 << QStringList{"L1", "L3", "L4"};
}

void LogTest::lastLines()
{
    QFETCH(QByteArray, previousFile);
    QFETCH(QByteArray, currentFile);
    QFETCH(int, count);
    QFETCH(QStringList, expected);
    const auto log = makeLog(1000000);
    // A null array means the file is not created, while QByteArray("") would still write an empty
    // file.
    if (!previousFile.isNull())
        writeFile(previous(), previousFile);
    if (!currentFile.isNull())
        writeFile(current(), currentFile);
    QCOMPARE(log->lastLines(count), expected);
}

// A line here is at most 32 + 58 = 90 bytes, so 1800 lines make about 162 000 bytes, which is
// about eight rotations at a 20 000-byte limit while the reader keeps calling lastLines.
void LogTest::concurrentWritersAndReadersSeeWholeLines()
{
    // Small enough to rotate several times during the run.
    const auto log = makeLog(20000);
    constexpr int writers = 6, linesEach = 300;
    const QRegularExpression wellFormed(
        QStringLiteral("^2025-03-09T14:05:09-03:00 (INFO|ERRO) writer \\d line \\d+ x{40}$"));
    std::atomic<bool> writing = true;
    std::atomic<int> badReads = 0;
    std::thread reader([&] {
        while (writing) {
            const QStringList lines = log->lastLines(100);
            for (const QString &line : lines)
                if (!wellFormed.match(line).hasMatch())
                    ++badReads;
        }
    });
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        // Odd lines go through error and even lines through info, so both levels interleave in the
        // same file.
        threads.emplace_back([&log, w] {
            for (int i = 0; i < linesEach; ++i) {
                const QString message = QStringLiteral("writer %1 line %2 %3").arg(w).arg(i).arg(QString(40, 'x'));
                if (i % 2)
                    log->error(message);
                else
                    log->info(message);
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    writing = false;
    reader.join();
    QCOMPARE(badReads.load(), 0);

    // Rotation has dropped most of the 1800 lines by now; only the ones still in the two files
    // come back, and each must be whole.
    const QStringList lines = log->lastLines(writers * linesEach);
    QVERIFY(!lines.isEmpty());
    for (const QString &line : lines)
        QVERIFY2(wellFormed.match(line).hasMatch(), qPrintable(line));
    QVERIFY(QFileInfo(current()).size() <= 20000);
    QVERIFY(QFileInfo(previous()).size() <= 20000);
    // The sink gets every line even though the files keep only the latest ones.
    QCOMPARE(m_sink->entries.size(), writers * linesEach);
}

void LogTest::unwritableFolderLosesLinesQuietly()
{
    const QString blocker = m_dir->filePath("blocker");
    writeFile(blocker, "a regular file where the folder should be");
    // The folder cannot be created under a regular file, so no line reaches disk, yet both are
    // still mirrored to the sink and nothing is thrown.
    EngineLog log(blocker + "/logs", 100, m_clock, m_sink);
    log.info("lost");
    log.error("lost too");
    QCOMPARE(log.lastLines(10), QStringList());
    QCOMPARE(m_sink->entries.size(), 2);
}

QTEST_GUILESS_MAIN(LogTest)
#include "tst_log.moc"
