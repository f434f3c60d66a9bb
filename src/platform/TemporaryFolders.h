#pragma once
// The folders that anyone (or any program of the user) may write to and that the system
// empties: a program that starts at login has no business living there. Safe from any thread.

#include <QString>

#include <vector>

namespace kelvra::Platform {

// Lower-case path prefixes, each ending in "/", in the order the threat rules test them:
// "/tmp/", "/private/tmp/", "/var/tmp/", "/users/shared/", then Linux's memory-backed
// "/dev/shm/" and the user's runtime folder ($XDG_RUNTIME_DIR, else /run/user/<uid>).
std::vector<QString> temporaryFolderPrefixes();

} // namespace kelvra::Platform
