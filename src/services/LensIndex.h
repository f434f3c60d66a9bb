#pragma once
// The folder-size index behind the space lens: one scan measures everything below a root
// and remembers the totals of the big folders, so that each folder the user opens is listed
// from memory, largest entry first. Shared by reference (std::shared_ptr) between the lens
// model and its background tasks; the remembered sizes sit behind a lock.

#include "engine/ScanContext.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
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
    mutable std::mutex lock_;
    std::unordered_map<std::string, std::int64_t> sizes_;
};

} // namespace kelvra
