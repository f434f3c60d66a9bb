#pragma once
// The one way the program lists a folder: entry names read straight from the kernel
// (getdents64), for the folder walks, the scanners' listings and the recursive removals.
// Everything here is safe from many threads at once (each call has its own buffer).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::Platform {

namespace detail {
// One read of the directory's entries into buf: bytes read, 0 at the end, -1 with errno.
long readDirectoryChunk(int fd, char* buf, unsigned long size);
// The name and type (DT_*) of the record at buf + off, and where the next one starts.
const char* directoryRecord(const char* buf, long& off, unsigned char& type);
} // namespace detail

// Calls add(const char* name) for every entry of the open directory fd but "." and "..", in
// the order the directory lists them. False when nothing could be read (errno says why); a
// read that fails half-way keeps what came before. Reads from fd's current offset.
template <typename Add>
bool readDirectoryNames(int fd, Add&& add)
{
    alignas(8) char buf[32768];
    bool any = false;
    for (;;) {
        const long n = detail::readDirectoryChunk(fd, buf, sizeof buf);
        if (n < 0)
            return any;
        if (n == 0)
            return true;
        for (long off = 0; off < n;) {
            unsigned char type;
            const char* nm = detail::directoryRecord(buf, off, type);
            if (nm[0] == '.' && (nm[1] == 0 || (nm[1] == '.' && nm[2] == 0)))
                continue;
            any = true;
            add(nm);
        }
    }
}

// True when the first read of the open directory fd names at least `atLeast` folders (by the
// entry type the file system reports; entries of unknown type do not count).
bool hasSubfolders(int fd, int atLeast);

// The folders the first read of the open directory fd names (by entry type, as above),
// counted no further than atMost, and the first one's name.
struct Subfolders {
    int count = 0;
    std::string first;
};
Subfolders countSubfolders(int fd, int atMost);

// The entries of folder (folder / name), hidden ones included, in listing order; the folder
// itself may be reached through a symbolic link. Nothing, with errno in *error, when it cannot
// be opened; a read that fails keeps the entries before it.
std::optional<std::vector<std::filesystem::path>> folderEntries(const std::filesystem::path& folder,
                                                                int* error = nullptr);

} // namespace kelvra::Platform
