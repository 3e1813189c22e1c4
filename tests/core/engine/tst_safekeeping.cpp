#include "support/EngineRig.h"
#include "support/StateDescriptions.h"

#include "Engine/APIClient.h"
#include "support/LocalServer.h"

#include <QNetworkAccessManager>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tavrine;
using namespace tavrine::test;
using namespace Qt::StringLiterals;

// Whatever the live engine keeps in memory can be saved and read back by the next engine on
// the same folders, and a history it cannot read is never saved over. Each case brings in the
// value or the fault from outside, as it happens to a user.
class TestSafekeeping : public QObject {
    Q_OBJECT

private slots:
    void refusalWithACutEmojiSurvivesTheNextStart();
    void unreadableHistoryIsSetAsideNotSavedOver();
    void importsThatTheHistoryCouldNotKeep_data();
    void importsThatTheHistoryCouldNotKeep();
};

namespace {

// Runs `body` in a child process that has dropped root's privileges (as root, file modes do
// not stop a read). Returns the child's exit status, or -1 when it did not exit normally.
int runUnprivileged(const std::function<int()> &body)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (::geteuid() == 0) {
            constexpr uid_t nobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
                ::_exit(90);
        }
        ::_exit(body());
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

void TestSafekeeping::refusalWithACutEmojiSurvivesTheNextStart()
{
    // A JavaScript server that cuts its message inside an emoji writes half a surrogate pair.
    LocalServer server;
    QVERIFY2(server.isListening(), qPrintable(server.errorString()));
    server.setReply(
        LocalServer::Reply::json(422, R"({"error":"invalid_title\ud83d","message":"T\u00edtulo muito longo \ud83d"})"));

    EngineRig rig;
    QNetworkAccessManager manager;
    EngineDependencies deps = rig.dependencies();
    deps.makeTransport = [&](const QUrl &url) {
        return std::make_unique<APIClient>(url, u"1.2.3"_s, &manager, std::chrono::seconds(30));
    };
    const Recording r = recordingToday(rig, TitleState::Provided{u"VAIDADE DAS VAIDADES"_s}, TranscriptionState::Done{},
                                       SubmissionState::Waiting{});
    rig.storeHistory({r});
    rig.storeTranscript(r.id, FakeTranscriber::longPortugueseText());
    PersistedState state;
    state.settings.serverURL = server.url(u"/hook"_s);
    rig.storeState(state);

    {
        auto opened = LiveEngine::open(deps);
        QVERIFY(opened.ok());
        LiveEngine &engine = *opened.value();
        engine.start();
        QTRY_VERIFY(engine.recording(r.id)->submission.is<SubmissionState::NeedsAttention>());
        QCOMPARE(server.requestCount(), 1);
        QVERIFY(!rig.lines().join(u'\n').contains(u"não foi possível salvar"_s));
    }

    // The next start finds the file whole, with the texts made Unicode.
    const QList<Recording> stored = rig.storedHistory();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(QDir(rig.paths.root()).entryList({u"recordings.corrupt-*"_s}), QStringList());
    LiveEngine &next = rig.open();
    QCOMPARE(next.recordings().size(), 1);
    const auto *attention = next.recordings().first().submission.as<SubmissionState::NeedsAttention>();
    QVERIFY(attention);
    const auto *rejected = attention->reason.as<AttentionReason::Rejected>();
    QVERIFY(rejected);
    QCOMPARE(rejected->rejection.status, 422);
    QCOMPARE(rejected->rejection.error, std::optional(u"invalid_title\uFFFD"_s));
    QCOMPARE(rejected->rejection.serverMessage, std::optional(u"Título muito longo \uFFFD"_s));
}

void TestSafekeeping::unreadableHistoryIsSetAsideNotSavedOver()
{
    EngineRig rig;
    const Recording r = recordingToday(rig, TitleState::Pending{}, TranscriptionState::Done{},
                                       SubmissionState::Waiting{});
    rig.storeHistory({r});
    const QByteArray history = rig.fileBytes(rig.paths.recordingsFile());
    QVERIFY(!history.isEmpty());

    // The child may go through the folders and write in them, but not read the history.
    const auto allow = [](const QString &path, mode_t mode) {
        return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
    };
    QVERIFY(allow(rig.dir.path(), 0755));
    for (const QString &folder :
         {rig.paths.root(), rig.paths.logs(), rig.paths.transcripts(), rig.paths.temporary(), rig.paths.models()})
        QVERIFY(allow(folder, 0777));
    QVERIFY(allow(rig.paths.recordingsFile(), 0000));

    const int status = runUnprivileged([&] {
        auto opened = LiveEngine::open(rig.dependencies());
        if (!opened)
            return 2;
        const bool empty = opened.value()->recordings().isEmpty();
        opened.value().reset();
        return empty ? 0 : 3;
    });
    QCOMPARE(status, 0);

    // The unreadable file was moved aside whole, with the line that names it, and the engine
    // began a history of its own beside it.
    const QStringList aside = QDir(rig.paths.root()).entryList({u"recordings.corrupt-*.json"_s});
    QCOMPARE(aside.size(), 1);
    QCOMPARE(rig.fileBytes(rig.paths.root() + aside.first()), history);
    QVERIFY(rig.lines().contains(u"ERRO recordings.json ilegível; separado em "_s + aside.first()));
    QVERIFY(rig.storedHistory().isEmpty());
}

void TestSafekeeping::importsThatTheHistoryCouldNotKeep_data()
{
    QTest::addColumn<qint64>("modifiedSeconds"); // since 1970; 0: the file's own time
    QTest::addColumn<bool>("relative");

    QTest::newRow("modified in the year 11476") << qint64(300'000'000'000) << false;
    QTest::newRow("modified after the 64-bit nanoseconds end") << (qint64(1) << 62) << false;
    QTest::newRow("modified before the year 1") << qint64(-70'000'000'000) << false;
    QTest::newRow("relative file URL") << qint64(0) << true;
}

void TestSafekeeping::importsThatTheHistoryCouldNotKeep()
{
    QFETCH(qint64, modifiedSeconds);
    QFETCH(bool, relative);

    // A tmpfs keeps any 64-bit time.
    QTemporaryDir shm(u"/dev/shm/tavrine-safekeeping-XXXXXX"_s);
    if (!shm.isValid())
        QSKIP("no tmpfs at /dev/shm");
    const QString path = shm.filePath(u"culto.mp4"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    if (modifiedSeconds != 0) {
        const struct timespec times[2] = {{modifiedSeconds, 0}, {modifiedSeconds, 0}};
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
        struct stat status {};
        QVERIFY(::stat(QFile::encodeName(path).constData(), &status) == 0);
        if (status.st_mtim.tv_sec != modifiedSeconds)
            QSKIP("this file system does not keep such a time");
    }

    EngineRig rig;
    LiveEngine &engine = rig.open();
    const QByteArray historyBefore = rig.fileBytes(rig.paths.recordingsFile());
    const QStringList linesBefore = rig.lines();
    QUrl url = QUrl::fromLocalFile(path);
    if (relative) {
        // The same file, named from the working folder.
        QVERIFY(QDir::setCurrent(shm.path()));
        url = QUrl(u"file:culto.mp4"_s);
    }
    const Result<QUuid, ImportError> imported = engine.importFile(url);
    if (relative)
        QVERIFY(QDir::setCurrent(rig.dir.path()));

    QVERIFY(!imported);
    QCOMPARE(imported.error(), ImportError::unreadable);
    QVERIFY(engine.recordings().isEmpty());
    QCOMPARE(rig.fileBytes(rig.paths.recordingsFile()), historyBefore);
    QCOMPARE(rig.lines(), linesBefore);

    // The engine goes on saving: a file it can keep is imported and on disk.
    QFile kept(rig.dir.filePath(u"palestra.mp4"_s));
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.close();
    QVERIFY(engine.importFile(QUrl::fromLocalFile(kept.fileName())).ok());
    QCOMPARE(rig.storedHistory().size(), 1);
}

QTEST_GUILESS_MAIN(TestSafekeeping)
#include "tst_safekeeping.moc"
