#include "platform/ProcessSpawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <thread>

extern char** environ;

namespace kelvra::Platform {

int outputPipe(Fd& readEnd, Fd& writeEnd)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    readEnd.reset(fds[0]);
    writeEnd.reset(fds[1]);
    return 0;
}

// A regular file left in place of /dev/null would hand the child whatever was written into it,
// so the device itself is checked.
Fd emptyInput()
{
    Fd null(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    struct stat st;
    if (null.valid() && ::fstat(null.get(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3))
        return null;
    null.reset();
    Fd readEnd, writeEnd;
    if (outputPipe(readEnd, writeEnd) != 0)
        return {};
    return readEnd;   // nothing will ever write: it sees end-of-file at once
}

int spawnProcess(pid_t& pid, const std::string& executable, const std::vector<std::string>& arguments,
                 int inputFd, int writeFd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inputFd, 0);
    posix_spawn_file_actions_adddup2(&actions, writeFd, 1);
    posix_spawn_file_actions_adddup2(&actions, writeFd, 2);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);   // SIGPIPE ignored by us is not inherited
    posix_spawnattr_setsigmask(&attr, &none);
    // A session of its own: the group can be signalled as one, and no terminal is there to
    // prompt on (a password question on the terminal would wait for ever).
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(executable.c_str()));
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const int rc = posix_spawn(&pid, executable.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return rc;
}

namespace {

using Clock = std::chrono::steady_clock;

// Whether pid has ended, without reaping it: a zombie keeps its process group's number
// taken, so signalling the group can never reach a stranger.
bool hasEnded(pid_t pid)
{
    siginfo_t info{};
    return ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

bool endsWithin(pid_t pid, std::chrono::milliseconds grace)
{
    const auto until = Clock::now() + grace;
    while (!hasEnded(pid)) {
        if (Clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void reap(pid_t pid, int& status)
{
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
}

// SIGTERM lets a program tidy up (flatpak drops its locks); SIGKILL follows for one that
// does not stop, and for anything of the group still left.
void stopGroup(pid_t pid)
{
    ::kill(-pid, SIGTERM);
    const bool ended = endsWithin(pid, std::chrono::seconds(2));
    ::kill(-pid, SIGKILL);
    if (ended || endsWithin(pid, std::chrono::seconds(1))) {
        int status = 0;
        reap(pid, status);
        return;
    }
    // Out of reach (it runs as another user now): reaped whenever it ends.
    std::thread([pid] {
        int status = 0;
        reap(pid, status);
    }).detach();
}

// Waits for pid to end (without reaping it) until the deadline or a cancellation.
ChildEnd awaitEnd(pid_t pid, Clock::time_point until, const std::array<int, 2>& cancelFds)
{
    const Fd process(int(::syscall(SYS_pidfd_open, pid, 0)));
    const int pidFd = process.get();
    for (;;) {
        if (hasEnded(pid))
            break;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0)
            return ChildEnd::deadline;
        // Without a pidfd (old kernels) the end is looked for every few milliseconds.
        pollfd fds[3] = {{cancelFds[0], POLLIN, 0}, {cancelFds[1], POLLIN, 0}, {pidFd, POLLIN, 0}};
        const int wait = pidFd >= 0 ? int(std::min<long long>(left, INT_MAX)) : int(std::min<long long>(left, 5));
        const int n = ::poll(fds, 3, wait);   // negative descriptors are left out by poll
        if (n > 0 && (fds[0].revents || fds[1].revents))
            return ChildEnd::cancelled;
    }
    return ChildEnd::finished;
}

} // namespace

ChildRun watchChild(pid_t pid, Fd output, std::chrono::milliseconds deadline, std::size_t cap,
                    const std::array<int, 2>& cancelFds)
{
    ChildRun run;
    const int readFd = output.get();
    const auto until = Clock::now() + deadline;
    char buf[65536];
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) {
            run.end = ChildEnd::deadline;
            break;
        }
        pollfd fds[3] = {{readFd, POLLIN, 0}, {cancelFds[0], POLLIN, 0}, {cancelFds[1], POLLIN, 0}};
        const int n = ::poll(fds, 3, int(std::min<long long>(left, INT_MAX)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            run.end = ChildEnd::cancelled;   // cannot watch it any more, so it does not go on
            break;
        }
        if (fds[1].revents || fds[2].revents) {
            run.end = ChildEnd::cancelled;
            break;
        }
        if (!fds[0].revents)
            continue;
        // One byte past the cap is enough to know it was passed.
        const std::size_t room = std::min(sizeof buf, cap - std::min(cap, run.output.size()) + 1);
        const ssize_t got = ::read(readFd, buf, room);
        if (got > 0) {
            run.output.append(buf, std::size_t(got));
            if (run.output.size() > cap) {
                run.output.resize(cap);
                run.end = ChildEnd::outputCap;
                break;
            }
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
            break;
        }
    }
    output.reset();
    // A program may close its output and go on running: the same bounds hold for its end.
    if (run.end == ChildEnd::finished)
        run.end = awaitEnd(pid, until, cancelFds);
    if (run.end == ChildEnd::finished)
        reap(pid, run.waitStatus);
    else
        stopGroup(pid);
    return run;
}

} // namespace kelvra::Platform
