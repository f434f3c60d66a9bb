#pragma once
// Runs a helper program (du, tar) for a test.

#include <optional>
#include <string>
#include <vector>

namespace kelvra::test {

// The program's standard output, or nothing when it could not start or did not exit with 0.
// Started with posix_spawn rather than QProcess: Qt runs its child on a piece of the caller's
// own stack, which ThreadSanitizer can't follow, and the sanitizer build then reports races on
// whatever later lives at those addresses.
std::optional<std::string> runProgram(const std::string& program, const std::vector<std::string>& args);

} // namespace kelvra::test
