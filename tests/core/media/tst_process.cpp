#include "Media/ProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <future>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

using namespace tavrine;
using namespace std::chrono_literals;

namespace {

const QString kShell = QStringLiteral("/bin/sh");

Result<ProcessResult, ProcessError> shell(const QString &script, const CancelToken &cancel = {})
{
    return ProcessRunner::run(kShell, {QStringLiteral("-c"), script}, cancel);
}

// Processes of a process group that have not ended and are not ending. An orphaned grandchild
// stays a zombie until whoever adopted it reaps it; it counts as ended. One that has taken its
// fatal signal has closed its descriptors (so a run reading its output saw the end of it) some
// moments before it turns into a zombie; on a loaded machine those moments can be long, and
// its exiting flag says it is past returning.
int livingMembers(pid_t group)
{
    int living = 0;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        entry.toInt(&numeric);
        if (!numeric)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (command) state ppid pgrp session tty_nr tpgid flags ...": the command may hold
        // blanks and parentheses.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        constexpr unsigned long long exiting = 0x4; // PF_EXITING
        if (fields.size() > 6 && fields[2].toInt() == group && fields[0] != "Z" &&
            !(fields[6].toULongLong() & exiting))
            ++living;
    }
    return living;
}

enum class CallerSignals { untouched, threadBlocksTerm, processIgnoresTerm };

} // namespace

class ProcessRunnerTest : public QObject {
    Q_OBJECT

private slots:
    void statusAndOutput_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::newRow("exit 3 with x on stderr")
            << QStringLiteral("printf x >&2; exit 3") << 3 << QByteArray() << QByteArray("x");
        QTest::newRow("success") << QStringLiteral("printf 'a\\nb'; printf 'c' >&2") << 0 << QByteArray("a\nb")
                                 << QByteArray("c");
        // A child ended by a signal must never look like a success.
        QTest::newRow("killed by SIGKILL") << QStringLiteral("printf partial; kill -KILL $$") << 128 + SIGKILL
                                           << QByteArray("partial") << QByteArray();
        QTest::newRow("killed by SIGSEGV")
            << QStringLiteral("kill -SEGV $$") << 128 + SIGSEGV << QByteArray() << QByteArray();
    }

    void statusAndOutput()
    {
        QFETCH(QString, script);
        QFETCH(int, status);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        const auto result = shell(script);
        QVERIFY(result.ok());
        QCOMPARE(result.value().status, status);
        QCOMPARE(result.value().standardOutput, out);
        QCOMPARE(result.value().standardError, err);
    }

    void argumentsReachTheChildUnchanged()
    {
        const QStringList arguments{QStringLiteral("with blank"),
                                    QStringLiteral("'single'"),
                                    QStringLiteral("\"double\""),
                                    QStringLiteral("$HOME"),
                                    QStringLiteral("*"),
                                    QStringLiteral("; touch pwned"),
                                    QStringLiteral("`id` $(id)"),
                                    QString(),
                                    QStringLiteral("pregação ñ ✓"),
                                    QStringLiteral("-starts-with-dash"),
                                    QStringLiteral("line\nbreak"),
                                    QStringLiteral("back\\slash %s")};
        const auto result = ProcessRunner::run(QStringLiteral("/usr/bin/printf"),
                                               QStringList{QStringLiteral("%s\\0")} + arguments);
        QVERIFY(result.ok());
        QCOMPARE(result.value().status, 0);
        QByteArray expected;
        for (const QString &argument : arguments)
            expected += argument.toUtf8() + '\0';
        QCOMPARE(result.value().standardOutput, expected);
    }

    // A child that fills both pipes at once blocks for ever unless both are drained while it runs.
    void largeOutputOnBothStreamsAtOnce()
    {
        const qsizetype size = 6'000'000;
        const auto result = shell(QStringLiteral("(yes out | head -c %1) & (yes err | head -c %1 >&2); wait").arg(size));
        QVERIFY(result.ok());
        QCOMPARE(result.value().status, 0);
        QCOMPARE(result.value().standardOutput.size(), size);
        QCOMPARE(result.value().standardError.size(), size);
        QVERIFY(result.value().standardOutput == QByteArray("out\n").repeated(size / 4 + 1).left(size));
        QVERIFY(result.value().standardError == QByteArray("err\n").repeated(size / 4 + 1).left(size));
    }

    void startFailures_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<int>("systemError");
        QTest::newRow("missing") << QStringLiteral("/nonexistent/tool") << ENOENT;
        QTest::newRow("not executable") << QStringLiteral("not-executable") << EACCES;
        QTest::newRow("directory") << QStringLiteral("directory") << EACCES;
    }

    void startFailures()
    {
        QFETCH(QString, executable);
        QFETCH(int, systemError);
        QTemporaryDir dir;
        QFile plain(dir.filePath(QStringLiteral("not-executable")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("#!/bin/sh\n");
        plain.close();
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("directory")));
        if (!executable.startsWith(u'/'))
            executable = dir.filePath(executable);

        const auto result = ProcessRunner::run(executable, {});
        QVERIFY(!result.ok());
        QCOMPARE(result.error(), (ProcessError{ProcessError::Kind::startFailed, systemError}));
    }

    // The child must read end-of-file at once, even when the parent's own standard input is a
    // pipe that stays open.
    void childReadsEndOfFileFromStandardInput()
    {
        int fds[2];
        QCOMPARE(::pipe(fds), 0);
        const int savedInput = ::dup(STDIN_FILENO);
        QVERIFY(savedInput >= 0);
        ::dup2(fds[0], STDIN_FILENO);
        const auto result = ProcessRunner::run(QStringLiteral("/bin/cat"), {});
        ::dup2(savedInput, STDIN_FILENO);
        ::close(savedInput);
        ::close(fds[0]);
        ::close(fds[1]);
        QVERIFY(result.ok());
        QCOMPARE(result.value().status, 0);
        QVERIFY(result.value().standardOutput.isEmpty());
    }

    void cancelledBeforeTheStartRunsNothing()
    {
        QTemporaryDir dir;
        const QString marker = dir.filePath(QStringLiteral("ran"));
        CancelSource source;
        source.request_stop();
        const auto result = ProcessRunner::run(QStringLiteral("/usr/bin/touch"), {marker}, source.get_token());
        QVERIFY(!result.ok());
        QCOMPARE(result.error().kind, ProcessError::Kind::cancelled);
        QVERIFY(!QFile::exists(marker));
    }

    void cancelWhileRunning_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<CallerSignals>("caller");
        QTest::addColumn<int>("status");
        // Each script writes its process id (= its process group) to $1 once it runs.
        QTest::newRow("plain child") << QStringLiteral("echo $$ > \"$1\"; exec sleep 60") << CallerSignals::untouched
                                     << 128 + SIGTERM;
        // The background sleep holds the output pipe: it must be ended too, or the run waits
        // for it.
        QTest::newRow("grandchild holds the output") << QStringLiteral("sleep 60 & echo $$ > \"$1\"; exec sleep 60")
                                                     << CallerSignals::untouched << 128 + SIGTERM;
        QTest::newRow("child ignores SIGTERM")
            << QStringLiteral("trap '' TERM; echo $$ > \"$1\"; while :; do sleep 1; done") << CallerSignals::untouched
            << 128 + SIGKILL;
        // What the caller does with SIGTERM must not reach the child.
        QTest::newRow("calling thread blocks SIGTERM")
            << QStringLiteral("echo $$ > \"$1\"; exec sleep 60") << CallerSignals::threadBlocksTerm << 128 + SIGTERM;
        QTest::newRow("process ignores SIGTERM")
            << QStringLiteral("echo $$ > \"$1\"; exec sleep 60") << CallerSignals::processIgnoresTerm << 128 + SIGTERM;
    }

    void cancelWhileRunning()
    {
        QFETCH(QString, script);
        QFETCH(CallerSignals, caller);
        QFETCH(int, status);
        QTemporaryDir dir;
        const QString marker = dir.filePath(QStringLiteral("pid"));
        struct sigaction previous {};
        if (caller == CallerSignals::processIgnoresTerm) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            ::sigaction(SIGTERM, &ignore, &previous);
        }

        CancelSource source;
        auto run = std::async(std::launch::async, [&] {
            if (caller == CallerSignals::threadBlocksTerm) {
                sigset_t term;
                sigemptyset(&term);
                sigaddset(&term, SIGTERM);
                pthread_sigmask(SIG_BLOCK, &term, nullptr);
            }
            return ProcessRunner::run(kShell, {QStringLiteral("-c"), script, QStringLiteral("sh"), marker},
                                      source.get_token());
        });
        QTRY_VERIFY_WITH_TIMEOUT(QFile(marker).size() > 0, 10000);
        QFile pidFile(marker);
        QVERIFY(pidFile.open(QIODevice::ReadOnly));
        const pid_t group = pid_t(pidFile.readAll().trimmed().toInt());
        QVERIFY(group > 0);

        source.request_stop();
        // The children sleep for a minute: a run that waited for them would still be going.
        const bool ended = run.wait_for(ProcessRunner::killDelay + 5s) == std::future_status::ready;
        if (caller == CallerSignals::processIgnoresTerm)
            ::sigaction(SIGTERM, &previous, nullptr);
        if (!ended) {
            ::kill(-group, SIGKILL); // so the failing test does not hang on the worker
            QFAIL("the cancelled run did not end");
        }
        const auto result = run.get();
        QVERIFY(result.ok());
        QCOMPARE(result.value().status, status);
        // Nothing of the child's process group is left running.
        QCOMPARE(livingMembers(group), 0);
    }
};

QTEST_GUILESS_MAIN(ProcessRunnerTest)
#include "tst_process.moc"
