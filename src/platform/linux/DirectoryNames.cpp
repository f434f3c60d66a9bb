/*
 * Lists directories through raw getdents64 calls, whose records are walked in place in the
 * caller's buffer. The subfolder count makes do with a single chunk and stops early, while
 * folderEntries() collects full paths.
 */
#include "platform/DirectoryNames.h"

#include "platform/Fd.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kelvra::Platform {

namespace detail {

long readDirectoryChunk(int fd, char* buf, unsigned long size)
{
    return ::syscall(SYS_getdents64, fd, buf, size);
}

// Moves off to the next record. The returned name points into buf and lasts only until the buffer
// is reused.
const char* directoryRecord(const char* buf, long& off, unsigned char& type)
{
    const auto* d = reinterpret_cast<const struct dirent64*>(buf + off);
    off += d->d_reclen;
    type = d->d_type;
    return d->d_name;
}

} // namespace detail

bool hasSubfolders(int fd, int atLeast)
{
    return countSubfolders(fd, atLeast).count >= atLeast;
}

Subfolders countSubfolders(int fd, int atMost)
{
    // Aligned because the records are read in place as dirent64.
    alignas(8) char buf[32768];
    const long n = detail::readDirectoryChunk(fd, buf, sizeof buf);
    Subfolders out;
    // A failed read gives a negative n, so the loop does not run and the count stays 0.
    for (long off = 0; off < n && out.count < atMost;) {
        unsigned char type;
        const char* name = detail::directoryRecord(buf, off, type);
        if (type == DT_DIR && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) {
            if (out.count++ == 0)
                out.first = name;
        }
    }
    return out;
}

std::optional<std::vector<std::filesystem::path>> folderEntries(const std::filesystem::path& folder, int* error)
{
    const Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) {
        // Set only on failure; on success *error keeps its old value.
        if (error)
            *error = errno;
        return std::nullopt;
    }
    std::vector<std::filesystem::path> out;
    readDirectoryNames(fd.get(), [&](const char* name) { out.push_back(folder / name); });
    return out;
}

} // namespace kelvra::Platform
