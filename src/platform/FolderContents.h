#pragma once
// Emptying a folder the program owns the contents of (a cache): everything inside it is
// removed, the folder itself stays. Every step works relative to an open folder and never
// follows a symbolic link, so a link inside (or a link put in place of the folder) can never
// lead the removal elsewhere. Blocking; safe from any thread.

#include <cstdint>
#include <filesystem>

namespace kelvra::Platform {

struct EmptiedFolder {
    int error = 0;              // errno of the first failure, 0 when everything went
    std::int64_t removed = 0;   // files (and links) removed; folders are not counted
};

// A missing folder is already empty (error 0); one that is a symbolic link or not a folder
// is refused (ELOOP, ENOTDIR) without removing anything.
EmptiedFolder emptyFolder(const std::filesystem::path& folder);

} // namespace kelvra::Platform
