#include "platform/FolderContents.h"

#include "platform/DescriptorAccess.h"
#include "platform/DirectoryNames.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace kelvra::Platform {
namespace {

// Folders this close to the top keep their descriptor while a subfolder is emptied; deeper
// ones close it and reopen afterwards, so a chain of any depth holds a bounded number open.
constexpr std::size_t heldLevels = 64;

// A folder being emptied, on the removal's own stack.
struct Level {
    int fd = -1;                 // -1 while closed, deep down, during a subfolder
    dev_t dev = 0;               // the folder as it was opened
    ino_t ino = 0;
    std::string name;            // its name in the level above
    struct stat listed {};       // its status as listed there: what its removal gives back
    std::vector<std::string> names;
    std::size_t next = 0;        // the next of names to remove
};

bool isFolder(int fd, dev_t dev, ino_t ino)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 && st.st_dev == dev && st.st_ino == ino;
}

// Reopens the closed level `i`, which must be the very folder that was open: through the
// ".." of its open subfolder (one step, so leaving each level costs the same at any depth),
// else name by name from the nearest open level above it. -1 with errno (ENOENT when what is
// there now is another folder).
int reopen(const std::vector<Level>& levels, std::size_t i, int subFd)
{
    const Level& want = levels[i];
    if (subFd >= 0) {
        const int fd = ::openat(subFd, "..", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0 && isFolder(fd, want.dev, want.ino))
            return fd;
        if (fd >= 0)
            ::close(fd);
    }
    std::size_t from = i;
    while (levels[from].fd < 0)
        --from;   // level 0 is always open
    int at = levels[from].fd;
    for (std::size_t k = from + 1; k <= i; ++k) {
        const int fd = openChildFolder(at, levels[k].name.c_str());
        const int error = fd < 0 ? errno : 0;
        if (at != levels[from].fd)
            ::close(at);
        if (fd < 0) {
            errno = error;
            return -1;
        }
        if (!isFolder(fd, levels[k].dev, levels[k].ino)) {
            ::close(fd);
            errno = ENOENT;
            return -1;
        }
        at = fd;
    }
    return at;
}

std::vector<std::string> namesIn(int fd)
{
    // A read that fails leaves entries behind; removing the folder then reports it.
    std::vector<std::string> names;
    readDirectoryNames(fd, [&](const char* n) { names.emplace_back(n); });
    return names;
}

} // namespace

int removeFolderContents(int fd, const std::function<void(const struct stat&)>& removed)
{
    int first = 0;
    auto note = [&](int e) { if (!first) first = e; };
    auto gone = [&](const struct stat& st) { if (removed) removed(st); };

    struct stat top;
    if (::fstat(fd, &top) != 0)
        return errno;
    std::vector<Level> levels(1);
    levels[0].fd = fd;
    levels[0].dev = top.st_dev;
    levels[0].ino = top.st_ino;
    levels[0].names = namesIn(fd);

    // One loop over an explicit stack: the depth of the tree never reaches the thread's stack.
    while (!levels.empty()) {
        Level& cur = levels.back();
        if (cur.next < cur.names.size()) {
            const std::string& name = cur.names[cur.next++];
            struct stat st;
            if (::fstatat(cur.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno != ENOENT)
                    note(errno);
                continue;
            }
            if (!S_ISDIR(st.st_mode)) {
                if (::unlinkat(cur.fd, name.c_str(), 0) == 0)
                    gone(st);
                else if (errno != ENOENT)
                    note(errno);
                continue;
            }
            const int sub = openChildFolder(cur.fd, name.c_str());
            struct stat opened;
            if (sub < 0 || ::fstat(sub, &opened) != 0 || opened.st_dev != top.st_dev) {
                note(sub < 0 ? errno : EXDEV);
                if (sub >= 0)
                    ::close(sub);
                continue;
            }
            Level child;
            child.fd = sub;
            child.dev = opened.st_dev;
            child.ino = opened.st_ino;
            child.name = name;
            child.listed = st;
            child.names = namesIn(sub);
            if (levels.size() > heldLevels) {
                ::close(cur.fd);
                cur.fd = -1;
            }
            levels.push_back(std::move(child));   // cur is not to be used from here on
            continue;
        }

        // Everything inside is done: the folder itself goes from the level above.
        if (levels.size() == 1)
            break;   // the caller's folder stays
        const std::size_t up = levels.size() - 2;
        const int doneFd = levels.back().fd;
        int reopenError = 0;
        if (levels[up].fd < 0 && (levels[up].fd = reopen(levels, up, doneFd)) < 0)
            reopenError = errno;
        if (doneFd >= 0)
            ::close(doneFd);
        if (levels[up].fd < 0) {
            // Moved or replaced while we were below it: what it still holds is out of reach,
            // and so are the closed levels between it and the nearest open one.
            note(reopenError);
            std::size_t open = up;
            while (levels[open].fd < 0)
                --open;
            levels.resize(open + 1);
            continue;
        }
        const Level done = std::move(levels.back());
        levels.pop_back();
        if (::unlinkat(levels.back().fd, done.name.c_str(), AT_REMOVEDIR) == 0)
            gone(done.listed);
        else if (errno != ENOENT)
            note(errno);
    }
    return first;
}

EmptiedFolder emptyFolder(const std::filesystem::path& folder)
{
    EmptiedFolder out;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        out.error = errno == ENOENT ? 0 : errno;
        return out;
    }
    out.error = removeFolderContents(fd, [&](const struct stat& st) {
        if (!S_ISDIR(st.st_mode))
            ++out.removed;
    });
    ::close(fd);
    return out;
}

} // namespace kelvra::Platform
