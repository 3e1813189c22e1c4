#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace tavrine::test {

namespace {

const QString applicationId = QStringLiteral(TAVRINE_APPLICATION_ID);

// The keys of the entry's [Desktop Entry] group, as written.
QMap<QString, QString> desktopEntry(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QMap<QString, QString> keys;
    bool inGroup = false;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(u'['))
            inGroup = line == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.contains(u'='))
            keys.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    }
    return keys;
}

// The one argument of an Exec value: the value's own escapes undone, then the quoting.
QString execProgram(const QString &value)
{
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size())
            ++i;
        unescaped += value[i];
    }
    if (!unescaped.startsWith(u'"') || !unescaped.endsWith(u'"'))
        return unescaped;
    QString program;
    for (qsizetype i = 1; i + 1 < unescaped.size(); ++i) {
        if (unescaped[i] == u'\\' && i + 2 < unescaped.size())
            ++i;
        program += unescaped[i];
    }
    return program.replace(QLatin1String("%%"), QLatin1String("%"));
}

} // namespace

// `cmake --install` of the build tree puts the desktop entry, named after the application id,
// and the application's icon where the desktop looks for them.
class TestDesktopEntry : public QObject {
    Q_OBJECT

private slots:
    void installs_data();
    void installs();
};

void TestDesktopEntry::installs_data()
{
    QTest::addColumn<QString>("prefix");  // under the temporary folder, or absolute
    QTest::addColumn<QString>("destdir"); // staging folder under the temporary folder, or none

    QTest::newRow("prefix") << QStringLiteral("prefix") << QString();
    QTest::newRow("prefix with a space and quotes") << QStringLiteral("Meus \"apps\" $HOME") << QString();
    // A package build: staged under DESTDIR, the entry names the final place.
    QTest::newRow("staged") << QStringLiteral("/opt/tavrine-lo") << QStringLiteral("stage");
}

void TestDesktopEntry::installs()
{
    QFETCH(QString, prefix);
    QFETCH(QString, destdir);

    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    QVERIFY2(!validator.isEmpty(), "desktop-file-validate is missing (Debian package desktop-file-utils)");
    const QString buildDir = qEnvironmentVariable("TAVRINE_BUILD_DIR");
    QVERIFY(QFileInfo(buildDir).isDir());

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString finalPrefix = QDir::isAbsolutePath(prefix) ? prefix : QDir(temp.path()).filePath(prefix);
    const QString staging = destdir.isEmpty() ? QString() : QDir(temp.path()).filePath(destdir);
    const QString root = staging + finalPrefix; // where the files land

    QProcess install;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!staging.isEmpty())
        env.insert(QStringLiteral("DESTDIR"), staging);
    else
        env.remove(QStringLiteral("DESTDIR"));
    install.setProcessEnvironment(env);
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(TAVRINE_CMAKE),
                  {QStringLiteral("--install"), buildDir, QStringLiteral("--prefix"), finalPrefix});
    QVERIFY(install.waitForFinished(60000));
    const QByteArray log = install.readAll();
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0, log.constData());

    // The entry: valid, named after the application id, starting the installed executable.
    const QString entryPath = root + QStringLiteral("/share/applications/") + applicationId + QStringLiteral(".desktop");
    QVERIFY2(QFileInfo::exists(entryPath), log.constData());
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(validator, {entryPath});
    QVERIFY(validate.waitForFinished(30000));
    const QByteArray complaints = validate.readAll();
    QVERIFY2(validate.exitCode() == 0 && complaints.isEmpty(), complaints.constData());

    const QMap<QString, QString> entry = desktopEntry(entryPath);
    QCOMPARE(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
    QCOMPARE(entry.value(QStringLiteral("Name")), QStringLiteral("Tavrine Lo"));
    QCOMPARE(entry.value(QStringLiteral("Icon")), applicationId);
    QVERIFY(!entry.value(QStringLiteral("Categories")).isEmpty());
    // Qt names the X11 window class after the application name.
    QCOMPARE(entry.value(QStringLiteral("StartupWMClass")), QStringLiteral("Tavrine Lo"));
    const QString program = execProgram(entry.value(QStringLiteral("Exec")));
    QCOMPARE(program, finalPrefix + QStringLiteral("/libexec/tavrine-lo/TavrineLo"));
    const QFileInfo executable(staging + program);
    QVERIFY2(executable.isFile() && executable.isExecutable(), qPrintable(executable.filePath()));

    // The icon, in the hicolor theme under the same name, the very picture the windows show.
    QFile icon(root + QStringLiteral("/share/icons/hicolor/scalable/apps/") + applicationId + QStringLiteral(".svg"));
    QVERIFY(icon.open(QIODevice::ReadOnly));
    const QByteArray iconBytes = icon.readAll();
    QFile source(QStringLiteral(TAVRINE_DESKTOP_SOURCE "/") + applicationId + QStringLiteral(".svg"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QCOMPARE(iconBytes, source.readAll());
    QFile resource(QStringLiteral(":/tavrine/") + applicationId + QStringLiteral(".svg"));
    QVERIFY(resource.open(QIODevice::ReadOnly));
    QCOMPARE(iconBytes, resource.readAll());
    const QImage drawn = QIcon(icon.fileName()).pixmap(QSize(48, 48)).toImage();
    QVERIFY(!drawn.isNull());
    QVERIFY(drawn.pixelColor(24, 24).alpha() > 0);
}

} // namespace tavrine::test

QTEST_MAIN(tavrine::test::TestDesktopEntry)
#include "tst_desktopentry.moc"
