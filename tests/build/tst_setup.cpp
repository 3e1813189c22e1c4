#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// scripts/setup runs on people's own desktops: it may install the machine's own packages, but
// never add a package source or pin (a foreign suite upgrades the system's C library), and it
// removes the source and pin that an earlier version of it left behind. It runs here against a
// copy of the apt configuration laid over /etc/apt in a private mount namespace, so what it
// would change is seen in the copy and the machine's own configuration is never touched.
// In that namespace the system's folders (/usr, /etc, /var, /opt) and the source tree are
// read-only: the run can install nothing, neither a package nor another whisper.cpp or fonts
// under the tree that the build and the running tests use. On a machine with everything
// installed (the suite runs after setup) it has nothing to install; had it anything, it would
// fail, and so would this test, with setup's output saying what it wanted.
class SetupTest : public QObject {
    Q_OBJECT

private slots:
    void leavesPackageSourcesAlone();
};

namespace {

// Every file below `root`, by relative path, with a digest of its content (links by target).
QMap<QString, QByteArray> snapshot(const QString &root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        QByteArray digest;
        if (info.isSymLink()) {
            digest = "link:" + info.symLinkTarget().toUtf8();
        } else {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                digest = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
        }
        files.insert(path.mid(root.size()), digest);
    }
    return files;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

void SetupTest::leavesPackageSourcesAlone()
{
    if (geteuid() != 0)
        QSKIP("laying a copy over /etc/apt needs root (CI runs as root)");
    if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
        QSKIP("unshare is not installed");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString apt = dir.filePath(QStringLiteral("apt"));
    QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), QStringLiteral("/etc/apt"), apt}), 0);
    const QMap<QString, QByteArray> before = snapshot(apt);

    // What the earlier setup left: a source for the testing suite and a pin for it.
    const QString oldSource = apt + QStringLiteral("/sources.list.d/tavrine-testing.sources");
    const QString oldPin = apt + QStringLiteral("/preferences.d/tavrine-testing.pref");
    QDir().mkpath(apt + QStringLiteral("/sources.list.d"));
    QDir().mkpath(apt + QStringLiteral("/preferences.d"));
    QVERIFY(writeFile(oldSource, "Types: deb\nURIs: http://deb.debian.org/debian\nSuites: forky\n"
                                 "Components: main\n"));
    QVERIFY(writeFile(oldPin, "Package: *\nPin: release n=forky\nPin-Priority: 100\n"));

    QProcess setup;
    setup.setProcessChannelMode(QProcess::MergedChannels);
    // Each folder is bound onto itself (with what is mounted below it) and that binding made
    // read-only; the copy then goes over /etc/apt. Setup runs only once the package database
    // is seen to be read-only.
    const QString sandbox = QStringLiteral(
        "set -e\n"
        "for d in /usr /etc /var /opt \"$3\"; do\n"
        "    [ -d \"$d\" ] || continue\n"
        "    mount --rbind \"$d\" \"$d\"\n"
        "    mount -o remount,bind,ro \"$d\"\n"
        "done\n"
        "mount --bind \"$1\" /etc/apt\n"
        "if [ -w /var/lib/dpkg ] || [ -w /usr ] || [ -w \"$3\" ]; then\n"
        "    echo 'the system folders are still writable' >&2\n"
        "    exit 3\n"
        "fi\n"
        "exec \"$2\"\n");
    setup.start(QStringLiteral("unshare"),
                {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                 QStringLiteral("sh"), QStringLiteral("-c"), sandbox, QStringLiteral("sh"), apt,
                 QStringLiteral(TAVRINE_SOURCE_DIR "/scripts/setup"), QStringLiteral(TAVRINE_SOURCE_DIR)});
    QVERIFY2(setup.waitForFinished(15 * 60 * 1000), qPrintable(setup.errorString()));
    const QByteArray output = setup.readAll();
    QVERIFY2(setup.exitStatus() == QProcess::NormalExit && setup.exitCode() == 0, output.constData());

    QVERIFY2(!QFile::exists(oldSource), output.constData());
    QVERIFY2(!QFile::exists(oldPin), output.constData());
    const QMap<QString, QByteArray> after = snapshot(apt);
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        QVERIFY2(before.contains(it.key()), qPrintable(QStringLiteral("setup added /etc/apt%1").arg(it.key())));
        QVERIFY2(before.value(it.key()) == it.value(),
                 qPrintable(QStringLiteral("setup changed /etc/apt%1").arg(it.key())));
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY2(after.contains(it.key()), qPrintable(QStringLiteral("setup removed /etc/apt%1").arg(it.key())));
}

QTEST_GUILESS_MAIN(SetupTest)
#include "tst_setup.moc"
