/*
 * Checks RecordingStore's loadState and saveState against state.json in a temporary root. Loading
 * takes all or nothing: a missing file, bad JSON, a missing required member or a member of the
 * wrong type gives the whole fresh-installation state, and the file is never touched. Saving
 * leaves absent optional members out instead of writing null, escapes slashes, writes keys in
 * alphabetical order and spreads the output over several lines. A saved state reads back equal.
 */
#include "Store/RecordingStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrine;

// Lets PersistedState be a QTest data column in loading_data().
Q_DECLARE_METATYPE(PersistedState)

namespace {

// What a fresh installation starts with, spelled out rather than taken from the type.
PersistedState freshInstallation()
{
    PersistedState state;
    state.settings.recordingsFolder.reset();
    state.settings.launchAtLogin = true;
    state.settings.serverURL = QUrl(QStringLiteral("https://tavrine.invalid/webhook/tavrine-lo-app"));
    state.watchStartedAt.reset();
    return state;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class StateTest : public QObject {
    Q_OBJECT
private slots:
    void loading_data();
    void loading();
    void savingLeavesAbsentMembersOut();
    void savedStateReadsBack();
};

void StateTest::loading_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no state.json
    QTest::addColumn<PersistedState>("expected");

    const PersistedState fresh = freshInstallation();
    PersistedState localServer = fresh;
    localServer.settings.launchAtLogin = false;
    localServer.settings.serverURL = QUrl("http://localhost:8080/hook");
    // The folder holds a non-ASCII name; row 150 gives it percent-encoded as "V%C3%ADdeos", and it
    // must decode to this path.
    PersistedState full;
    full.settings = {QUrl::fromLocalFile(QString::fromUtf8("/home/u/Vídeos")), false, QUrl("https://example.org/a")};
    full.watchStartedAt = QDateTime(QDate(2025, 3, 9), QTime(12, 0), Qt::UTC);

    QTest::newRow("no file") << QByteArray() << fresh;
    // launchAtLogin and serverURL are all that is needed; the folder and the start time stay
    // absent, and escaped slashes in the input are accepted.
    QTest::newRow("only the required settings")
        << QByteArray(R"({"settings":{"launchAtLogin":false,"serverURL":"http:\/\/localhost:8080\/hook"}})")
        << localServer;
    // An explicit null counts the same as an absent member.
    QTest::newRow("folder and start null")
        << QByteArray(
               R"({"settings":{"launchAtLogin":false,"recordingsFolder":null,"serverURL":"http://localhost:8080/hook"},"watchStartedAt":null})")
        << localServer;
    // An unknown top-level member such as "note" is ignored, and a UTC time with a trailing Z
    // reads as the instant given.
    QTest::newRow("everything, and an unknown member")
        << QByteArray(
               R"({"note":1,"settings":{"launchAtLogin":false,"recordingsFolder":"file:\/\/\/home\/u\/V%C3%ADdeos","serverURL":"https://example.org/a"},"watchStartedAt":"2025-03-09T12:00:00Z"})")
        << full;
    // One missing required member throws away the whole file: this row has a valid serverURL, yet
    // it expects the fresh default URL and launchAtLogin true.
    QTest::newRow("launchAtLogin missing")
        << QByteArray(R"({"settings":{"serverURL":"https://example.org/a"}})") << fresh;
    QTest::newRow("serverURL missing") << QByteArray(R"({"settings":{"launchAtLogin":false}})") << fresh;
    // The valid watchStartedAt is dropped too, because settings is missing.
    QTest::newRow("settings missing") << QByteArray(R"({"watchStartedAt":"2025-03-09T12:00:00Z"})") << fresh;
    QTest::newRow("settings not an object") << QByteArray(R"({"settings":[]})") << fresh;
    // A start time that does not parse also drops the otherwise valid settings.
    QTest::newRow("start not a date")
        << QByteArray(
               R"({"settings":{"launchAtLogin":false,"serverURL":"https://example.org/a"},"watchStartedAt":"ontem"})")
        << fresh;
    // A top-level array, text that is not JSON and a zero-length file all give the fresh state.
    QTest::newRow("an array") << QByteArray("[]") << fresh;
    QTest::newRow("not JSON") << QByteArray("abc") << fresh;
    QTest::newRow("empty file") << QByteArray("") << fresh;
}

void StateTest::loading()
{
    QFETCH(QByteArray, content);
    QFETCH(PersistedState, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("state.json");
    // A null array means no file at all, while row 165's empty array writes a file of zero bytes.
    if (!content.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // state.json is looked up under the store's root, matching AppPaths::stateFile().
    const RecordingStore store{AppPaths(dir.path())};
    QCOMPARE(store.loadState(), expected);
    // Whatever it read, loading leaves the file as it was.
    QCOMPARE(readAll(path), content.isNull() ? QByteArray() : content);
    // Loading must not create state.json when it was absent.
    QCOMPARE(QFile::exists(path), !content.isNull());
}

void StateTest::savingLeavesAbsentMembersOut()
{
    QTemporaryDir dir;
    RecordingStore store{AppPaths(dir.path())};
    // freshInstallation() has no folder and no start time, so neither key may appear, not even as
    // null.
    QVERIFY(store.saveState(freshInstallation()).ok());
    const QByteArray bytes = readAll(dir.filePath("state.json"));
    QVERIFY2(!bytes.contains("recordingsFolder") && !bytes.contains("watchStartedAt") && !bytes.contains("null"),
             bytes.constData());
    // Slashes in the written URL are escaped as "\/".
    QVERIFY2(bytes.contains(R"("https:\/\/tavrine.invalid\/webhook\/tavrine-lo-app")"), bytes.constData());
    QVERIFY(bytes.indexOf("launchAtLogin") < bytes.indexOf("serverURL"));
    // At least four line breaks, which single-line JSON would not have.
    QVERIFY2(bytes.count('\n') >= 4, "pretty-printed, one member per line");
}

void StateTest::savedStateReadsBack()
{
    QTemporaryDir dir;
    RecordingStore store{AppPaths(dir.path())};
    PersistedState state;
    // A folder name with blanks and non-ASCII letters and a URL with a query must both come back
    // equal after loading.
    state.settings = {QUrl::fromLocalFile("/home/u/Gravações com espaço"), false, QUrl("http://127.0.0.1:9/x?y=1")};
    state.watchStartedAt = QDateTime(QDate(2025, 3, 9), QTime(17, 5, 9), Qt::UTC);
    QVERIFY(store.saveState(state).ok());
    QCOMPARE(store.loadState(), state);
    const QByteArray bytes = readAll(dir.filePath("state.json"));
    // These checks show keys written alphabetically: launchAtLogin, recordingsFolder, serverURL,
    // and then settings before watchStartedAt.
    QVERIFY(bytes.indexOf("\"launchAtLogin\"") < bytes.indexOf("\"recordingsFolder\""));
    QVERIFY(bytes.indexOf("\"recordingsFolder\"") < bytes.indexOf("\"serverURL\""));
    QVERIFY(bytes.indexOf("\"settings\"") < bytes.indexOf("\"watchStartedAt\""));
    // The time is written in UTC with a Z and whole seconds only.
    QVERIFY(bytes.contains("\"2025-03-09T17:05:09Z\""));
}

QTEST_GUILESS_MAIN(StateTest)
#include "tst_state.moc"
