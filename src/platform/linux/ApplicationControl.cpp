#include "platform/ApplicationControl.h"

#include "platform/Fd.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

namespace kelvra::Platform {
namespace {

struct ProcState {
    char state = '?';
    unsigned long long startTime = 0;
};

// State (field 3) and start time (field 22) of /proc/PID/stat, read after the command's
// closing parenthesis since the command itself may hold spaces and parentheses.
std::optional<ProcState> readStat(std::int64_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat", std::ios::binary);
    std::string s;
    if (!in || !std::getline(in, s, '\0'))
        return std::nullopt;
    const auto p = s.rfind(')');
    if (p == std::string::npos)
        return std::nullopt;
    ProcState st;
    if (std::sscanf(s.c_str() + p + 1,
                    " %c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                    &st.state, &st.startTime) != 2)
        return std::nullopt;
    return st;
}

bool sameLiveProcess(const RunningApplication& app)
{
    const auto st = readStat(app.pid);
    return st && st->startTime == app.startTime && st->state != 'Z' && st->state != 'X';
}

bool isSelf(const RunningApplication& app)
{
    return app.pid == ::getpid()
        || (app.bundleIdentifier && *app.bundleIdentifier == QStringLiteral(KELVRA_BUNDLE_ID));
}

} // namespace

bool requestQuit(const RunningApplication& app)
{
    if (app.pid <= 1 || app.startTime == 0 || isSelf(app))
        return false;
#if defined(SYS_pidfd_open) && defined(SYS_pidfd_send_signal)
    // A process descriptor pins the process: once its start time is checked through it,
    // the signal cannot reach a newcomer that inherited the id.
    const Fd fd(int(::syscall(SYS_pidfd_open, pid_t(app.pid), 0)));
    if (fd.valid())
        return sameLiveProcess(app)
            && ::syscall(SYS_pidfd_send_signal, fd.get(), SIGTERM, nullptr, 0) == 0;
    if (errno != ENOSYS)
        return false;
#endif
    return sameLiveProcess(app) && ::kill(pid_t(app.pid), SIGTERM) == 0;
}

std::optional<std::uint64_t> processStartTime(std::int64_t pid)
{
    if (pid <= 0)
        return std::nullopt;
    const auto st = readStat(pid);
    if (!st)
        return std::nullopt;
    return st->startTime;
}

bool isRunning(const RunningApplication& app)
{
    return app.pid > 0 && sameLiveProcess(app);
}

} // namespace kelvra::Platform
