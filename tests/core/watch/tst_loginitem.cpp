#include "Engine/LoginItem.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <TavrineBuildInfo.h>

using namespace tavrine;
using namespace tavrine::test;

namespace {

const QString kExecutable = QStringLiteral("/opt/Tavrine Lo/bin/100% tavrine-lo");

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class LoginItemTest : public QObject {
    Q_OBJECT

private slots:
    // (The expected texts are ordinary literals: the meta-object compiler misreads raw strings
    // that hold quotes.)
    // Arguments as the Exec key must hold them: quoted where a reserved character appears, with
    // ", `, $ and \ escaped inside the quotes, "%" doubled, and the whole escaped as a string
    // value (so a literal backslash ends up as four).
    void execQuoting_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain path") << QStringList{"/usr/bin/tavrine-lo"} << "/usr/bin/tavrine-lo";
        QTest::newRow("blanks") << QStringList{"/opt/Tavrine Lo/tavrine-lo"} << "\"/opt/Tavrine Lo/tavrine-lo\"";
        QTest::newRow("percent alone") << QStringList{"/opt/100%/tl"} << "/opt/100%%/tl";
        QTest::newRow("blanks and percent")
            << QStringList{"/home/ana/Meus Apps/50% off/tl"} << "\"/home/ana/Meus Apps/50%% off/tl\"";
        QTest::newRow("quote, dollar, backtick, backslash")
            << QStringList{"/x/a\"b$c`d\\e"} << "\"/x/a\\\\\"b\\\\$c\\\\`d\\\\\\\\e\"";
        QTest::newRow("single quote and tilde") << QStringList{"/home/o'neil/~x"} << "\"/home/o'neil/~x\"";
        QTest::newRow("accents need no quotes") << QStringList{"/home/joão/tl"} << "/home/joão/tl";
        QTest::newRow("several arguments, one empty")
            << QStringList{"/usr/bin/tl", "", "--a b"} << "/usr/bin/tl \"\" \"--a b\"";
    }

    void execQuoting()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, exec);
        QCOMPARE(MainAppLoginItem::execValue(arguments), exec);
    }

    void enableAgainDisable()
    {
        TempHome home;
        MainAppLoginItem item(kExecutable);
        const QString entry = item.entryPath();
        QCOMPARE(entry, home.configHome() + QStringLiteral("/autostart/") + QLatin1String(build::applicationId) +
                            QStringLiteral(".desktop"));
        QVERIFY(!item.isEnabled());

        QVERIFY(item.setEnabled(true).ok()); // the autostart folder is made on the way
        QVERIFY(item.isEnabled());
        const QByteArray written = readAll(entry);
        QVERIFY(written.startsWith("[Desktop Entry]\n"));
        QVERIFY(written.contains("\nType=Application\n"));
        QVERIFY(written.contains("\nExec=\"/opt/Tavrine Lo/bin/100%% tavrine-lo\"\n"));
        QVERIFY(!written.contains("Hidden"));
        QCOMPARE(QDir(QFileInfo(entry).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(entry).fileName()}); // nothing half-written left beside it

        // Already enabled: the entry is left alone (a note added to it survives).
        QVERIFY(writeAll(entry, written + "# note\n"));
        QVERIFY(item.setEnabled(true).ok());
        QCOMPARE(readAll(entry), written + "# note\n");

        QVERIFY(item.setEnabled(false).ok());
        QVERIFY(!QFileInfo::exists(entry));
        QVERIFY(!item.isEnabled());
        QVERIFY(item.setEnabled(false).ok()); // not enabled: nothing to do
        QVERIFY(!QFileInfo::exists(entry));
    }

    // A user (or the desktop's session settings) switches an entry off with Hidden=true: that is
    // disabled, disabling keeps the user's file, enabling puts ours in its place.
    void hiddenEntryCountsAsDisabled()
    {
        TempHome home;
        MainAppLoginItem item(kExecutable);
        const QByteArray hidden = "[Desktop Entry]\nType=Application\nName=Tavrine Lo\n"
                                  "Exec=\"/opt/Tavrine Lo/bin/100%% tavrine-lo\"\nHidden = true\n";
        QVERIFY(writeAll(item.entryPath(), hidden));
        QVERIFY(!item.isEnabled());

        QVERIFY(item.setEnabled(false).ok());
        QCOMPARE(readAll(item.entryPath()), hidden);

        QVERIFY(item.setEnabled(true).ok());
        QVERIFY(item.isEnabled());
        QVERIFY(!readAll(item.entryPath()).contains("Hidden"));
    }

    // An entry left by an earlier location of the program would start something else: enabling
    // rewrites it, disabling removes it.
    void entryForAnotherExecutable()
    {
        TempHome home;
        MainAppLoginItem item(kExecutable);
        const QByteArray old = "[Desktop Entry]\nType=Application\nName=Tavrine Lo\nExec=/old/place/tavrine-lo\n";
        QVERIFY(writeAll(item.entryPath(), old));
        QVERIFY(!item.isEnabled());
        QVERIFY(item.setEnabled(true).ok());
        QVERIFY(item.isEnabled());

        QVERIFY(writeAll(item.entryPath(), old));
        QVERIFY(item.setEnabled(false).ok());
        QVERIFY(!QFileInfo::exists(item.entryPath()));
    }

    void failureIsReported()
    {
        TempHome home;
        MainAppLoginItem item(kExecutable);
        const QString folder = QFileInfo(item.entryPath()).absolutePath();
        QVERIFY(writeAll(folder, "a file where the autostart folder belongs"));
        const Result<void, QString> result = item.setEnabled(true);
        QVERIFY(!result.ok());
        QVERIFY2(result.error().contains(folder), qPrintable(result.error()));
        QVERIFY(!item.isEnabled());
    }
};

QTEST_GUILESS_MAIN(LoginItemTest)
#include "tst_loginitem.moc"
