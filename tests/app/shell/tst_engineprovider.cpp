/*
 * Tests EngineProvider's static decisions. They read the launch arguments, the environment and
 * whether the tools are present, and choose a live, mock or incomplete engine kind; makeEngine
 * then builds the engine. Data rows pin down each rule. A flag and its value must be separate
 * arguments, flag names and accepted values match case-sensitively, and the first occurrence of a
 * flag decides. The tool lookup runs against real files placed in a temporary folder. The built
 * simulated engine is compared with a MockEngine made directly from the same scenario, through
 * SimulatedState, which ignores recording ids. No windows are involved, so the test runs under the
 * GUI-less main.
 */
#include "App/EngineProvider.h"

#include "Engine/MockEngine.h"

#include "ShellTesting.h"
#include "support/RecordingFixtures.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

// Declared so that Kind, and Tool below, can serve as QTest data columns and be read with QFETCH.
Q_DECLARE_METATYPE(tavrine::EngineProvider::Kind)

namespace tavrine::test {
// How one tool appears in the folder.
enum class Tool { missing, executable, notExecutable, linkToExecutable, danglingLink, directory };
} // namespace tavrine::test

Q_DECLARE_METATYPE(tavrine::test::Tool)

using namespace tavrine;
using Kind = EngineProvider::Kind;

namespace tavrine::test {

namespace {

// Absolute program path put first in every launch list; the "program path alone" row uses this
// entry by itself.
const QString program = QStringLiteral("/opt/tavrine/TavrineLo");

// Shorthand: launch({"-TLOScenario"}) gives {"/opt/tavrine/TavrineLo", "-TLOScenario"}.
QStringList launch(std::initializer_list<const char *> arguments)
{
    return launchArguments(program, arguments);
}

// "NAME=value" entries; "NAME=" sets an empty value.
QProcessEnvironment environment(const QStringList &entries)
{
    // Starts empty rather than from the system environment, so kind() sees only the variables the
    // row lists.
    QProcessEnvironment env;
    for (const QString &entry : entries) {
        // Splits at the first '=', so a value may itself contain '='. "NAME=" yields a present but
        // empty variable.
        const qsizetype equals = entry.indexOf(u'=');
        env.insert(entry.left(equals), entry.mid(equals + 1));
    }
    return env;
}

// Creates one tool in the folder in the form the row names; Tool::missing leaves nothing.
void place(const QDir &folder, const QString &name, Tool tool)
{
    const QString path = folder.filePath(name);
    // Writes a shell script that exits 0 and gives only its owner read and write rights, adding
    // execute only when asked, so the exec bit alone decides.
    const auto writeScript = [](const QString &file, bool executable) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 0\n");
        f.close();
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            permissions |= QFile::ExeOwner;
        QVERIFY(f.setPermissions(permissions));
    };
    switch (tool) {
    case Tool::missing:
        break;
    case Tool::executable:
        writeScript(path, true);
        break;
    case Tool::notExecutable:
        writeScript(path, false);
        break;
    // The link points to an executable named name plus ".real" in the same folder, and the lookup
    // must accept it.
    case Tool::linkToExecutable:
        writeScript(folder.filePath(name + QStringLiteral(".real")), true);
        QVERIFY(QFile::link(folder.filePath(name + QStringLiteral(".real")), path));
        break;
    // The target "gone" is never created, so the link points nowhere.
    case Tool::danglingLink:
        QVERIFY(QFile::link(folder.filePath(QStringLiteral("gone")), path));
        break;
    // A folder bearing the tool's name, which must not count as a usable tool.
    case Tool::directory:
        QVERIFY(folder.mkdir(name));
        break;
    }
}

// What the simulated engine holds, without the recordings' random ids.
struct SimulatedState {
    EngineSettings settings;
    ModelState model;
    // Only the stages, in the engine's order, because each engine gives its recordings random ids.
    QList<RecordingStage> stages;
    bool isOnline;
    // The defaulted comparison checks all four fields; QCOMPARE needs it.
    bool operator==(const SimulatedState &) const = default;
};

SimulatedState stateOf(const TavrineEngine &engine)
{
    // Settings, model and online state copied as they are; the stages are appended from the
    // recordings.
    SimulatedState state{engine.settings(), engine.model(), {}, engine.isOnline()};
    for (const Recording &r : engine.recordings())
        state.stages << r.stage();
    return state;
}

SimulatedState stateOf(MockScenario scenario, const LocalDay &today)
{
    // A reference engine with zero step delay, built only to read the scenario's starting state
    // for a given day.
    MockEngine engine(scenario, today, std::chrono::milliseconds(0));
    return stateOf(engine);
}

} // namespace

// The engine kind and the launch arguments: every rule, its order and the first-occurrence
// rule; the tool lookup; the engine built for the arguments.
class TestEngineProvider : public QObject {
    Q_OBJECT

private slots:
    void kind_data();
    void kind();
    void themeGalleryAndScriptedRun_data();
    void themeGalleryAndScriptedRun();
    void scenario_data();
    void scenario();
    void toolLookup_data();
    void toolLookup();
    void simulatedEngine_data();
    void simulatedEngine();
};

void TestEngineProvider::kind_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<int>("hasFFmpeg"); // -1: looked up beside this test, where there is none
    QTest::addColumn<Kind>("kind");

    // One row per call: name, arguments, environment entries, tool state, expected kind.
    const auto row = [](const char *name, QStringList arguments, QStringList env, int tools, Kind kind) {
        QTest::newRow(name) << arguments << env << tools << kind;
    };
    // Tools.
    row("tools present", launch({}), {}, 1, Kind::live);
    // Tools reported missing and no flag make an incomplete installation.
    row("a tool missing", launch({}), {}, 0, Kind::incomplete);
    // -1 becomes nullopt, so kind() looks in this test's own folder, where there are no tools.
    row("tools looked up beside the executable: none here", launch({}), {}, -1, Kind::incomplete);
    row("program path alone", {program}, {}, 1, Kind::live);
    // The -TLOEngineKind query alone leaves the kind as the tools decide it.
    row("the query itself changes nothing", launch({"-TLOEngineKind"}), {}, 1, Kind::live);
    row("unknown arguments are ignored", launch({"--lang", "pt_BR", "--verbose"}), {}, 1, Kind::live);

    // Forced incomplete installation.
    row("incomplete: YES", launch({"-TLOIncompleteInstall", "YES"}), {}, 1, Kind::incomplete);
    // Only the exact values YES, 1 and true force incomplete; yes, TRUE and 0 below stay live.
    row("incomplete: 1", launch({"-TLOIncompleteInstall", "1"}), {}, 1, Kind::incomplete);
    row("incomplete: true", launch({"-TLOIncompleteInstall", "true"}), {}, 1, Kind::incomplete);
    row("incomplete: yes in lower case", launch({"-TLOIncompleteInstall", "yes"}), {}, 1, Kind::live);
    row("incomplete: TRUE", launch({"-TLOIncompleteInstall", "TRUE"}), {}, 1, Kind::live);
    row("incomplete: 0", launch({"-TLOIncompleteInstall", "0"}), {}, 1, Kind::live);
    // With no value after it the flag forces nothing; in the next row the kind is incomplete only
    // because the tools are missing.
    row("incomplete flag last, after the query", launch({"-TLOEngineKind", "-TLOIncompleteInstall"}), {}, 1, Kind::live);
    row("incomplete flag last, tools missing", launch({"-TLOIncompleteInstall"}), {}, 0, Kind::incomplete);
    // The joined flag=value form is not recognised at all.
    row("incomplete joined to its value", launch({"-TLOIncompleteInstall=YES"}), {}, 1, Kind::live);
    row("incomplete flag in another case", launch({"-tloincompleteinstall", "YES"}), {}, 1, Kind::live);
    // Forced incomplete wins over a scenario, whether it comes before or after it.
    row("incomplete: 1, before a scenario", launch({"-TLOIncompleteInstall", "1", "-TLOScenario", "idle"}), {}, 1,
        Kind::incomplete);
    row("incomplete: 1, after a scenario", launch({"-TLOScenario", "idle", "-TLOIncompleteInstall", "1"}), {}, 1,
        Kind::incomplete);
    // It also wins over the test host.
    row("incomplete: YES, under the test host", launch({"-TLOIncompleteInstall", "YES"}),
        {QStringLiteral("XCTestConfigurationFilePath=/tmp/x")}, 1, Kind::incomplete);

    // First occurrence counts.
    row("first incomplete flag off, a later one on",
        launch({"-TLOIncompleteInstall", "no", "-TLOIncompleteInstall", "YES"}), {}, 1, Kind::live);
    row("first incomplete flag on, a later one off",
        launch({"-TLOIncompleteInstall", "YES", "-TLOIncompleteInstall", "no"}), {}, 1, Kind::incomplete);
    // The first flag's value is the second flag's name, not an accepted value, and the later YES
    // is never read.
    row("first incomplete flag followed by the second flag",
        launch({"-TLOIncompleteInstall", "-TLOIncompleteInstall", "YES"}), {}, 1, Kind::live);

    // Scripted interface runs.
    row("scenario with a name", launch({"-TLOScenario", "idle"}), {}, 1, Kind::mock);
    // The scenario flag means mock even with no value or an unknown name.
    row("scenario without a value", launch({"-TLOScenario"}), {}, 1, Kind::mock);
    row("scenario naming no scenario", launch({"-TLOScenario", "nothing"}), {}, 1, Kind::mock);
    // A scenario needs no tools.
    row("scenario, tools missing", launch({"-TLOScenario", "idle"}), {}, 0, Kind::mock);
    row("scenario joined to its value", launch({"-TLOScenario=idle"}), {}, 1, Kind::live);
    // "-TLOScenario" as the incomplete flag's value forces nothing, yet it still counts as the
    // scenario flag, so the kind is mock.
    row("scenario flag as another flag's value", launch({"-TLOIncompleteInstall", "-TLOScenario"}), {}, 1, Kind::mock);
    row("gallery with YES", launch({"-TLOThemeGallery", "YES"}), {}, 1, Kind::mock);
    row("gallery with another value", launch({"-TLOThemeGallery", "no"}), {}, 1, Kind::mock);
    // The gallery flag gives mock whatever its value, even without one and with the tools missing.
    row("gallery without a value", launch({"-TLOThemeGallery"}), {}, 0, Kind::mock);
    row("gallery in another case", launch({"-TLOthemegallery", "YES"}), {}, 1, Kind::live);

    // Test and preview hosts.
    row("test host, empty value", launch({}), {QStringLiteral("XCTestConfigurationFilePath=")}, 1, Kind::mock);
    // The test host needs no tools; even an empty value, in the row above, counts.
    row("test host, tools missing", launch({}), {QStringLiteral("XCTestConfigurationFilePath=/a/b")}, 0, Kind::mock);
    // The preview variable counts only as exactly "1". With "0" the tools decide, and here they
    // are missing.
    row("preview host: 1", launch({}), {QStringLiteral("XCODE_RUNNING_FOR_PREVIEWS=1")}, 1, Kind::mock);
    row("preview host: true", launch({}), {QStringLiteral("XCODE_RUNNING_FOR_PREVIEWS=true")}, 1, Kind::live);
    row("preview host: empty", launch({}), {QStringLiteral("XCODE_RUNNING_FOR_PREVIEWS=")}, 1, Kind::live);
    row("preview host: 0, tools missing", launch({}), {QStringLiteral("XCODE_RUNNING_FOR_PREVIEWS=0")}, 0,
        Kind::incomplete);
    // Variable names match only in their exact case.
    row("a variable named like the test host in another case", launch({}),
        {QStringLiteral("xctestconfigurationfilepath=1")}, 1, Kind::live);
}

void TestEngineProvider::kind()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(int, hasFFmpeg);
    QFETCH(Kind, kind);

    // Maps the column to kind()'s tools argument: -1 to nullopt (look the tools up), 0 to false, 1
    // to true.
    const std::optional<bool> tools = hasFFmpeg < 0 ? std::nullopt : std::optional<bool>(hasFFmpeg == 1);
    // Qualified because QFETCH declared a local named environment that hides the helper.
    QCOMPARE(EngineProvider::kind(arguments, test::environment(environment), tools), kind);
}

void TestEngineProvider::themeGalleryAndScriptedRun_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("scriptedRun");
    QTest::addColumn<bool>("gallery");

    QTest::newRow("nothing") << launch({}) << false << false;
    QTest::newRow("gallery YES") << launch({"-TLOThemeGallery", "YES"}) << true << true;
    QTest::newRow("gallery 1") << launch({"-TLOThemeGallery", "1"}) << true << true;
    QTest::newRow("gallery true") << launch({"-TLOThemeGallery", "true"}) << true << true;
    // "True" still makes a scripted run, because the flag is present, but only YES, 1 and true
    // show the gallery.
    QTest::newRow("gallery True") << launch({"-TLOThemeGallery", "True"}) << true << false;
    QTest::newRow("gallery last") << launch({"-TLOThemeGallery"}) << true << false;
    // The first occurrence, NO, decides; the later YES is ignored.
    QTest::newRow("gallery off, then on")
        << launch({"-TLOThemeGallery", "NO", "-TLOThemeGallery", "YES"}) << true << false;
    QTest::newRow("scenario only") << launch({"-TLOScenario", "idle"}) << true << false;
    // The gallery's value is a flag name: a scripted run without the gallery.
    QTest::newRow("scenario as the gallery's value") << launch({"-TLOThemeGallery", "-TLOScenario"}) << true << false;
    // Joined forms count as neither flag.
    QTest::newRow("flags joined to values") << launch({"-TLOThemeGallery=YES", "-TLOScenario=idle"}) << false << false;
}

void TestEngineProvider::themeGalleryAndScriptedRun()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, scriptedRun);
    QFETCH(bool, gallery);

    QCOMPARE(EngineProvider::isUITestRun(arguments), scriptedRun);
    QCOMPARE(EngineProvider::showsThemeGallery(arguments), gallery);
}

void TestEngineProvider::scenario_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("scenario"); // empty: none

    QTest::newRow("none") << launch({}) << QString();
    QTest::newRow("idle") << launch({"-TLOScenario", "idle"}) << QStringLiteral("idle");
    QTest::newRow("last case") << launch({"-TLOScenario", "history"}) << QStringLiteral("history");
    QTest::newRow("flag last") << launch({"-TLOScenario"}) << QString();
    QTest::newRow("unknown name") << launch({"-TLOScenario", "nothing"}) << QString();
    // Names match exactly: no case folding and no trimming of blanks.
    QTest::newRow("name in another case") << launch({"-TLOScenario", "Idle"}) << QString();
    QTest::newRow("name with a blank") << launch({"-TLOScenario", "idle "}) << QString();
    QTest::newRow("first occurrence counts")
        << launch({"-TLOScenario", "idle", "-TLOScenario", "sent"}) << QStringLiteral("idle");
    // The first occurrence decides even when it names nothing; the later valid name is ignored.
    QTest::newRow("first occurrence names nothing")
        << launch({"-TLOScenario", "nothing", "-TLOScenario", "sent"}) << QString();
}

void TestEngineProvider::scenario()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, scenario);

    const std::optional<MockScenario> found = EngineProvider::scenario(arguments);
    // Compared by name, with an empty string standing for no scenario.
    QCOMPARE(found ? found->name() : QString(), scenario);
}

void TestEngineProvider::toolLookup_data()
{
    QTest::addColumn<Tool>("ffmpeg");
    QTest::addColumn<Tool>("ffprobe");
    QTest::addColumn<bool>("found");

    QTest::newRow("both executables") << Tool::executable << Tool::executable << true;
    QTest::newRow("both links to executables") << Tool::linkToExecutable << Tool::linkToExecutable << true;
    QTest::newRow("ffmpeg missing") << Tool::missing << Tool::executable << false;
    QTest::newRow("ffprobe missing") << Tool::executable << Tool::missing << false;
    QTest::newRow("ffmpeg not executable") << Tool::notExecutable << Tool::executable << false;
    QTest::newRow("ffprobe a dangling link") << Tool::executable << Tool::danglingLink << false;
    QTest::newRow("ffmpeg a folder") << Tool::directory << Tool::executable << false;
}

void TestEngineProvider::toolLookup()
{
    QFETCH(Tool, ffmpeg);
    QFETCH(Tool, ffprobe);
    QFETCH(bool, found);

    // A fresh folder for each row, so tools placed by one row never appear in the next.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir folder(dir.path());
    place(folder, QStringLiteral("ffmpeg"), ffmpeg);
    place(folder, QStringLiteral("ffprobe"), ffprobe);

    // Returns a value only when both tools are usable in the given folder.
    const std::optional<EngineProvider::ToolURLs> tools = EngineProvider::ffmpegURLs(dir.path());
    QCOMPARE(tools.has_value(), found);
    if (found) {
        // The locations beside the executable, links not resolved.
        QCOMPARE(tools->ffmpeg, QUrl::fromLocalFile(folder.filePath(QStringLiteral("ffmpeg"))));
        QCOMPARE(tools->ffprobe, QUrl::fromLocalFile(folder.filePath(QStringLiteral("ffprobe"))));
    }
}

void TestEngineProvider::simulatedEngine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("underTestHost");
    QTest::addColumn<QString>("scenario");

    QTest::newRow("scenario idle") << launch({"-TLOScenario", "idle"}) << false << QStringLiteral("idle");
    QTest::newRow("scenario without a value") << launch({"-TLOScenario"}) << false << QStringLiteral("welcome");
    QTest::newRow("unknown scenario") << launch({"-TLOScenario", "nothing"}) << false << QStringLiteral("welcome");
    QTest::newRow("forced incomplete with scenario idle")
        << launch({"-TLOIncompleteInstall", "1", "-TLOScenario", "idle"}) << false << QStringLiteral("idle");
    QTest::newRow("gallery with another value")
        << launch({"-TLOThemeGallery", "no"}) << false << QStringLiteral("welcome");
    QTest::newRow("test host, no arguments") << launch({}) << true << QStringLiteral("welcome");
    // No tools beside this test: an incomplete installation, which runs the simulated engine.
    QTest::newRow("tools missing, no arguments") << launch({}) << false << QStringLiteral("welcome");
    QTest::newRow("tools missing, scenario sent") << launch({"-TLOScenario", "sent"}) << false << QStringLiteral("sent");
}

void TestEngineProvider::simulatedEngine()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, underTestHost);
    QFETCH(QString, scenario);

    // The value and whether it was set are kept apart, because set-but-empty and unset are
    // different states.
    const QByteArray saved = qgetenv("XCTestConfigurationFilePath");
    const bool wasSet = qEnvironmentVariableIsSet("XCTestConfigurationFilePath");
    // Set to empty rather than to a path, which the kind rows show is enough to count as the test
    // host.
    if (underTestHost)
        qputenv("XCTestConfigurationFilePath", "");
    else
        qunsetenv("XCTestConfigurationFilePath");
    // The guard restores the variable on every exit, including an early return from a failed
    // QVERIFY.
    const auto restore = qScopeGuard([&] {
        if (wasSet)
            qputenv("XCTestConfigurationFilePath", saved);
        else
            qunsetenv("XCTestConfigurationFilePath");
    });

    // Read on both sides of the making: at midnight the two readings differ, and either is right.
    const LocalDay before = LocalDay::fromDate(QDateTime::currentDateTime());
    // Builds from the arguments and the current environment, with the tools looked up beside this
    // test, where there are none.
    std::unique_ptr<TavrineEngine> engine = EngineProvider::makeEngine(arguments);
    const LocalDay after = LocalDay::fromDate(QDateTime::currentDateTime());
    QVERIFY(engine);

    auto *simulated = qobject_cast<MockEngine *>(engine.get());
    QVERIFY(simulated);
    // A simulated engine is never live, whatever made the provider choose it.
    QVERIFY(!EngineProvider::isLive(*engine));
    // makeEngine paces the simulation at 250 ms per step, unlike the zero-delay reference in
    // stateOf.
    QCOMPARE(simulated->stepDelay(), std::chrono::milliseconds(250));
    const LocalDay today = simulated->today();
    QVERIFY2(today == before || today == after, qPrintable(today.iso()));
    // Each row names a known scenario; rows with none or an unknown one expect welcome.
    QCOMPARE(stateOf(*engine), stateOf(*MockScenario::fromName(scenario), today));

    // Stopping a simulated engine changes nothing.
    EngineProvider::stop(*engine);
    // The state is compared with the same reference again after the stop.
    QCOMPARE(stateOf(*engine), stateOf(*MockScenario::fromName(scenario), today));
}

} // namespace tavrine::test

// No windows are needed, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(tavrine::test::TestEngineProvider)
#include "tst_engineprovider.moc"
