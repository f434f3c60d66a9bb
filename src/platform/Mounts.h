#pragma once
// The file systems mounted here, as the kernel lists them for this process. Safe from any
// thread; read afresh at every call.

#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace kelvra::Platform {

// The mount points of real file systems (disks, network shares, tmpfs, FUSE), in the
// kernel's order, each once; kernel interfaces (proc, sysfs, cgroup, ...) and automount
// triggers are left out, so looking inside a listed folder never wakes a sleeping mount.
std::vector<std::filesystem::path> mountPoints();

// path (absolute, no trailing slash) is the mount point of some file system, kernel
// interfaces included.
bool isMountPoint(const std::filesystem::path& path);

// Where the system keeps its kernel and runtime file systems (/proc, /sys, /dev, /run), as
// absolute paths: they hold no disk space, so a folder-size walk leaves them out.
std::span<const std::string_view> kernelFileSystemRoots();

} // namespace kelvra::Platform
