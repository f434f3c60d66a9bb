#pragma once
// Reads a directory's entry names straight from the kernel (getdents64), for the folder walks.

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kelvra::FS {

// Calls add(const char* name) for every entry of the open directory fd but "." and "..", in
// the order the directory lists them. False when nothing could be read; a read that fails
// half-way keeps what came before.
template <typename Add>
bool readDirectoryNames(int fd, Add&& add)
{
    alignas(8) char buf[32768];
    bool any = false;
    for (;;) {
        const long n = ::syscall(SYS_getdents64, fd, buf, sizeof buf);
        if (n < 0)
            return any;
        if (n == 0)
            return true;
        for (long off = 0; off < n;) {
            auto* d = reinterpret_cast<struct dirent64*>(buf + off);
            off += d->d_reclen;
            const char* nm = d->d_name;
            if (nm[0] == '.' && (nm[1] == 0 || (nm[1] == '.' && nm[2] == 0)))
                continue;
            any = true;
            add(nm);
        }
    }
}

} // namespace kelvra::FS
