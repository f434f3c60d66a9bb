#pragma once
// A folder walk whose directories are shared out over several threads: the counterpart of
// FS::walk for measuring large trees. Sizes, totals and the directories reported to leave
// are exactly those of FS::walk on each root; only the order of the callbacks differs.

#include "engine/FS.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace kelvra::FS {

// Asked for every directory below a root, before its contents: true passes over them
// (the directory then counts with its own entry only, as FS::Visit::skip does).
using SkipFn = std::function<bool(const std::filesystem::path&)>;

// Walks every root as FS::walk would (allocated sizes, no symbolic link followed, no other
// file system entered below a root, unreadable directories with their own entry), the
// directories of all roots shared among `threads` workers. skip and leave are called from
// several threads at once; a directory's leave always comes after those of the directories
// below it. Each worker checks cancellation and sets the context's path every 256 entries
// it handles; after a cancellation the unfinished directories are never reported. Returns
// one total per root, in the order of roots (0 for a root that cannot be examined).
std::vector<std::int64_t> parallelWalk(const std::vector<std::filesystem::path>& roots,
                                       ScanContext& context, const SkipFn& skip = {},
                                       const LeaveFn& leave = {}, unsigned threads = workerCount());

} // namespace kelvra::FS
