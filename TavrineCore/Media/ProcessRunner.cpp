#include "Media/ProcessRunner.h"

#include "Support/NativeName.h"

#include <QFile>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace tavrine {

namespace {

using Clock = std::chrono::steady_clock;

// How often the child's end is looked for when the kernel gives no process descriptor.
constexpr int kExitPollMilliseconds = 50;

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd() { reset(); }

    [[nodiscard]] int get() const { return m_fd; }
    [[nodiscard]] bool valid() const { return m_fd >= 0; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

// Shared between the running call and its cancellation hook, which may run on any thread. The
// lock serialises the start against cancellation: a cancel either comes wholly before the start
// (nothing is started) or finds the started child. The child is reaped only at the very end,
// under the lock, so its process group id stays reserved while signals may still be sent to it.
struct RunState {
    std::mutex lock;
    bool cancelled = false;
    pid_t child = 0;
    bool reaped = false;
    int wake = -1; // eventfd that wakes the call's poll loop

    void cancel()
    {
        const std::lock_guard guard(lock);
        cancelled = true;
        if (child > 0 && !reaped)
            ::kill(-child, SIGTERM);
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wake, &one, sizeof one);
    }

    void kill()
    {
        const std::lock_guard guard(lock);
        if (child > 0 && !reaped)
            ::kill(-child, SIGKILL);
    }
};

// A pipe whose descriptors are all 3 or above and close on exec, so that the child's dup2 onto
// 0, 1 and 2 can never collide with them (when the parent runs with a standard descriptor
// closed, pipe() can hand out 0, 1 or 2).
bool makePipe(Fd &readEnd, Fd &writeEnd)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    for (int &fd : fds) {
        if (fd < 3) {
            const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
            ::close(fd);
            fd = moved;
        }
    }
    readEnd.reset(fds[0]);
    writeEnd.reset(fds[1]);
    return readEnd.valid() && writeEnd.valid();
}

// Reads what is available; returns false once the pipe is at end-of-file (or broken).
bool drain(int fd, QByteArray &into)
{
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n > 0) {
            into.append(buffer.data(), n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        return false;
    }
}

int statusOf(int waitStatus)
{
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus))
        return 128 + WTERMSIG(waitStatus);
    return 255;
}

class SpawnSetup {
public:
    SpawnSetup()
    {
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        ::posix_spawn_file_actions_destroy(&actions);
        ::posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup &) = delete;
    SpawnSetup &operator=(const SpawnSetup &) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

} // namespace

Result<ProcessResult, ProcessError> ProcessRunner::run(const QString &executable, const QStringList &arguments,
                                                       const CancelToken &cancel)
{
    const auto startFailure = [](int error) { return failure(ProcessError{ProcessError::Kind::startFailed, error}); };

    Fd outRead, outWrite, errRead, errWrite;
    if (!makePipe(outRead, outWrite) || !makePipe(errRead, errWrite))
        return startFailure(errno);
    Fd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wake.valid())
        return startFailure(errno);
    ::fcntl(outRead.get(), F_SETFL, O_NONBLOCK);
    ::fcntl(errRead.get(), F_SETFL, O_NONBLOCK);

    SpawnSetup setup;
    ::posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&setup.actions, outWrite.get(), STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&setup.actions, errWrite.get(), STDERR_FILENO);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Descriptors other libraries opened without close-on-exec must not leak into the tool
    // (a leaked write end of someone else's pipe would keep that pipe from ending).
    ::posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
#endif
    // The parent may block or ignore signals (SIGTERM turned into a quit request, SIGPIPE
    // ignored); the child must start with none blocked and default handling, or cancellation's
    // SIGTERM would not reach it. Its own process group lets cancellation reach anything it
    // starts, too.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    ::posix_spawnattr_setsigmask(&setup.attributes, &none);
    ::posix_spawnattr_setsigdefault(&setup.attributes, &all);
    ::posix_spawnattr_setpgroup(&setup.attributes, 0);
    ::posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    const QByteArray program = nativename::encode(executable);
    std::vector<QByteArray> encoded;
    encoded.reserve(std::size_t(arguments.size()));
    for (const QString &argument : arguments)
        encoded.push_back(nativename::encode(argument)); // a file name's exact bytes
    std::vector<char *> argv;
    argv.reserve(encoded.size() + 2);
    argv.push_back(const_cast<char *>(program.constData()));
    for (QByteArray &argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    RunState state;
    state.wake = wake.get();
    // Runs at once when the token is already cancelled.
    const std::stop_callback hook(cancel, [&state] { state.cancel(); });

    int spawnError = 0;
    {
        const std::lock_guard guard(state.lock);
        if (state.cancelled)
            return failure(ProcessError{ProcessError::Kind::cancelled});
        pid_t child = 0;
        spawnError = ::posix_spawn(&child, program.constData(), &setup.actions, &setup.attributes, argv.data(), environ);
        if (spawnError == 0)
            state.child = child;
    }
    // Only the child may hold the write ends from now on, or the reads below never end.
    outWrite.reset();
    errWrite.reset();
    if (spawnError != 0)
        return startFailure(spawnError);

    const pid_t child = state.child;
    // A process descriptor becomes readable when the child ends (it is still unreaped then).
    Fd exitFd(int(::syscall(SYS_pidfd_open, child, 0)));

    ProcessResult result;
    bool exited = false;
    std::optional<Clock::time_point> killAt;
    bool killed = false;
    while (outRead.valid() || errRead.valid() || !exited) {
        std::array<pollfd, 4> fds{};
        nfds_t count = 0;
        const auto watch = [&](const Fd &fd) -> pollfd * {
            if (!fd.valid())
                return nullptr;
            fds[count] = {fd.get(), POLLIN, 0};
            return &fds[count++];
        };
        const pollfd *outPoll = watch(outRead);
        const pollfd *errPoll = watch(errRead);
        const pollfd *exitPoll = exited ? nullptr : watch(exitFd);
        const pollfd *wakePoll = watch(wake);

        int timeout = -1;
        if (!exited && !exitFd.valid())
            timeout = kExitPollMilliseconds;
        if (killAt && !killed) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*killAt - Clock::now()).count();
            const int untilKill = int(std::max<decltype(left)>(left, 0));
            timeout = timeout < 0 ? untilKill : std::min(timeout, untilKill);
        }
        if (::poll(fds.data(), count, timeout) < 0 && errno != EINTR)
            break; // cannot happen with valid descriptors; never spin

        if (outPoll && outPoll->revents && !drain(outRead.get(), result.standardOutput))
            outRead.reset();
        if (errPoll && errPoll->revents && !drain(errRead.get(), result.standardError))
            errRead.reset();
        if (wakePoll && wakePoll->revents) {
            std::uint64_t ignored;
            [[maybe_unused]] const auto read = ::read(wake.get(), &ignored, sizeof ignored);
            if (!killAt)
                killAt = Clock::now() + killDelay;
        }
        if (!exited) {
            if (exitPoll) {
                exited = exitPoll->revents != 0;
            } else if (!exitFd.valid()) {
                siginfo_t info{};
                const int waited = ::waitid(P_PID, id_t(child), &info, WEXITED | WNOHANG | WNOWAIT);
                exited = (waited == 0 && info.si_pid != 0) || (waited < 0 && errno == ECHILD);
            }
        }
        if (killAt && !killed && Clock::now() >= *killAt) {
            state.kill();
            killed = true;
        }
    }

    {
        const std::lock_guard guard(state.lock);
        int waitStatus = 0;
        pid_t waited;
        while ((waited = ::waitpid(child, &waitStatus, 0)) < 0 && errno == EINTR) {
        }
        state.reaped = true;
        // Reaped elsewhere (a SIGCHLD handler of some library): the outcome is unknown, which
        // must not pass for success.
        result.status = waited == child ? statusOf(waitStatus) : 255;
    }
    return result;
}

} // namespace tavrine
