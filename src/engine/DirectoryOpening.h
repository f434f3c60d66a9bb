#pragma once
// Opens a folder for the folder walks by a path relative to an open ancestor, however long.

#include "platform/Fd.h"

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
// opened a run of names at a time. Holds none when it cannot be opened.
inline Platform::Fd openDirectoryPath(int at, std::string_view rel)
{
    constexpr std::size_t chunk = PATH_MAX / 2;   // leaves room for one more name
    if (at < 0 && at != AT_FDCWD)
        return {};
    Platform::Fd reached;   // the folder opened last, once past `at`
    int cur = at;
    std::string part;
    std::size_t pos = 0;
    if (rel.size() >= PATH_MAX && rel[0] == '/') {
        reached.reset(::open("/", directoryFlags));
        if (!reached.valid())
            return {};
        cur = reached.get();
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
        reached.reset(::openat(cur, part.c_str(), directoryFlags));   // the folder before is closed after
        if (!reached.valid())
            return {};
        cur = reached.get();
        if (end >= rel.size())
            return reached;
        pos = end + 1;
    }
}

// The same, but the result must be the folder (dev, ino) the walk saw; anything else (moved,
// replaced) gives none.
inline Platform::Fd openDirectoryBelow(int at, std::string_view rel, dev_t dev, ino_t ino)
{
    Platform::Fd fd = openDirectoryPath(at, rel);
    struct stat st;
    if (fd.valid() && (::fstat(fd.get(), &st) != 0 || st.st_dev != dev || st.st_ino != ino))
        return {};
    return fd;
}

} // namespace kelvra::FS
