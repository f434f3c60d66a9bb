#pragma once
// Removing what a folder holds: everything inside it goes, the folder itself stays. Every
// step works relative to an open folder and never follows a symbolic link, so a link inside
// (or a link put in place of the folder) can never lead the removal elsewhere. Blocking;
// safe from any thread.

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>

namespace kelvra::Platform {

// Removes everything inside the open folder fd (which stays open and stays the caller's):
// never through a link, never onto another device, nor onto another mount where the system
// can tell. Goes on after a failure. `removed` (may be empty) gets, for each entry removed,
// its status as read just before. Any depth: the tree costs heap, not stack, and a bounded
// number of descriptors. Returns the errno of the first failure, 0 when everything went.
int removeFolderContents(int fd, const std::function<void(const struct stat&)>& removed);

struct EmptiedFolder {
    int error = 0;              // errno of the first failure, 0 when everything went
    std::int64_t removed = 0;   // files (and links) removed; folders are not counted
};

// Empties a folder the program owns the contents of (a cache). A missing folder is already
// empty (error 0); one that is a symbolic link or not a folder is refused (ELOOP, ENOTDIR)
// without removing anything.
EmptiedFolder emptyFolder(const std::filesystem::path& folder);

} // namespace kelvra::Platform
