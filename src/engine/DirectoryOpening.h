#pragma once
// Opens a folder for the folder walks by a path relative to an open ancestor, however long.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string_view>
#include <string>

namespace kelvra::FS {

constexpr int directoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Opens the folder `rel` (names joined by "/") below the open folder `at` (AT_FDCWD for the
// working folder; `rel` may then be absolute). A path the system cannot take at once is
// opened a run of names at a time. -1 when it cannot be opened. The caller owns the result.
inline int openDirectoryPath(int at, std::string_view rel)
{
    constexpr std::size_t chunk = PATH_MAX / 2;   // leaves room for one more name
    int cur = at;
    std::string part;
    std::size_t pos = 0;
    if (rel.size() >= PATH_MAX && rel[0] == '/') {
        cur = ::open("/", directoryFlags);
        pos = 1;
    }
    for (;;) {
        std::size_t end = rel.size();
        if (end - pos >= PATH_MAX) {
            // The longest run of whole names under `chunk`, or at least one name.
            end = rel.rfind('/', pos + chunk);
            if (end == std::string_view::npos || end <= pos)
                end = std::min(rel.find('/', pos), rel.size());
        }
        part.assign(rel.substr(pos, end - pos));
        const int next = cur < 0 && cur != AT_FDCWD ? -1 : ::openat(cur, part.c_str(), directoryFlags);
        if (cur != at && cur >= 0)
            ::close(cur);
        cur = next;
        if (cur < 0)
            return -1;
        if (end >= rel.size())
            return cur;
        pos = end + 1;
    }
}

// The same, but the result must be the folder (dev, ino) the walk saw; anything else (moved,
// replaced) gives -1.
inline int openDirectoryBelow(int at, std::string_view rel, dev_t dev, ino_t ino)
{
    const int fd = openDirectoryPath(at, rel);
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || st.st_dev != dev || st.st_ino != ino)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace kelvra::FS
