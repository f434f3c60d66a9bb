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

// What an ordered parallel walk does with a directory below a root.
enum class Pick {
    descend,   // walk its contents
    skip,      // count its own entry only, as Visit::skip does
    whole,     // walk it, keep none of its contents: the directory is kept, sized as a tree
};

// Which entries an ordered parallel walk keeps. Both are called on the workers, several at
// once, so they may only read the entry.
struct Selection {
    std::function<Pick(const Entry&)> directory;   // unset: descend everywhere
    std::function<bool(const Entry&)> file;        // regular files outside whole directories
};

// Walks every root as FS::walk would, the directories of all roots shared among `threads`
// workers, and returns per root the kept entries in exactly the order in which FS::walk's
// visit would meet them (a whole directory where it is met, its size the total of its tree).
// Only kept entries are held, so memory follows what is kept, not the tree.
std::vector<std::vector<Entry>> collect(const std::vector<std::filesystem::path>& roots, ScanContext& context,
                                        const Selection& selection, unsigned threads = workerCount());

} // namespace kelvra::FS
