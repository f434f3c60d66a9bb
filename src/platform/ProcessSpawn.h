#pragma once
// Starting a child process for the command runner: its standard descriptors, nothing else
// inherited. Safe from any thread.

#include <sys/types.h>

#include <string>
#include <vector>

namespace kelvra::Platform {

// A descriptor that reads as end-of-file at once (the null device, or an empty pipe where
// /dev/null is not the real device); -1 with errno. The caller owns it.
int emptyInput();

// Starts executable with arguments (no shell): inputFd as stdin, writeFd as stdout and
// stderr, every other descriptor closed, default signal handling. 0 with pid set, or the
// error number.
int spawnProcess(pid_t& pid, const std::string& executable, const std::vector<std::string>& arguments,
                 int inputFd, int writeFd);

} // namespace kelvra::Platform
