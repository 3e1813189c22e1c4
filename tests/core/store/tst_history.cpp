#include "Model/RecordJson.h"
#include "Store/RecordingStore.h"
#include "support/ManualClock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace tavrine;

namespace {

const QDateTime kBase(QDate(2025, 3, 9), QTime(12, 0), Qt::UTC);

// A recording detected `minutes` after kBase, with a stable identity made from `seed`.
Recording makeRecording(int seed, int minutes, TitleState title = TitleState::Provided{"O SEMEADOR"},
                        TranscriptionState transcription = TranscriptionState::Done{},
                        SubmissionState submission = SubmissionState::Sent{SubmissionResult::new_})
{
    const QDateTime detected = kBase.addSecs(qint64(minutes) * 60);
    return Recording{
        QUuid(uint(seed), 0x1111, 0x4222, 0x83, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99),
        QUuid(uint(seed), 0x2222, 0x4333, 0x84, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa),
        QUrl::fromLocalFile(QStringLiteral("/home/u/Vídeos/%1 09-00-00.mkv").arg(seed)),
        detected,
        detected.addSecs(-3600),
        LocalDay::fromDate(detected),
        1834.0,
        std::move(title),
        std::move(transcription),
        std::move(submission),
    };
}

// `count` sent recordings, one per minute, seeds from `firstSeed`.
QList<Recording> sentHistory(int count, int firstSeed = 1)
{
    QList<Recording> list;
    for (int i = 0; i < count; ++i)
        list.append(makeRecording(firstSeed + i, i));
    return list;
}

QList<Recording> newestFirst(QList<Recording> list)
{
    std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return a.detectedAt > b.detectedAt; });
    return list;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QString transcriptFile(const QString &root, const QUuid &id)
{
    return root + "/transcripts/" + id.toString(QUuid::WithoutBraces).toLower() + ".txt";
}

QStringList rootEntries(const QString &root)
{
    return QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// The two documents the killed writer switches between, and the other files it rewrites.
struct KillFixture {
    QList<Recording> history[2] = {sentHistory(60, 1), sentHistory(90, 1000)};
    PersistedState state[2];
    QString transcript[2] = {QString(4000, 'a'), QString(9000, QChar(0x00e7))};
    QUuid transcriptId = QUuid(0xabcdef01, 1, 0x4001, 0x81, 1, 2, 3, 4, 5, 6, 7);
    KillFixture()
    {
        state[1].settings.recordingsFolder = QUrl::fromLocalFile("/home/u/Vídeos");
        state[1].settings.launchAtLogin = false;
        state[1].watchStartedAt = kBase;
    }
};

// The child side of killedWriterLeavesOldOrNewFiles: says "started", then rewrites every file
// with the new version and then with the old one, saying "saved" after each such round,
// until it is killed.
int saveForever(const QString &root)
{
    const KillFixture fixture;
    RecordingStore store{AppPaths(root)};
    std::fputs("started\n", stdout);
    std::fflush(stdout);
    for (;;) {
        for (const int v : {1, 0}) {
            if (!store.saveRecordings(fixture.history[v]).ok() || !store.saveState(fixture.state[v]).ok() ||
                !store.writeTranscript(fixture.transcript[v], fixture.transcriptId).ok())
                return 1;
        }
        std::fputs("saved\n", stdout);
        std::fflush(stdout);
    }
}

// Waits for the next line of the child's output.
bool waitForLine(QProcess &child, QByteArray *line = nullptr)
{
    while (!child.canReadLine()) {
        if (!child.waitForReadyRead(20000))
            return false;
    }
    const QByteArray read = child.readLine();
    if (line)
        *line = read;
    return true;
}

// Lowers the largest file size this process may write, so that writes fail as on a full
// disk (EFBIG instead of ENOSPC); puts the old limit back when it goes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_ok = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }
    [[nodiscard]] bool ok() const { return m_ok; }

private:
    rlimit m_old{};
    bool m_ok = false;
};

} // namespace

class HistoryTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void missingHistoryStartsEmptyAndTouchesNothing();
    void unreadableHistoryIsSetAside();
    void savedHistoryReadsBackNewestFirst();
    void loadingSortsStablyByDetection();
    void corruptHistoryIsSetAside_data();
    void corruptHistoryIsSetAside();
    void twoCorruptHistoriesInOneSecondLoseNothing();
    void pruning_data();
    void pruning();
    void failedSavesLeaveTheOldFiles();
    void killedWriterLeavesOldOrNewFiles();
    void transcripts();
    void oversizedStoredRefusalIsBoundedOnLoad();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<EngineLog> m_log;
    QString root() const { return m_dir->path(); }
    QString recordingsFile() const { return root() + "/recordings.json"; }
    RecordingStore makeStore() const { return RecordingStore(AppPaths(root()), m_log); }
};

void HistoryTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    struct SilentSink final : SystemLogSink {
        void write(SystemLogLevel, const QString &) override {}
    };
    m_log = std::make_shared<EngineLog>(m_dir->filePath("logs"), 1000000, std::make_shared<test::ManualClock>(),
                                        std::make_shared<SilentSink>());
}

void HistoryTest::missingHistoryStartsEmptyAndTouchesNothing()
{
    RecordingStore store = makeStore();
    QCOMPARE(store.loadRecordings(), QList<Recording>());
    QVERIFY(!QFile::exists(recordingsFile()));
    QCOMPARE(m_log->lastLines(10), QStringList());
}

void HistoryTest::unreadableHistoryIsSetAside()
{
    // A history that exists but cannot be read at all (here a folder in its place, which even
    // root cannot read as a file) is set aside like a corrupt one, never saved over.
    QVERIFY(QDir().mkpath(recordingsFile() + "/inside"));
    RecordingStore store = makeStore();
    QCOMPARE(store.loadRecordings(), QList<Recording>());

    const QStringList asides = QDir(root()).entryList({"recordings.corrupt-*.json"});
    QCOMPARE(asides.size(), 1);
    QVERIFY(QFileInfo::exists(root() + "/" + asides.first() + "/inside"));
    QCOMPARE(m_log->lastLines(10).size(), 1);
    QVERIFY(m_log->lastLines(1).first().endsWith(" ERRO recordings.json ilegível; separado em " + asides.first()));
    QVERIFY(store.saveRecordings(sentHistory(2)).ok());
    QCOMPARE(store.loadRecordings().size(), 2);
}

void HistoryTest::savedHistoryReadsBackNewestFirst()
{
    RecordingStore store = makeStore();
    QList<Recording> list = {
        makeRecording(1, 10, TitleState::Pending{}, TranscriptionState::Queued{}, SubmissionState::Waiting{}),
        makeRecording(2, 30, TitleState::Provided{"A/B"}, TranscriptionState::Transcribing{0.42},
                      SubmissionState::Retrying{kBase.addSecs(90), RetryReason::offline}),
        makeRecording(
            3, 20, TitleState::Ignored{}, TranscriptionState::Failed{TranscriptionFailure::noAudio},
            SubmissionState::NeedsAttention{AttentionReason::Rejected{{422, "title_does_not_fit", std::nullopt}}}),
    };
    list[0].audioSeconds.reset();
    const auto saved = store.saveRecordings(list);
    QVERIFY2(saved.ok(), qPrintable(saved.ok() ? QString() : saved.error()));
    QCOMPARE(saved.value(), newestFirst(list));
    QCOMPARE(store.loadRecordings(), newestFirst(list));

    const QByteArray bytes = readAll(recordingsFile());
    QVERIFY2(bytes.contains(R"("file:\/\/\/home\/u\/)"), bytes.constData());
    QVERIFY(bytes.contains(R"("A\/B")"));
    QVERIFY(!bytes.contains("null"));
    QCOMPARE(bytes.count("audioSeconds"), 2);
}

void HistoryTest::loadingSortsStablyByDetection()
{
    // Written directly, in an order a save would never produce.
    const Recording nine = makeRecording(1, 0);
    const Recording ten = makeRecording(2, 60);
    Recording tenToo = makeRecording(3, 60);
    const auto bytes = encodeRecordings({nine, ten, tenToo});
    QVERIFY(bytes.ok());
    QVERIFY(writeFile(recordingsFile(), bytes.value()));
    QCOMPARE(makeStore().loadRecordings(), QList<Recording>({ten, tenToo, nine}));
}

void HistoryTest::corruptHistoryIsSetAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not JSON") << QByteArray("abc");
    QTest::newRow("empty file") << QByteArray("");
    QTest::newRow("object instead of array") << QByteArray("{}");
    QTest::newRow("truncated") << encodeRecordings(sentHistory(3)).value().chopped(20);
    QByteArray oneBad = encodeRecordings(sentHistory(3)).value();
    oneBad.replace("\"submissionID\"", "\"submissionId\"");
    QTest::newRow("records without submissionID") << oneBad;
}

void HistoryTest::corruptHistoryIsSetAside()
{
    QFETCH(QByteArray, content);
    QVERIFY(writeFile(recordingsFile(), content));
    RecordingStore store = makeStore();
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    QCOMPARE(store.loadRecordings(), QList<Recording>());
    const qint64 after = QDateTime::currentSecsSinceEpoch();

    QVERIFY(!QFile::exists(recordingsFile()));
    const QStringList asides = QDir(root()).entryList({"recordings.corrupt-*.json"});
    QCOMPARE(asides.size(), 1);
    const QString name = asides.first();
    const qint64 seconds = QRegularExpression("^recordings\\.corrupt-(\\d+)\\.json$").match(name).captured(1).toLongLong();
    QVERIFY2(seconds >= before && seconds <= after, qPrintable(name));
    QCOMPARE(readAll(root() + "/" + name), content);
    QCOMPARE(m_log->lastLines(10).size(), 1);
    QVERIFY(m_log->lastLines(1).first().endsWith(" ERRO recordings.json ilegível; separado em " + name));

    // The start is clean: the next save writes a new history, the set-aside file stays.
    QVERIFY(store.saveRecordings(sentHistory(2)).ok());
    QCOMPARE(store.loadRecordings().size(), 2);
    QCOMPARE(readAll(root() + "/" + name), content);
}

void HistoryTest::twoCorruptHistoriesInOneSecondLoseNothing()
{
    RecordingStore store = makeStore();
    // Earlier set-asides for this second and the next ones, so that both new ones clash
    // whatever second they fall in.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QStringList earlier;
    for (qint64 s = now; s <= now + 2; ++s) {
        earlier << QStringLiteral("recordings.corrupt-%1.json").arg(s);
        QVERIFY(writeFile(root() + "/" + earlier.last(), "earlier " + QByteArray::number(s)));
    }

    QVERIFY(writeFile(recordingsFile(), "first bad"));
    QCOMPARE(store.loadRecordings(), QList<Recording>());
    QVERIFY(writeFile(recordingsFile(), "second bad"));
    QCOMPARE(store.loadRecordings(), QList<Recording>());
    QVERIFY(!QFile::exists(recordingsFile()));

    for (const QString &name : earlier)
        QCOMPARE(readAll(root() + "/" + name), "earlier " + name.section('-', 1).section('.', 0, 0).toUtf8());
    const QStringList lines = m_log->lastLines(10);
    QCOMPARE(lines.size(), 2);
    QByteArrayList contents;
    for (const QString &line : lines) {
        const QString name = line.section(' ', -1);
        QVERIFY2(QRegularExpression("^recordings\\.corrupt-\\d+-\\d+\\.json$").match(name).hasMatch(), qPrintable(name));
        contents << readAll(root() + "/" + name);
    }
    QCOMPARE(contents, QByteArrayList({"first bad", "second bad"}));
    QCOMPARE(QDir(root()).entryList({"recordings.corrupt-*"}).size(), 5);
}

void HistoryTest::pruning_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>(
        "oldestStage"); // 0 sent, 1 awaiting title, 2 failed, 3 ignored, 4 needs attention, 5 transcribing
    QTest::addColumn<int>("expectedKept");
    QTest::newRow("150 sent") << 150 << 0 << 100;
    QTest::newRow("150, oldest awaits its title") << 150 << 1 << 101;
    QTest::newRow("150, oldest needs attention") << 150 << 4 << 101;
    QTest::newRow("150, oldest transcribing") << 150 << 5 << 101;
    QTest::newRow("150, oldest failed") << 150 << 2 << 100;
    QTest::newRow("150, oldest ignored") << 150 << 3 << 100;
    QTest::newRow("exactly 100") << 100 << 0 << 100;
    QTest::newRow("101 sent") << 101 << 0 << 100;
}

void HistoryTest::pruning()
{
    QFETCH(int, total);
    QFETCH(int, oldestStage);
    QFETCH(int, expectedKept);
    QList<Recording> list = sentHistory(total);
    Recording &oldest = list.first();
    switch (oldestStage) {
    case 1:
        oldest.title = TitleState::Pending{};
        oldest.submission = SubmissionState::Waiting{};
        break;
    case 2:
        oldest.transcription = TranscriptionState::Failed{TranscriptionFailure::engineError};
        break;
    case 3:
        oldest.title = TitleState::Ignored{};
        break;
    case 4:
        oldest.submission = SubmissionState::NeedsAttention{AttentionReason::DayOutOfRange{}};
        break;
    case 5:
        oldest.transcription = TranscriptionState::Extracting{};
        oldest.submission = SubmissionState::Waiting{};
        break;
    default:
        break;
    }
    RecordingStore store = makeStore();
    for (const Recording &r : list)
        QVERIFY(writeFile(transcriptFile(root(), r.id), "texto"));
    // The input order must not matter: pruning goes by detection time.
    std::shuffle(list.begin(), list.end(), std::mt19937(7));

    const auto saved = store.saveRecordings(list);
    QVERIFY(saved.ok());
    const QList<Recording> sorted = newestFirst(list);
    QList<Recording> expected = sorted.mid(0, 100);
    if (expectedKept > 100)
        expected.append(sorted.last());
    QCOMPARE(saved.value().size(), expectedKept);
    QCOMPARE(saved.value(), expected);
    QCOMPARE(store.loadRecordings(), expected);

    int deleted = 0;
    for (const Recording &r : sorted) {
        const bool kept = expected.contains(r);
        QCOMPARE(QFile::exists(transcriptFile(root(), r.id)), kept);
        deleted += kept ? 0 : 1;
    }
    QCOMPARE(deleted, total - expectedKept);
}

void HistoryTest::failedSavesLeaveTheOldFiles()
{
    RecordingStore store = makeStore();
    QVERIFY(store.saveRecordings(sentHistory(3)).ok());
    QVERIFY(store.saveState(PersistedState()).ok());
    const QList<Recording> big = sentHistory(150);
    for (const Recording &r : big)
        QVERIFY(writeFile(transcriptFile(root(), r.id), "antigo"));
    const QByteArray oldHistory = readAll(recordingsFile());
    const QByteArray oldState = readAll(root() + "/state.json");
    const QStringList entriesBefore = rootEntries(root());

    {
        // Every file written from here on is cut at 200 bytes, as on a full disk.
        FileSizeLimit limit(200);
        QVERIFY(limit.ok());
        const auto saved = store.saveRecordings(big);
        QVERIFY(!saved.ok());
        QVERIFY2(saved.error().contains("recordings.json"), qPrintable(saved.error()));

        PersistedState state;
        state.settings.recordingsFolder = QUrl::fromLocalFile(QString(300, 'p').prepend('/'));
        QVERIFY(!store.saveState(state).ok());
        QVERIFY(!store.writeTranscript(QString(300, 't'), big.first().id).ok());
    }

    // A value the stored form refuses stops the save before anything is written or deleted.
    QList<Recording> unwritable = big;
    unwritable.last().audioSeconds = std::numeric_limits<double>::quiet_NaN();
    QVERIFY(!store.saveRecordings(unwritable).ok());

    QCOMPARE(readAll(recordingsFile()), oldHistory);
    QCOMPARE(readAll(root() + "/state.json"), oldState);
    for (const Recording &r : big)
        QCOMPARE(readAll(transcriptFile(root(), r.id)), QByteArray("antigo"));
    QCOMPARE(rootEntries(root()), entriesBefore);
}

void HistoryTest::killedWriterLeavesOldOrNewFiles()
{
    const KillFixture fixture;
    // The exact bytes of each version, as the store writes them.
    QByteArray historyBytes[2], stateBytes[2];
    for (int v = 0; v < 2; ++v) {
        QTemporaryDir scratch;
        RecordingStore scratchStore{AppPaths(scratch.path())};
        QVERIFY(scratchStore.saveRecordings(fixture.history[v]).ok());
        QVERIFY(scratchStore.saveState(fixture.state[v]).ok());
        historyBytes[v] = readAll(scratch.path() + "/recordings.json");
        stateBytes[v] = readAll(scratch.path() + "/state.json");
    }
    RecordingStore store{AppPaths(root())};
    QVERIFY(store.saveRecordings(fixture.history[0]).ok());
    QVERIFY(store.saveState(fixture.state[0]).ok());
    QVERIFY(store.writeTranscript(fixture.transcript[0], fixture.transcriptId).ok());

    const auto startChild = [this](QProcess &child) {
        child.start(QCoreApplication::applicationFilePath(), {"--save-forever", root()});
        QByteArray line;
        return child.waitForStarted() && waitForLine(child, &line) && line == "started\n";
    };

    // Each child is killed at a random point of the one and a half rounds of saves that follow
    // its second "saved" line, a round taken to last as long as the one it has just finished
    // (between its first two "saved" lines): the kills land anywhere in a save however fast,
    // slow or loaded the machine is at that moment. Kills go on for 30 rounds, and past that
    // until they have found both versions, each side of a save, the range widening by a tenth
    // of a round with each further round; kills spread over the saves find both within a few
    // rounds. The cap ends a run whose kills never reach a save, which would leave this test
    // meaning nothing.
    constexpr int leastRounds = 30;
    constexpr int mostRounds = 300;
    int seen[2] = {0, 0};
    QRandomGenerator random(20250309);
    int round = 0;
    for (; round < leastRounds || (round < mostRounds && (seen[0] == 0 || seen[1] == 0)); ++round) {
        QProcess child;
        QVERIFY(startChild(child));
        QVERIFY(waitForLine(child));
        QElapsedTimer timer;
        timer.start();
        QVERIFY(waitForLine(child));
        const qint64 roundUs = std::max<qint64>(timer.nsecsElapsed() / 1000, 1);
        const qint64 tenths = 15 + std::max(0, round - leastRounds);
        QThread::usleep(random.bounded(roundUs * tenths / 10));
        child.kill();
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const QByteArray history = readAll(recordingsFile());
        QVERIFY2(history == historyBytes[0] || history == historyBytes[1],
                 qPrintable(
                     QString("round %1: recordings.json is %2 bytes, neither version").arg(round).arg(history.size())));
        seen[history == historyBytes[1] ? 1 : 0]++;
        const QByteArray state = readAll(root() + "/state.json");
        QVERIFY2(state == stateBytes[0] || state == stateBytes[1],
                 qPrintable(QString("round %1: state.json").arg(round)));
        const auto transcript = store.readTranscript(fixture.transcriptId);
        QVERIFY(transcript.ok() && transcript.value());
        QVERIFY(*transcript.value() == fixture.transcript[0] || *transcript.value() == fixture.transcript[1]);

        const QList<Recording> loaded = store.loadRecordings();
        QVERIFY(loaded == newestFirst(fixture.history[0]) || loaded == newestFirst(fixture.history[1]));
        QVERIFY(QDir(root()).entryList({"recordings.corrupt-*"}).isEmpty());
    }
    // The kills must have landed on both sides of a save for the test to mean anything.
    QVERIFY2(seen[0] > 0 && seen[1] > 0,
             qPrintable(QString("old %1, new %2 in %3 rounds").arg(seen[0]).arg(seen[1]).arg(round)));
    qInfo() << "files found after kills: old" << seen[0] << "new" << seen[1] << "in" << round
            << "rounds; folder:" << rootEntries(root());
}

void HistoryTest::transcripts()
{
    RecordingStore store = makeStore();
    const QUuid id = QUuid::fromString(QStringLiteral("ABCDEF01-2345-4678-89AB-CDEF01234567"));
    QCOMPARE(store.readTranscript(id).value(), std::optional<QString>());

    const QString text = QString::fromUtf8("\xef\xbb\xbfPrimeira linha\r\nação ✅ sem quebra no fim");
    QVERIFY(store.writeTranscript(text, id).ok());
    const QString file = root() + "/transcripts/abcdef01-2345-4678-89ab-cdef01234567.txt";
    QCOMPARE(readAll(file), text.toUtf8());
    QCOMPARE(store.readTranscript(id).value(), std::optional<QString>(text));

    QVERIFY(store.writeTranscript("outro", id).ok());
    QCOMPARE(store.readTranscript(id).value(), std::optional<QString>("outro"));

    QVERIFY(writeFile(file, "bad \xff\xfe bytes"));
    const auto damaged = store.readTranscript(id);
    QVERIFY(!damaged.ok());
    QVERIFY(damaged.error().contains(file));
    QCOMPARE(QDir(root() + "/transcripts").entryList(QDir::Files),
             QStringList({"abcdef01-2345-4678-89ab-cdef01234567.txt"}));
}

// A history written before server texts were bounded may hold a refusal of any length: it
// comes back bounded, and the next save writes it so.
void HistoryTest::oversizedStoredRefusalIsBoundedOnLoad()
{
    const QString message = QString(1'040'000, u'm');
    const ServerRejection stored{422, QStringLiteral("invalid_title"), message};
    RecordingStore store = makeStore();
    QVERIFY(store
                .saveRecordings({makeRecording(1, 0, TitleState::Provided{"O SEMEADOR"}, TranscriptionState::Done{},
                                               SubmissionState::NeedsAttention{AttentionReason::Rejected{stored}})})
                .ok());
    QVERIFY(QFileInfo(recordingsFile()).size() > 1'040'000);

    const QList<Recording> loaded = store.loadRecordings();
    QCOMPARE(loaded.size(), 1);
    const auto *attention = loaded[0].submission.as<SubmissionState::NeedsAttention>();
    QVERIFY(attention);
    const auto *rejected = attention->reason.as<AttentionReason::Rejected>();
    QVERIFY(rejected);
    QCOMPARE(rejected->rejection.status, 422);
    QCOMPARE(rejected->rejection.error, std::optional<QString>(QStringLiteral("invalid_title")));
    QCOMPARE(rejected->rejection.serverMessage, std::optional<QString>(QString(1000, u'm') + QStringLiteral("…")));

    QVERIFY(store.saveRecordings(loaded).ok());
    QVERIFY(QFileInfo(recordingsFile()).size() < 10'000);
}

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--save-forever") == 0) {
        QCoreApplication app(argc, argv);
        return saveForever(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    HistoryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_history.moc"
