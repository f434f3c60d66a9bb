#pragma once
// The folder-size index behind the space lens: one scan measures everything below a root
// and remembers the totals of the big folders, so that each folder the user opens is listed
// from memory, largest entry first. Shared by reference (std::shared_ptr) between the lens
// model and its background tasks; the remembered sizes sit behind a lock.

#include "engine/ScanContext.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kelvra {

struct LensNode {
    std::filesystem::path url;   // the entry as the folder listing returned it
    std::int64_t size = 0;       // allocated bytes; for a folder everything below it
    bool isFolder = false;       // a directory the user can open (application bundles are not)

    std::string id() const { return url.native(); }
    bool operator==(const LensNode&) const = default;
};

class LensIndex {
public:
    // Folders at least this big are remembered by a scan.
    static constexpr std::int64_t rememberedMinimum = 1'000'000;

    // Blocking. Measures every entry of root (in parallel) and remembers the totals of the
    // folders of at least rememberedMinimum bytes that it finished. Never enters another
    // file system than root's, nor the excluded paths. Progress and cancellation through
    // context; after a cancellation only the folders finished before it are remembered.
    void scan(const std::filesystem::path& root, ScanContext& context);

    // Blocking. The folder's direct entries, largest first (equal sizes in listing order);
    // folders that were not remembered are measured on the spot. Empty when the folder
    // cannot be listed.
    std::vector<LensNode> children(const std::filesystem::path& folder) const;

    // path and everything below it are forgotten; the remembered totals of the folders above
    // it are lowered by removed (never below 0). "/" is never changed.
    void forget(const std::string& path, std::int64_t removed);

    // The remembered total of a folder, if any.
    std::optional<std::int64_t> size(const std::string& path) const;

    // Paths that are never measured or listed.
    static bool isExcluded(const std::string& path);

    // Tests only: called on the scan's workers with every folder below root before its
    // contents are walked, so a test can act in the middle of a scan (empty function: none).
    // Set it while no scan runs.
    static void setBeforeFolderForTesting(std::function<void(const std::filesystem::path&)> hook);

private:
    // Remembered folders form a tree of names from "/" (folders_[0]): a folder costs its own
    // name, however deep it lies, and a path is found one name at a time.
    struct Folder {
        std::uint32_t parent = 0;
        std::string name;
        std::int64_t size = -1;   // -1: not remembered (an ancestor kept for its names)
    };
    struct Key {
        std::uint32_t parent;
        std::string_view name;   // points into the child's Folder::name
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const
        {
            return std::hash<std::string_view>()(k.name) ^ (std::size_t(k.parent) * 0x9E3779B97F4A7C15ull);
        }
    };
    static constexpr std::uint32_t none = ~std::uint32_t(0);

    // All under lock_.
    std::uint32_t child(std::uint32_t parent, std::string_view name) const;
    std::uint32_t addChild(std::uint32_t parent, std::string_view name);
    std::uint32_t find(std::string_view path) const;     // none when not in the tree
    std::uint32_t addPath(std::string_view path);

    mutable std::mutex lock_;
    std::deque<Folder> folders_{Folder{}};   // a deque: names stay where keys point
    std::unordered_map<Key, std::uint32_t, KeyHash> children_;
};

} // namespace kelvra
