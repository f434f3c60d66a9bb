#pragma once
// What an entry takes on disk, as the file system reports it: sparse files count only what
// is written, compressed or deduplicated blocks as stored. Safe from any thread.

#include <sys/stat.h>

#include <cstdint>

namespace kelvra::Platform {

// Allocated bytes of the entry examined as st (Linux counts st_blocks in 512-byte units,
// whatever the file system's block size).
inline std::int64_t allocatedSize(const struct stat& st)
{
    return std::int64_t(st.st_blocks) * 512;
}

} // namespace kelvra::Platform
