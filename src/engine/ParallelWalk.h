#pragma once
// A folder walk whose directories are shared out over several threads: the counterpart of
// FS::walk for measuring large trees. Sizes, totals and the directories reported to leave
// are exactly those of FS::walk on each root; only the order of the callbacks differs.

#include "engine/FS.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::FS {

// Asked for every directory below a root, before its contents: true passes over them
// (the directory then counts with its own entry only, as FS::Visit::skip does).
using SkipFn = std::function<bool(const std::filesystem::path&)>;

// A directory met by walkFolders, as its callbacks see it: valid during the call only, and so
// are its parents, up to the walk's root. Paths are made only when asked, so a deep tree
// costs nothing per level for them.
struct Folder {
    const Folder* parent = nullptr;   // nullptr for a root
    std::string name;                 // the last name; a root's whole path
    std::uint64_t serial = 0;         // unique among one walk's directories, never reused
    std::size_t root = 0;             // index of the walk's root it lies in

    std::filesystem::path path() const;   // the root's path followed by the names below it
};

// What walkFolders calls, from several threads at once. skip is asked for every directory
// below a root before its contents (parent and the directory's name): true passes over it.
// leave gets every directory, roots included, with its total after its contents.
struct FolderCalls {
    std::function<bool(const Folder& parent, std::string_view name)> skip;
    std::function<void(const Folder& folder, std::int64_t size)> leave;
};

// parallelWalk with the directories as Folder records instead of paths.
std::vector<std::int64_t> walkFolders(const std::vector<std::filesystem::path>& roots, ScanContext& context,
                                      const FolderCalls& calls, unsigned threads = workerCount());

// Walks every root as FS::walk would (allocated sizes, no symbolic link followed, no other
// file system entered below a root, unreadable directories with their own entry), the
// directories of all roots shared among up to `threads` workers (the caller and as many as
// workerPool() has free). skip and leave are called from several threads at once; a
// directory's leave always comes after those of the directories below it. Each worker checks
// cancellation and sets the context's path every 256 entries it handles; after a
// cancellation the unfinished directories are never reported. Returns one total per root,
// in the order of roots (0 for a root that cannot be examined).
std::vector<std::int64_t> parallelWalk(const std::vector<std::filesystem::path>& roots,
                                       ScanContext& context, const SkipFn& skip = {},
                                       const LeaveFn& leave = {}, unsigned threads = workerCount());

// What an ordered parallel walk does with a directory below a root.
enum class Pick {
    descend,   // walk its contents
    skip,      // count its own entry only, as Visit::skip does
    whole,     // walk it, keep none of its contents: the directory is kept, sized as a tree
};

// What a selection sees of a regular file before it is kept: the entry is made only for
// what is kept.
struct Candidate {
    std::string_view name;        // the last name
    std::int64_t size = 0;        // allocated: Platform::allocatedSize
    std::int64_t length = 0;      // st_size
    bool isDataless = false;      // as Entry::isDataless
};

// Which entries an ordered parallel walk keeps. Both are called on the workers, several at
// once, so they may only read what they are given.
struct Selection {
    std::function<Pick(std::string_view name)> directory;   // unset: descend everywhere
    std::function<bool(const Candidate&)> file;             // regular files outside whole directories
};

// Walks every root as FS::walk would, the directories of all roots shared among `threads`
// workers, and returns per root the kept entries in exactly the order in which FS::walk's
// visit would meet them (a whole directory where it is met, its size the total of its tree).
// Only kept entries are held, so memory follows what is kept, not the tree.
std::vector<std::vector<Entry>> collect(const std::vector<std::filesystem::path>& roots, ScanContext& context,
                                        const Selection& selection, unsigned threads = workerCount());

} // namespace kelvra::FS
