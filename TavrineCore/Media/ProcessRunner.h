#pragma once

#include "Support/Cancellation.h"
#include "Support/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>

namespace tavrine {

// The outcome of one child process that was started.
struct ProcessResult {
    // The exit code (0 for success); for a child ended by a signal, 128 + the signal number,
    // so that a killed child never looks like a success.
    int status = 0;
    QByteArray standardOutput; // everything the child wrote to standard output, in order
    QByteArray standardError;  // everything the child wrote to standard error, in order

    bool operator==(const ProcessResult &) const = default;
};

// Why no child process ran.
struct ProcessError {
    enum class Kind {
        cancelled,   // the token was cancelled before the child could be started
        startFailed, // the executable could not be started (missing, not executable …)
    };
    Kind kind;
    int systemError = 0; // errno of a failed start

    bool operator==(const ProcessError &) const = default;
};

// Runs one command-line tool to completion: the only way the system starts child processes.
class ProcessRunner {
public:
    ProcessRunner() = delete;

    // How long a cancelled child is given to end after SIGTERM before its process group is
    // sent SIGKILL (a tool blocked in a read that restarts after signals, or one that ignores
    // SIGTERM, must not keep a cancelled job alive).
    static constexpr std::chrono::milliseconds killDelay{2000};

    // Starts `executable` with `arguments` passed verbatim as its argument vector after the
    // program name (no shell, no quoting, no expansion), waits for it to end and returns its
    // status with everything it wrote. Blocks the calling thread meanwhile. The child inherits
    // the environment and working directory, reads end-of-file from standard input at once and
    // runs in a process group of its own with default signal handling and no blocked signals.
    // Both output pipes are drained while the child runs, with no limit on their size, and the
    // result is built once the child has ended and both pipes are at end-of-file.
    //
    // Cancelling `cancel` before the start fails with `cancelled` and starts nothing; cancelling
    // it while the child runs sends SIGTERM to the child's process group (SIGKILL after
    // killDelay) and still returns the child's result, with a non-zero status. The caller
    // checks its own token after the call to tell a cancelled run from a failing tool. A
    // non-zero exit status is not an error. There is no time-out.
    [[nodiscard]] static Result<ProcessResult, ProcessError> run(const QString &executable, const QStringList &arguments,
                                                                 const CancelToken &cancel = {});
};

} // namespace tavrine
