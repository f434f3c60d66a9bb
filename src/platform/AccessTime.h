#pragma once
// Reading a file's content without changing its access time, so that a scan which reads
// files does not make them look recently used to a scan that goes by that date. Safe from
// any thread.

namespace kelvra::Platform {

// openat(at, name, flags) that leaves the access time alone where the system allows it (only
// the file's owner may ask; anyone else's file is opened the ordinary way). -1 with errno,
// else a descriptor the caller owns.
int openLeavingAccessTime(int at, const char* name, int flags);

} // namespace kelvra::Platform
