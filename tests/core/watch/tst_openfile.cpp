/*
 * Checks OpenFileCheck::isOpen, which answers true, false or unknown for a path, against real
 * holders of the file. The holders are a shell child that keeps a descriptor open and, for the
 * lease cases, this root process itself. For the lease cases the check must run as a user who
 * cannot see this process, so main doubles as a helper. Given `--is-open <path>` it prints the
 * answer and exits. A dropped copy of the program is started in that mode and its output is
 * compared as text.
 */
#include "Engine/OpenFileCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include <grp.h>
#include <unistd.h>

using namespace tavrine;

namespace {

// User and group id the helper copy switches to before it runs the check.
constexpr uid_t kNobody = 65534;
// Exit code the child modifier uses when it cannot drop privileges; the parent turns it into a
// skip rather than a failure.
constexpr int kCouldNotDrop = 77;
const char *const kAskArgument = "--is-open";

// Turns the three-way answer into words, so QCOMPARE failures read "unknown" instead of an empty
// optional, and so the helper's stdout can be compared with the table's expected text.
QString answerText(std::optional<bool> answer)
{
    return !answer ? QStringLiteral("unknown") : *answer ? QStringLiteral("true") : QStringLiteral("false");
}

// A child process that opens the file (">>" to write, "<" to read) and holds it until its input
// ends.
class Holder {
public:
    bool start(const QString &path, const QString &redirection)
    {
        // The path goes in as "$1" (argv after "sh", which becomes $0), so blanks and accents need
        // no quoting. `exec 3…` leaves descriptor 3 open on the file for the life of the shell,
        // while `read` blocks on stdin.
        m_process.start(QStringLiteral("/bin/sh"),
                        {QStringLiteral("-c"), QStringLiteral("exec 3%1\"$1\"; echo ready; read line").arg(redirection),
                         QStringLiteral("sh"), path});
        // Returns true only after "ready" arrived, which proves descriptor 3 is already open
        // before the test calls isOpen.
        return m_process.waitForStarted() && m_process.waitForReadyRead(5000) &&
               m_process.readAllStandardOutput().contains("ready");
    }
    ~Holder()
    {
        // Closing stdin ends the shell's `read`, so it exits and releases the file; it is killed
        // if it has not exited after 5 s.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
        }
    }

private:
    QProcess m_process;
};

bool writeFile(const QString &path)
{
    QFile file(path);
    // "recording" is 9 bytes, so a short write counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write("recording") == 9;
}

} // namespace

class OpenFileTest : public QObject {
    Q_OBJECT

private slots:
    void holders_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<bool>("open");
        QTest::newRow("no holder") << QString() << false;
        QTest::newRow("writer") << QStringLiteral(">>") << true;
        QTest::newRow("reader") << QStringLiteral("<") << true;
        // The holder opens the file before the rename; isOpen is then asked about the new name and
        // must still find the open descriptor.
        QTest::newRow("writer, file renamed since it was opened") << QStringLiteral("rename") << true;
    }

    void holders()
    {
        QFETCH(QString, holder);
        QFETCH(bool, open);
        QTemporaryDir dir;
        QString path = QDir(dir.path()).filePath(QStringLiteral("Gravação 1.mp4"));
        QVERIFY(writeFile(path));
        Holder process;
        if (holder == u"rename") {
            QVERIFY(process.start(path, QStringLiteral(">>")));
            const QString renamed = QDir(dir.path()).filePath(QStringLiteral("renamed.mp4"));
            QVERIFY(QFile::rename(path, renamed));
            path = renamed;
        } else if (!holder.isEmpty()) {
            QVERIFY(process.start(path, holder));
        }
        QCOMPARE(answerText(OpenFileCheck::isOpen(path)), answerText(open));
    }

    void missingFileCannotBeTold()
    {
        QTemporaryDir dir;
        QCOMPARE(OpenFileCheck::isOpen(QDir(dir.path()).filePath(QStringLiteral("gone.mp4"))), std::nullopt);
    }

    // An unprivileged caller cannot read other users' processes, so for a holder it cannot see
    // the read lease decides. Reached here through a copy of this program that has dropped to
    // the user nobody, with this (root) process as the unseen holder.
    void leaseDecidesForUnreadableProcesses_data()
    {
        QTest::addColumn<bool>("ownedByCaller");
        QTest::addColumn<bool>("heldForWriting");
        QTest::addColumn<QString>("answer");
        QTest::newRow("unseen writer") << true << true << "true";
        QTest::newRow("no holder") << true << false << "false";
        QTest::newRow("another user's file: the lease is refused") << false << false << "unknown";
    }

    void leaseDecidesForUnreadableProcesses()
    {
        QFETCH(bool, ownedByCaller);
        QFETCH(bool, heldForWriting);
        QFETCH(QString, answer);
        // Only root can switch the child to another uid.
        if (::geteuid() != 0)
            QSKIP("needs root to run the check as another user; as an ordinary user the processes of "
                  "other users hide a holder, so only a root holder would reach the lease branch");
        QTemporaryDir dir;
        // Opens the temporary folder to group and others so the dropped child can reach the file
        // inside it.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup |
                                                      QFile::ExeGroup));
        const QString path = QDir(dir.path()).filePath(QStringLiteral("talk.mp4"));
        QVERIFY(writeFile(path));
        if (ownedByCaller)
            QCOMPARE(::chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);
        QFile writer(path);
        // This root process becomes the holder the child cannot see in its process listing.
        if (heldForWriting)
            QVERIFY(writer.open(QIODevice::Append));

        QProcess ask;
        // Runs in the child before exec. Groups, gid and uid are dropped in that order, because
        // after setuid the process may no longer change its groups.
        ask.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(kCouldNotDrop);
        });
        ask.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kAskArgument), path});
        QVERIFY(ask.waitForFinished(30000));
        if (ask.exitCode() == kCouldNotDrop)
            QSKIP("could not drop to the user nobody");
        QCOMPARE(ask.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(ask.readAllStandardOutput()).trimmed(), answer);
    }
};

int main(int argc, char **argv)
{
    // Helper mode runs before QCoreApplication or any test: it prints one answer and returns 0, so
    // a nonzero exit always means something else went wrong.
    if (argc == 3 && qstrcmp(argv[1], kAskArgument) == 0) {
        std::printf("%s\n", qPrintable(answerText(OpenFileCheck::isOpen(QString::fromLocal8Bit(argv[2])))));
        return 0;
    }
    QCoreApplication app(argc, argv);
    OpenFileTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_openfile.moc"
