/*
 * Opens folders relative to a descriptor without following a link in the name, and names entries
 * through a descriptor's /proc path.
 */
#include "platform/DescriptorAccess.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace kelvra::Platform {

int openChildFolder(int dirFd, const char* name)
{
    open_how how{};
    how.flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    how.resolve = RESOLVE_NO_XDEV | RESOLVE_NO_SYMLINKS;
    const int fd = int(::syscall(SYS_openat2, dirFd, name, &how, sizeof how));
    // The fallback does not refuse mount points as RESOLVE_NO_XDEV does; removeFolderContents
    // therefore compares st_dev itself.
    if (fd < 0 && errno == ENOSYS)   // kernels before 5.6
        return ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return fd;
}

int holdFolder(int dirFd, const char* name)
{
    return ::openat(dirFd, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

std::filesystem::path pathThroughDescriptor(int dirFd, const std::string& name)
{
    static const bool haveProc = ::access("/proc/self/fd", X_OK) == 0;
    // Empty means no such path can be had. Otherwise it works only while dirFd stays open.
    if (!haveProc)
        return {};
    return "/proc/self/fd/" + std::to_string(dirFd) + "/" + name;
}

} // namespace kelvra::Platform
