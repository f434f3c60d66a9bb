#include "platform/FolderContents.h"

#include "platform/DirectoryNames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace kelvra::Platform {
namespace {

// Removes every entry of the open folder fd (which this function closes).
void emptyOpenFolder(int fd, EmptiedFolder& out, int depth)
{
    std::vector<std::string> names;
    readDirectoryNames(fd, [&](const char* n) { names.emplace_back(n); });
    for (const std::string& name : names) {
        struct stat st;
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;   // gone meanwhile
        if (S_ISDIR(st.st_mode)) {
            const int sub = depth < 64 ? ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
            if (sub < 0) {
                out.error = out.error ? out.error : (depth < 64 ? errno : ELOOP);
                continue;
            }
            emptyOpenFolder(sub, out, depth + 1);
            if (::unlinkat(fd, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
                out.error = out.error ? out.error : errno;
        } else if (::unlinkat(fd, name.c_str(), 0) == 0) {
            ++out.removed;
        } else if (errno != ENOENT) {
            out.error = out.error ? out.error : errno;
        }
    }
    ::close(fd);
}

} // namespace

EmptiedFolder emptyFolder(const std::filesystem::path& folder)
{
    EmptiedFolder out;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        out.error = errno == ENOENT ? 0 : errno;
        return out;
    }
    emptyOpenFolder(fd, out, 0);
    return out;
}

} // namespace kelvra::Platform
