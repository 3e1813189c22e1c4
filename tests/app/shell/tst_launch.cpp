#include "App/SingleInstance.h"
#include "Engine/LiveEngine.h"
#include "Store/AppPaths.h"

#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace tavrine;

namespace tavrine::test {

namespace {

const QString builtBinary = QStringLiteral(TAVRINE_APP_BINARY);

// How the program runs in a row of the engine-kind table.
enum class Place {
    buildTree,          // the built program, with the links to the tools beside it
    copy,               // a copy of the program in a folder of its own
    copyWithTools,      // a copy with links to the system tools beside it
    copyWithBrokenTool, // a copy beside ffmpeg and a dangling ffprobe link
};

// The program started as the user would start it, with the shell's debug lines on stderr.
class Launch {
public:
    explicit Launch(QStringList arguments, bool underTestHost = true)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (underTestHost)
            env.insert(QStringLiteral("XCTestConfigurationFilePath"), QString());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tavrine.shell.debug=true"));
        m_process.setProcessEnvironment(env);
        QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process,
                         [this] { m_stderr += m_process.readAllStandardError(); });
        m_process.start(builtBinary, arguments);
    }
    ~Launch()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    QProcess &process() { return m_process; }
    [[nodiscard]] const QByteArray &errors() const { return m_stderr; }
    [[nodiscard]] qint64 pid() const { return m_process.processId(); }
    // Keeps the event loop running, so stderr is read, until the line has been written.
    [[nodiscard]] bool waitFor(const QByteArray &line, int timeoutMs = 15000)
    {
        return QTest::qWaitFor([&] { return m_stderr.contains(line) || m_process.state() == QProcess::NotRunning; },
                               timeoutMs) &&
               m_stderr.contains(line);
    }
    [[nodiscard]] bool waitForExit(int timeoutMs = 15000)
    {
        return QTest::qWaitFor([&] { return m_process.state() == QProcess::NotRunning; }, timeoutMs);
    }

private:
    QProcess m_process;
    QByteArray m_stderr;
};

const QByteArray mainWindowOpened = QByteArrayLiteral("window opened: main");

} // namespace

} // namespace tavrine::test

Q_DECLARE_METATYPE(tavrine::test::Place)

namespace tavrine::test {

// The built program as a process: the engine-kind query, a run that opens its windows and
// ends cleanly on a termination signal, and one running application per user.
class TestLaunch : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void engineKindQuery_data();
    void engineKindQuery();
    void runsAndQuitsOnSignal_data();
    void runsAndQuitsOnSignal();
    void secondLaunchHandsOverAndExits();
    void killedFirstLaunchLeavesNothingInTheWay();
    void dataFolderKeptByAnotherProcess();

private:
    std::unique_ptr<TempHome> m_home;
};

void TestLaunch::initTestCase()
{
    m_home = std::make_unique<TempHome>();
    QVERIFY(QFileInfo(builtBinary).isExecutable());
}

void TestLaunch::engineKindQuery_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QByteArray>("output");

    const QStringList none;
    const QStringList testHost{QStringLiteral("XCTestConfigurationFilePath=")};
    const auto args = [](std::initializer_list<const char *> list) {
        QStringList result;
        for (const char *a : list)
            result << QString::fromUtf8(a);
        return result;
    };

    QTest::newRow("build tree") << Place::buildTree << args({"-TLOEngineKind"}) << none << QByteArray("live\n");
    QTest::newRow("copy elsewhere") << Place::copy << args({"-TLOEngineKind"}) << none << QByteArray("incomplete\n");
    QTest::newRow("copy with the tools beside it")
        << Place::copyWithTools << args({"-TLOEngineKind"}) << none << QByteArray("live\n");
    QTest::newRow("copy with a dangling ffprobe link")
        << Place::copyWithBrokenTool << args({"-TLOEngineKind"}) << none << QByteArray("incomplete\n");
    QTest::newRow("test host") << Place::buildTree << args({"-TLOEngineKind"}) << testHost << QByteArray("mock\n");
    QTest::newRow("test host, copy elsewhere")
        << Place::copy << args({"-TLOEngineKind"}) << testHost << QByteArray("mock\n");
    QTest::newRow("preview host") << Place::buildTree << args({"-TLOEngineKind"})
                                  << QStringList{QStringLiteral("XCODE_RUNNING_FOR_PREVIEWS=1")} << QByteArray("mock\n");
    QTest::newRow("query after the scenario flag")
        << Place::buildTree << args({"-TLOScenario", "-TLOEngineKind"}) << none << QByteArray("mock\n");
    QTest::newRow("incomplete flag last")
        << Place::buildTree << args({"-TLOEngineKind", "-TLOIncompleteInstall"}) << none << QByteArray("live\n");
    QTest::newRow("incomplete forced, scenario too")
        << Place::buildTree << args({"-TLOIncompleteInstall", "1", "-TLOScenario", "idle", "-TLOEngineKind"}) << none
        << QByteArray("incomplete\n");
    // Qt's own options are not taken out before the query reads the arguments.
    QTest::newRow("beside Qt's own options")
        << Place::buildTree << args({"-platform", "xcb", "-TLOEngineKind", "-style", "x"}) << none
        << QByteArray("live\n");
}

void TestLaunch::engineKindQuery()
{
    QFETCH(Place, place);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(QByteArray, output);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QString binary = builtBinary;
    if (place != Place::buildTree) {
        binary = QDir(folder.path()).filePath(QStringLiteral("TavrineLo"));
        QVERIFY(QFile::copy(builtBinary, binary));
        if (place == Place::copyWithTools || place == Place::copyWithBrokenTool)
            QVERIFY(QFile::link(QStringLiteral(TAVRINE_FFMPEG), QDir(folder.path()).filePath(QStringLiteral("ffmpeg"))));
        if (place == Place::copyWithTools)
            QVERIFY(QFile::link(QStringLiteral(TAVRINE_FFPROBE), QDir(folder.path()).filePath(QStringLiteral("ffprobe"))));
        if (place == Place::copyWithBrokenTool)
            QVERIFY(QFile::link(QDir(folder.path()).filePath(QStringLiteral("gone")),
                                QDir(folder.path()).filePath(QStringLiteral("ffprobe"))));
    }

    // No display of any kind: the query must not need one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XCTestConfigurationFilePath", "XCODE_RUNNING_FOR_PREVIEWS"})
        env.remove(QString::fromLatin1(name));
    for (const QString &entry : environment)
        env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));

    QProcess query;
    query.setProcessEnvironment(env);
    query.start(binary, arguments);
    QVERIFY(query.waitForFinished(15000));
    QCOMPARE(query.exitStatus(), QProcess::NormalExit);
    QCOMPARE(query.readAllStandardError(), QByteArray());
    QCOMPARE(query.exitCode(), 0);
    QCOMPARE(query.readAllStandardOutput(), output);
}

void TestLaunch::runsAndQuitsOnSignal_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TestLaunch::runsAndQuitsOnSignal()
{
    QFETCH(int, signalNumber);

    Launch app({QStringLiteral("-TLOScenario"), QStringLiteral("idle")});
    QVERIFY2(app.waitFor(mainWindowOpened), app.errors().constData());
    QVERIFY(QFileInfo::exists(SingleInstance::socketPath()));

    QCOMPARE(::kill(pid_t(app.pid()), signalNumber), 0);
    QVERIFY(app.waitForExit());
    QCOMPARE(app.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.process().exitCode(), 0);
    // The normal termination ran, and the socket is gone with the application.
    QVERIFY2(app.errors().contains("terminating"), app.errors().constData());
    QVERIFY(!QFileInfo::exists(SingleInstance::socketPath()));
}

void TestLaunch::secondLaunchHandsOverAndExits()
{
    Launch first({QStringLiteral("-TLOScenario"), QStringLiteral("idle")});
    QVERIFY2(first.waitFor(mainWindowOpened), first.errors().constData());

    Launch second({QStringLiteral("-TLOScenario"), QStringLiteral("sent")});
    QVERIFY(second.waitForExit());
    QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.process().exitCode(), 0);
    QCOMPARE(second.process().readAllStandardOutput(), QByteArray());
    // The second built no window; the first got the request and runs on.
    QVERIFY(!second.errors().contains(mainWindowOpened));
    QVERIFY2(first.waitFor("reopen requested"), first.errors().constData());
    QCOMPARE(first.process().state(), QProcess::Running);

    QCOMPARE(::kill(pid_t(first.pid()), SIGTERM), 0);
    QVERIFY(first.waitForExit());
    QCOMPARE(first.process().exitCode(), 0);
}

void TestLaunch::killedFirstLaunchLeavesNothingInTheWay()
{
    {
        Launch killed({QStringLiteral("-TLOScenario"), QStringLiteral("idle")});
        QVERIFY2(killed.waitFor(mainWindowOpened), killed.errors().constData());
        QCOMPARE(::kill(pid_t(killed.pid()), SIGKILL), 0);
        QVERIFY(killed.waitForExit());
    }
    // Its socket file is left behind; the next launch is the first again all the same.
    QVERIFY(QFileInfo::exists(SingleInstance::socketPath()));

    Launch next({QStringLiteral("-TLOScenario"), QStringLiteral("idle")});
    QVERIFY2(next.waitFor(mainWindowOpened), next.errors().constData());
    Launch another({QStringLiteral("-TLOScenario"), QStringLiteral("idle")});
    QVERIFY(another.waitForExit());
    QCOMPARE(another.process().exitCode(), 0);
    QVERIFY2(next.waitFor("reopen requested"), next.errors().constData());

    QCOMPARE(::kill(pid_t(next.pid()), SIGTERM), 0);
    QVERIFY(next.waitForExit());
    QCOMPARE(next.process().exitCode(), 0);
}

// A live engine of another process (started in another session, where the single-instance
// socket cannot be reached) keeps the data folder: the launch gives up with an error after
// waiting a little, and shows nothing.
void TestLaunch::dataFolderKeptByAnotherProcess()
{
    const QString lock = LiveEngine::lockFile(AppPaths::standard());
    QVERIFY(QDir().mkpath(QFileInfo(lock).absolutePath()));
    const int fd = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    QVERIFY(fd >= 0);
    const auto release = qScopeGuard([fd] { ::close(fd); });
    QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);

    // Without the test-host variable: the live engine is asked for, and refused.
    Launch app({}, false);
    QVERIFY(app.waitForExit(30000));
    QCOMPARE(app.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.process().exitCode(), 1);
    QVERIFY2(app.errors().contains("keeps the data folder"), app.errors().constData());
    QVERIFY(!app.errors().contains(mainWindowOpened));
    QVERIFY(!QFileInfo::exists(SingleInstance::socketPath()));
}

} // namespace tavrine::test

QTEST_GUILESS_MAIN(tavrine::test::TestLaunch)
#include "tst_launch.moc"
