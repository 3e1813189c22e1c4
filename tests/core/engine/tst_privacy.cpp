#include "support/EngineRig.h"
#include "support/StateDescriptions.h"

#include "Store/PrivateFiles.h"

#include <QDirIterator>

#include <sys/stat.h>
#include <unistd.h>

using namespace tavrine;
using namespace tavrine::test;

namespace {

// Every folder and file below `root` (links not followed) whose permission bits are not 0700
// for a folder or 0600 for a file, as "path mode".
QStringList notPrivate(const QString &root)
{
    QStringList found;
    const auto check = [&](const QString &path) {
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || S_ISLNK(st.st_mode))
            return;
        const unsigned want = S_ISDIR(st.st_mode) ? 0700 : 0600;
        if ((st.st_mode & 07777) != want)
            found << QStringLiteral("%1 %2").arg(path).arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    };
    check(root);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        check(it.next());
    return found;
}

unsigned modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

bool writeFile(const QString &path, unsigned mode)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1 && ::chmod(QFile::encodeName(path), mode) == 0;
}

} // namespace

// Titles, transcripts and the server address are the user's alone: the data folder and all
// the engine writes there are closed to the computer's other users, whatever the umask.
class PrivacyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ::umask(022); } // the usual desktop umask, under which files come out 0644

    // A fresh data folder after a whole life: start, a transcription, a delivery, a settings
    // change, the log rotated (a small limit makes its lines enough), the lock.
    void everythingTheEngineCreatesIsPrivate()
    {
        EngineRig rig;
        rig.logMaxBytes = 100;
        Recording r = recordingToday(rig, TitleState::Provided{QStringLiteral("O SEMEADOR")},
                                     TranscriptionState::Queued{}, SubmissionState::Waiting{}, QStringLiteral("a.mkv"));
        rig.storeHistory({r}); // the store alone, before any engine: its folders and files too
        LiveEngine &engine = rig.open();
        engine.start();
        QTRY_COMPARE(rig.current(r.id).submission, SubmissionState(SubmissionState::Sent{SubmissionResult::new_}));
        engine.updateSettings([&](EngineSettings &s) { s.launchAtLogin = false; });
        engine.stop();

        const QString root = rig.paths.root();
        QVERIFY(QFileInfo::exists(rig.paths.stateFile()));
        QVERIFY(QFileInfo::exists(rig.paths.recordingsFile()));
        QVERIFY(QFileInfo::exists(rig.paths.logs() + QStringLiteral("tavrine.log")));
        QCOMPARE(modeOf(rig.paths.logs() + QStringLiteral("tavrine.1.log")), 0600u); // the rotated one
        QVERIFY(QFileInfo::exists(LiveEngine::lockFile(rig.paths)));
        QCOMPARE(QDir(rig.paths.transcripts()).entryList(QDir::Files).size(), 1);
        QCOMPARE(notPrivate(root), QStringList());
        // The folders above the data folder that the engine had to make are private too.
        QCOMPARE(modeOf(QFileInfo(rig.dir.path() + QStringLiteral("/data")).absoluteFilePath()), 0700u);
    }

    // A data folder left by an earlier version (0755 folders, 0644 files) is tightened at
    // start; a link in it is neither changed nor followed.
    void existingDataFolderIsTightenedAtStart()
    {
        EngineRig rig;
        QVERIFY(rig.paths.createDirectories().ok());
        const QString root = rig.paths.root();
        for (const QString &folder :
             {root, rig.paths.models(), rig.paths.transcripts(), rig.paths.logs(), rig.paths.temporary()})
            QCOMPARE(::chmod(QFile::encodeName(folder), 0755), 0);
        QVERIFY(writeFile(rig.paths.stateFile(), 0644));
        QVERIFY(writeFile(rig.paths.recordingsFile(), 0664));
        QVERIFY(writeFile(rig.paths.transcripts() + QStringLiteral("0e2e4c8a-5b7a-4a34-9f6e-2f1c0b7d9a11.txt"), 0644));
        QVERIFY(writeFile(rig.paths.logs() + QStringLiteral("tavrine.log"), 0666));
        QVERIFY(writeFile(rig.paths.models() + QStringLiteral("ggml-large-v3-turbo-q5_0.bin.partial"), 0644));
        QVERIFY(writeFile(LiveEngine::lockFile(rig.paths), 0644));
        const QString outside = rig.dir.path() + QStringLiteral("/elsewhere.txt");
        QVERIFY(writeFile(outside, 0644));
        QVERIFY(QFile::link(outside, root + QStringLiteral("link.txt")));

        rig.open();
        QCOMPARE(notPrivate(root), QStringList());
        QCOMPARE(modeOf(outside), 0644u);
    }

    // Folders made with their parents are 0700 each, whatever the umask; an existing one keeps
    // its mode; a regular file in the way is refused with the system's reason.
    void makeFoldersIsPrivate()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString deep = dir.path() + QStringLiteral("/a/b//c/");
        QVERIFY(privatefiles::makeFolders(deep).ok());
        for (const char *folder : {"/a", "/a/b", "/a/b/c"})
            QCOMPARE(modeOf(dir.path() + QLatin1String(folder)), 0700u);
        QCOMPARE(::chmod(QFile::encodeName(dir.path() + QStringLiteral("/a")), 0750), 0);
        QVERIFY(privatefiles::makeFolders(deep).ok());
        QCOMPARE(modeOf(dir.path() + QStringLiteral("/a")), 0750u);

        QVERIFY(writeFile(dir.path() + QStringLiteral("/file"), 0600));
        const auto refused = privatefiles::makeFolders(dir.path() + QStringLiteral("/file/inner"));
        QVERIFY(!refused.ok());
        QVERIFY2(refused.error().startsWith(dir.path() + QStringLiteral("/file: ")), qPrintable(refused.error()));
    }
};

QTEST_GUILESS_MAIN(PrivacyTest)
#include "tst_privacy.moc"
