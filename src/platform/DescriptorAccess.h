#pragma once
// Reaching entries through an open folder descriptor, so that what is examined or removed is
// the entry the caller holds, not whatever its path text leads to by now. Safe from any thread.

#include <filesystem>
#include <string>

namespace kelvra::Platform {

// Opens the folder `name` inside the open folder dirFd for reading: never through a symbolic
// link, and where the system can tell (openat2), never onto another mount, bind mounts of the
// same device included. -1 with errno otherwise (EXDEV for another mount, ELOOP for a link).
// The caller owns the result.
int openChildFolder(int dirFd, const char* name);

// Holds the folder `name` inside dirFd (AT_FDCWD with an absolute name for a start) only to
// reach what lies below it, so a folder that may be passed through but not read (mode 711)
// can be held too. Never through a symbolic link; -1 with errno otherwise. The caller owns it.
int holdFolder(int dirFd, const char* name);

// A path that names the entry `name` of the open folder dirFd by its descriptor (through
// /proc); empty where the system offers no such path.
std::filesystem::path pathThroughDescriptor(int dirFd, const std::string& name);

} // namespace kelvra::Platform
