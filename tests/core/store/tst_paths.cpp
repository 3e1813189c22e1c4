/*
 * Checks AppPaths, which computes every storage location as a string under one root. The root
 * always ends with one slash, and each subfolder and file is joined onto it. standard() reads the
 * user's data folder at the time it is called. createDirectories() makes the root and four
 * subfolders, can be called again safely, and stops at the first folder it cannot make, reporting
 * that path.
 */
#include "Store/AppPaths.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrine;

class PathsTest : public QObject {
    Q_OBJECT
private slots:
    void layoutDerivesFromRoot_data();
    void layoutDerivesFromRoot();
    void standardIsUnderTheUsersDataFolder();
    void createDirectoriesMakesParentsAndIsRepeatable();
    void createDirectoriesStopsAtTheFirstFailure();
};

// The expected root always ends in exactly one slash: "/data/app" becomes "/data/app/", a root
// that already ends in a slash is kept as is, and blanks in a name are kept.
void PathsTest::layoutDerivesFromRoot_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("expectedRoot");
    QTest::newRow("with slash") << "/data/app/"
                                << "/data/app/";
    QTest::newRow("without slash") << "/data/app"
                                   << "/data/app/";
    QTest::newRow("blank in name") << "/home/u/.local/share/Tavrine Lo"
                                   << "/home/u/.local/share/Tavrine Lo/";
}

void PathsTest::layoutDerivesFromRoot()
{
    QFETCH(QString, root);
    QFETCH(QString, expectedRoot);
    const AppPaths paths(root);
    QCOMPARE(paths.root(), expectedRoot);
    QCOMPARE(paths.models(), expectedRoot + "models/");
    QCOMPARE(paths.transcripts(), expectedRoot + "transcripts/");
    QCOMPARE(paths.logs(), expectedRoot + "logs/");
    QCOMPARE(paths.temporary(), expectedRoot + "tmp/");
    QCOMPARE(paths.recordingsFile(), expectedRoot + "recordings.json");
    QCOMPARE(paths.stateFile(), expectedRoot + "state.json");
    // Equality goes by the root after it is given its slash, so "/data/app" and "/data/app/"
    // compare equal, while "/data/app/other/" does not.
    QVERIFY(paths == AppPaths(expectedRoot));
    QVERIFY(!(paths == AppPaths(expectedRoot + "other")));
    QVERIFY2(!QFileInfo::exists(expectedRoot), "deriving a location must not create it");
}

void PathsTest::standardIsUnderTheUsersDataFolder()
{
    // TempHome moves the user's data home for as long as it lives, so standard() must be called
    // inside this scope.
    test::TempHome home;
    QCOMPARE(AppPaths::standard().root(), home.dataHome() + "/Tavrine Lo/");
}

void PathsTest::createDirectoriesMakesParentsAndIsRepeatable()
{
    QTemporaryDir dir;
    // The root is three levels below the temporary folder, and none of those levels exist yet, so
    // the call must also make the parents.
    const AppPaths paths(dir.filePath("a/b/c"));
    // The second round runs on folders that already exist and must still succeed.
    for (int round = 0; round < 2; ++round) {
        const auto result = paths.createDirectories();
        QVERIFY2(result.ok(), qPrintable(result.ok() ? QString() : result.error()));
        for (const QString &folder : {paths.root(), paths.models(), paths.transcripts(), paths.logs(), paths.temporary()})
            QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
    }
    // Only the four folders may exist; recordings.json and state.json are locations only and are
    // not created here.
    QCOMPARE(QDir(paths.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList({"logs", "models", "tmp", "transcripts"}));
}

void PathsTest::createDirectoriesStopsAtTheFirstFailure()
{
    QTemporaryDir dir;
    // A plain file sits where the root should be, so making the root fails before any subfolder is
    // tried.
    const QString rootFile = dir.filePath("data");
    QFile file(rootFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    const auto result = AppPaths(rootFile).createDirectories();
    QVERIFY(!result.ok());
    QVERIFY2(result.error().contains(rootFile), qPrintable(result.error()));
    QVERIFY(QFileInfo(rootFile).isFile());
    // The file is left as it was and nothing else appears beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"data"}));
}

QTEST_GUILESS_MAIN(PathsTest)
#include "tst_paths.moc"
