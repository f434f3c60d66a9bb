#include "services/LensIndex.h"

#include "engine/FS.h"
#include "engine/ParallelWalk.h"
#include "platform/AllocatedSize.h"
#include "platform/DirectoryNames.h"
#include "platform/Fd.h"
#include "platform/Mounts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // Where the system this was designed for keeps other volumes' mount points.
    static constexpr std::array<std::string_view, 2> volumes{"/System/Volumes", "/Volumes"};
    const auto kernel = Platform::kernelFileSystemRoots();
    return std::find(volumes.begin(), volumes.end(), path) != volumes.end()
        || std::find(kernel.begin(), kernel.end(), path) != kernel.end();
}

namespace {

// The names of an absolute path, in order ("//a/b/" gives a, b).
template <typename Fn>
void forEachName(std::string_view path, Fn&& fn)
{
    std::size_t pos = 0;
    while (pos < path.size()) {
        const std::size_t end = std::min(path.find('/', pos), path.size());
        if (end > pos && !fn(path.substr(pos, end - pos)))
            return;
        pos = end + 1;
    }
}

// Only these last names can end an excluded path: a cheap test before the path is made.
bool mayBeExcluded(std::string_view name)
{
    if (name == "Volumes")
        return true;
    for (const std::string_view root : Platform::kernelFileSystemRoots())
        if (root.substr(1) == name)
            return true;
    return false;
}

} // namespace

std::uint32_t LensIndex::child(std::uint32_t parent, std::string_view name) const
{
    const auto it = children_.find(Key{parent, name});
    return it == children_.end() ? none : it->second;
}

std::uint32_t LensIndex::addChild(std::uint32_t parent, std::string_view name)
{
    if (const std::uint32_t found = child(parent, name); found != none)
        return found;
    const auto at = std::uint32_t(folders_.size());
    folders_.push_back(Folder{parent, std::string(name), -1});
    children_.emplace(Key{parent, folders_.back().name}, at);
    return at;
}

std::uint32_t LensIndex::find(std::string_view path) const
{
    if (!path.starts_with('/'))
        return none;
    std::uint32_t at = 0;
    forEachName(path, [&](std::string_view name) { return (at = child(at, name)) != none; });
    return at;
}

std::uint32_t LensIndex::addPath(std::string_view path)
{
    std::uint32_t at = 0;
    forEachName(path, [&](std::string_view name) {
        at = addChild(at, name);
        return true;
    });
    return at;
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
    FS::FolderCalls calls;
    calls.skip = [](const FS::Folder& parent, std::string_view name) {
        if (beforeFolder)
            beforeFolder(parent.path() / name);
        return mayBeExcluded(name) && isExcluded((parent.path() / name).native());
    };
    // The walk's folders still being finished, by serial, and where they stand in the tree:
    // a folder finds its place from its parent's, so no path is made while walking.
    std::unordered_map<std::uint64_t, std::uint32_t> placed;
    calls.leave = [&](const FS::Folder& folder, std::int64_t total) {
        std::lock_guard g(lock_);
        const auto own = placed.find(folder.serial);
        std::uint32_t at;
        if (own != placed.end()) {
            at = own->second;
            placed.erase(own);
        } else if (total < rememberedMinimum) {
            return;
        } else {
            // Up to the nearest ancestor already placed (or the root), then down again.
            std::vector<const FS::Folder*> up;
            const FS::Folder* f = &folder;
            at = none;
            for (; f; f = f->parent) {
                if (const auto it = placed.find(f->serial); it != placed.end()) {
                    at = it->second;
                    break;
                }
                up.push_back(f);
            }
            for (auto it = up.rbegin(); it != up.rend(); ++it) {
                at = (*it)->parent ? addChild(at, (*it)->name) : addPath((*it)->name);
                if (*it != &folder)
                    placed.emplace((*it)->serial, at);
            }
        }
        if (total >= rememberedMinimum)
            folders_[at].size = total;
    };
    FS::walkFolders(walks, context, calls);
}

std::vector<LensNode> LensIndex::children(const std::filesystem::path& folder) const
{
    // The folder itself may be reached through a symbolic link; its entries are looked at
    // from its descriptor, one name each, not by their whole paths.
    Platform::Fd opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!opened.valid())
        return {};
    const int fd = opened.get();
    std::vector<std::string> names;
    Platform::readDirectoryNames(fd, [&](const char* name) { names.emplace_back(name); });
    struct stat folderStat {};
    const bool haveFolderStat = ::fstat(fd, &folderStat) == 0;
    std::string key = folder.native();
    while (key.size() > 1 && key.back() == '/')
        key.pop_back();

    std::vector<LensNode> nodes;
    nodes.reserve(names.size());
    std::vector<std::size_t> unmeasured;   // folders neither remembered nor on another file system
    {
        std::lock_guard g(lock_);
        const std::uint32_t at = find(key);
        for (const std::string& name : names) {
            LensNode node{folder / name, 0, false};
            if (mayBeExcluded(name) && isExcluded(node.url.native()))
                continue;
            struct stat st {};
            if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                nodes.push_back(std::move(node));
                continue;
            }
            if (!S_ISDIR(st.st_mode)) {
                node.size = Platform::allocatedSize(st);
            } else {
                node.isFolder = !name.ends_with(".app") || name == ".app";
                const std::uint32_t c = at == none ? none : child(at, name);
                if (c != none && folders_[c].size >= 0)
                    node.size = folders_[c].size;
                else if (haveFolderStat && st.st_dev != folderStat.st_dev)
                    node.size = Platform::allocatedSize(st);   // another file system
                else
                    unmeasured.push_back(nodes.size());
            }
            nodes.push_back(std::move(node));
        }
    }
    opened.reset();
    // Measured together, one walk per folder on each processor.
    const auto sizes = FS::parallelMap(unmeasured, [&](std::size_t i) {
        ScanContext own;
        return FS::walk(nodes[i].url, own);
    });
    for (std::size_t k = 0; k < unmeasured.size(); ++k)
        nodes[unmeasured[k]].size = sizes[k];
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const LensNode& a, const LensNode& b) { return a.size > b.size; });
    return nodes;
}

void LensIndex::forget(const std::string& path, std::int64_t removed)
{
    if (!path.starts_with('/'))
        return;
    std::lock_guard g(lock_);
    // The folders along the path that the tree holds; the path itself among them when it is
    // remembered or holds remembered folders.
    std::vector<std::uint32_t> along;
    std::size_t names = 0;
    std::uint32_t at = 0;
    forEachName(path, [&](std::string_view name) {
        ++names;
        if ((at = child(at, name)) == none)
            return false;
        along.push_back(at);
        return true;
    });
    if (names == 0) {   // "/" itself: only its own total goes
        folders_[0].size = -1;
        return;
    }
    if (along.size() == names) {
        // Unhooked from its parent, the folder and everything below it can no longer be found.
        const std::uint32_t target = along.back();
        along.pop_back();
        children_.erase(Key{folders_[target].parent, folders_[target].name});
    }
    for (const std::uint32_t up : along)
        if (folders_[up].size >= 0)
            folders_[up].size = std::max<std::int64_t>(0, folders_[up].size - removed);
}

std::optional<std::int64_t> LensIndex::size(const std::string& path) const
{
    std::string key = path;
    while (key.size() > 1 && key.back() == '/')
        key.pop_back();
    std::lock_guard g(lock_);
    const std::uint32_t at = find(key);
    if (at == none || folders_[at].size < 0)
        return std::nullopt;
    return folders_[at].size;
}

} // namespace kelvra
