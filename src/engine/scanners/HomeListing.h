#pragma once
// Folder listings and presence tests for scanners that look inside the home folder. Nothing
// here follows a path out of the home: a folder that resolves outside it (a symbolic link to
// elsewhere) lists nothing, so no scanner can offer an item outside the home. All functions
// are safe from many threads at once.

#include <QString>

#include <filesystem>
#include <vector>

namespace kelvra::Scanners {

struct Listing {
    std::vector<std::filesystem::path> entries;   // folder / name, in the order readdir gives
    bool refused = false;                          // the system refused the listing (permission)
};

// The folder's immediate entries, hidden ones included, "." and ".." left out. A missing
// folder, one that is not a folder, or one outside the home lists nothing and is not refused.
Listing listFolder(const std::filesystem::path& folder);
std::vector<std::filesystem::path> list(const std::filesystem::path& folder);

// The entry itself exists (lstat: a dangling symbolic link counts).
bool present(const std::filesystem::path& path);

// The path's parent folder resolves to the home folder or a folder inside it (the last
// component is taken as it is, a link as the link).
bool insideHome(const std::filesystem::path& path);

// The last component as display text.
QString fileName(const std::filesystem::path& path);

} // namespace kelvra::Scanners
