#include "services/LensIndex.h"

#include "engine/FS.h"
#include "engine/ParallelWalk.h"
#include "platform/DirectoryNames.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace kelvra {
namespace {

std::function<void(const std::filesystem::path&)> beforeFolder;   // tests only

} // namespace

void LensIndex::setBeforeFolderForTesting(std::function<void(const std::filesystem::path&)> hook)
{
    beforeFolder = std::move(hook);
}

bool LensIndex::isExcluded(const std::string& path)
{
    // The first two hold other volumes' mount points on the system this was designed for;
    // the others are Linux's kernel and runtime file systems, which hold no disk space.
    static constexpr std::array<std::string_view, 6> excluded{
        "/System/Volumes", "/Volumes", "/proc", "/sys", "/dev", "/run"};
    return std::find(excluded.begin(), excluded.end(), path) != excluded.end();
}

void LensIndex::scan(const std::filesystem::path& root, ScanContext& context)
{
    const auto entries = Platform::folderEntries(root);
    if (!entries)
        return;
    struct stat rootStat;
    if (::stat(root.c_str(), &rootStat) != 0)
        return;
    std::vector<std::filesystem::path> walks;
    for (const auto& e : *entries) {
        if (isExcluded(e.native()))
            continue;
        // A folder on another file system (a mount point) is not walked: nothing below it
        // is remembered and listing measures its own entry only.
        struct stat st;
        if (::lstat(e.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev != rootStat.st_dev)
            continue;
        walks.push_back(e);
    }
    const FS::SkipFn skip = [](const std::filesystem::path& p) {
        if (beforeFolder)
            beforeFolder(p);
        return isExcluded(p.native());
    };
    const FS::LeaveFn leave = [this](const std::function<std::filesystem::path()>& path,
                                     std::int64_t total) {
        if (total < rememberedMinimum)
            return;
        std::string key = path().native();
        std::lock_guard g(lock_);
        sizes_[std::move(key)] = total;
    };
    FS::parallelWalk(walks, context, skip, leave);
}

std::vector<LensNode> LensIndex::children(const std::filesystem::path& folder) const
{
    const auto entries = Platform::folderEntries(folder);
    if (!entries)
        return {};
    struct stat folderStat {};
    const bool haveFolderStat = ::stat(folder.c_str(), &folderStat) == 0;
    std::vector<LensNode> nodes;
    nodes.reserve(entries->size());
    for (const auto& e : *entries) {
        if (isExcluded(e.native()))
            continue;
        struct stat st {};
        const bool ok = ::lstat(e.c_str(), &st) == 0;
        LensNode node{e, 0, false};
        if (ok && S_ISDIR(st.st_mode)) {
            node.isFolder = e.extension() != ".app";
            if (auto s = size(e.native())) {
                node.size = *s;
            } else if (haveFolderStat && st.st_dev != folderStat.st_dev) {
                node.size = std::int64_t(st.st_blocks) * 512;   // another file system
            } else {
                ScanContext own;
                node.size = FS::walk(e, own);
            }
        } else if (ok) {
            node.size = std::int64_t(st.st_blocks) * 512;
        }
        nodes.push_back(std::move(node));
    }
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const LensNode& a, const LensNode& b) { return a.size > b.size; });
    return nodes;
}

void LensIndex::forget(const std::string& given, std::int64_t removed)
{
    std::string path = given;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    std::lock_guard g(lock_);
    const std::string prefix = path + '/';
    for (auto it = sizes_.begin(); it != sizes_.end();) {
        if (it->first == path || it->first.starts_with(prefix))
            it = sizes_.erase(it);
        else
            ++it;
    }
    std::filesystem::path ancestor = std::filesystem::path(path).parent_path();
    while (ancestor.native().size() > 1) {
        if (auto it = sizes_.find(ancestor.native()); it != sizes_.end())
            it->second = std::max<std::int64_t>(0, it->second - removed);
        const auto up = ancestor.parent_path();
        if (up == ancestor)
            break;
        ancestor = up;
    }
}

std::optional<std::int64_t> LensIndex::size(const std::string& path) const
{
    std::lock_guard g(lock_);
    if (auto it = sizes_.find(path); it != sizes_.end())
        return it->second;
    return std::nullopt;
}

} // namespace kelvra
