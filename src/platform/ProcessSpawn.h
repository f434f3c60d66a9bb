#pragma once
// Starting and watching a child process for the command runner: its standard descriptors,
// nothing else inherited, its own session so that it and everything it starts can be stopped
// together. Safe from any thread.

#include "platform/Fd.h"

#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace kelvra::Platform {

// A descriptor that reads as end-of-file at once (the null device, or an empty pipe where
// /dev/null is not the real device); none with errno.
Fd emptyInput();

// A pipe for a child's output, both ends closed on exec, so that only the child spawnProcess
// hands the writing end to holds it: 0 with both ends set, or -1 with errno.
int outputPipe(Fd& readEnd, Fd& writeEnd);

// Starts executable with arguments (no shell): inputFd as stdin, writeFd as stdout and
// stderr, every other descriptor closed, default signal handling, in a new session (no
// controlling terminal, its own process group). 0 with pid set, or the error number.
int spawnProcess(pid_t& pid, const std::string& executable, const std::vector<std::string>& arguments,
                 int inputFd, int writeFd);

// How a watched child's run ended.
enum class ChildEnd { finished, deadline, outputCap, cancelled };

struct ChildRun {
    ChildEnd end = ChildEnd::finished;
    int waitStatus = 0;     // waitpid's status; meaningful when end is finished
    std::string output;     // what was read, at most cap bytes
};

// Reads readFd (the child's output) to end-of-file, then reaps pid, a child started by
// spawnProcess. The deadline passing, more than cap bytes arriving, or either of cancelFds
// (-1: none) turning readable ends the run at once instead: the child's process group gets SIGTERM,
// SIGKILL after a short grace, and is reaped (a child that outlives even that, one running
// as another user, is reaped later by a thread of its own). Closes readFd when done reading.
ChildRun watchChild(pid_t pid, Fd readFd, std::chrono::milliseconds deadline, std::size_t cap,
                    const std::array<int, 2>& cancelFds);

} // namespace kelvra::Platform
