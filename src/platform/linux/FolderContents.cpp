#include "platform/FolderContents.h"

#include "platform/DescriptorAccess.h"
#include "platform/DirectoryNames.h"
#include "platform/Fd.h"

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
    Fd fd;                       // none while closed, deep down, during a subfolder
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
// else name by name from the nearest open level above it. None with errno (ENOENT when what
// is there now is another folder).
Fd reopen(const std::vector<Level>& levels, std::size_t i, int subFd)
{
    const Level& want = levels[i];
    if (subFd >= 0) {
        Fd fd(::openat(subFd, "..", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (fd.valid() && isFolder(fd.get(), want.dev, want.ino))
            return fd;
    }
    std::size_t from = i;
    while (!levels[from].fd.valid())
        --from;   // level 0 is always open
    Fd reached;   // the level opened last, once past `from`
    int at = levels[from].fd.get();
    for (std::size_t k = from + 1; k <= i; ++k) {
        reached.reset(openChildFolder(at, levels[k].name.c_str()));   // the level before is closed after
        if (!reached.valid())
            return {};
        if (!isFolder(reached.get(), levels[k].dev, levels[k].ino)) {
            errno = ENOENT;
            return {};
        }
        at = reached.get();
    }
    return reached;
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
    levels[0].fd.reset(fd);   // the caller's: given back at the end
    levels[0].dev = top.st_dev;
    levels[0].ino = top.st_ino;
    levels[0].names = namesIn(fd);

    // One loop over an explicit stack: the depth of the tree never reaches the thread's stack.
    while (!levels.empty()) {
        Level& cur = levels.back();
        if (cur.next < cur.names.size()) {
            const std::string& name = cur.names[cur.next++];
            struct stat st;
            if (::fstatat(cur.fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno != ENOENT)
                    note(errno);
                continue;
            }
            if (!S_ISDIR(st.st_mode)) {
                if (::unlinkat(cur.fd.get(), name.c_str(), 0) == 0)
                    gone(st);
                else if (errno != ENOENT)
                    note(errno);
                continue;
            }
            Fd sub(openChildFolder(cur.fd.get(), name.c_str()));
            struct stat opened;
            if (!sub.valid() || ::fstat(sub.get(), &opened) != 0 || opened.st_dev != top.st_dev) {
                note(!sub.valid() ? errno : EXDEV);
                continue;
            }
            Level child;
            child.names = namesIn(sub.get());
            child.fd = std::move(sub);
            child.dev = opened.st_dev;
            child.ino = opened.st_ino;
            child.name = name;
            child.listed = st;
            if (levels.size() > heldLevels)
                cur.fd.reset();
            levels.push_back(std::move(child));   // cur is not to be used from here on
            continue;
        }

        // Everything inside is done: the folder itself goes from the level above.
        if (levels.size() == 1)
            break;   // the caller's folder stays
        const std::size_t up = levels.size() - 2;
        int reopenError = 0;
        if (!levels[up].fd.valid()) {
            levels[up].fd = reopen(levels, up, levels.back().fd.get());
            if (!levels[up].fd.valid())
                reopenError = errno;
        }
        levels.back().fd.reset();
        if (!levels[up].fd.valid()) {
            // Moved or replaced while we were below it: what it still holds is out of reach,
            // and so are the closed levels between it and the nearest open one.
            note(reopenError);
            std::size_t open = up;
            while (!levels[open].fd.valid())
                --open;
            levels.resize(open + 1);
            continue;
        }
        const Level done = std::move(levels.back());
        levels.pop_back();
        if (::unlinkat(levels.back().fd.get(), done.name.c_str(), AT_REMOVEDIR) == 0)
            gone(done.listed);
        else if (errno != ENOENT)
            note(errno);
    }
    levels.front().fd.release();   // the caller's
    return first;
}

EmptiedFolder emptyFolder(const std::filesystem::path& folder)
{
    EmptiedFolder out;
    const Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) {
        out.error = errno == ENOENT ? 0 : errno;
        return out;
    }
    out.error = removeFolderContents(fd.get(), [&](const struct stat& st) {
        if (!S_ISDIR(st.st_mode))
            ++out.removed;
    });
    return out;
}

} // namespace kelvra::Platform
