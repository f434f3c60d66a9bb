#include "platform/AccessTime.h"

#include <fcntl.h>

#include <cerrno>

namespace kelvra::Platform {

int openLeavingAccessTime(int at, const char* name, int flags)
{
    // O_NOATIME is refused with EPERM on a file the caller does not own.
    const int fd = ::openat(at, name, flags | O_NOATIME);
    if (fd >= 0 || errno != EPERM)
        return fd;
    return ::openat(at, name, flags);
}

} // namespace kelvra::Platform
