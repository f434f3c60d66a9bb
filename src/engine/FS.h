#pragma once
// The one folder walk used to measure and search trees, and the order-keeping parallel map.
// The walk counts allocated blocks, never follows symbolic links and never enters another
// file system; it reports progress and honours cancellation through a ScanContext.

#include "engine/ScanContext.h"
#include "engine/Workers.h"

#include <QDateTime>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct stat;

namespace kelvra {

// Text of a path that keeps every byte: valid UTF-8 decodes as usual, every other byte
// becomes U+DC80+byte, so two different paths never share an id. Not for display.
QString pathText(const std::filesystem::path& path);
// The same for raw bytes: no path object is made, which costs a split per name.
QString pathText(std::string_view raw);
inline QString pathText(const std::string& raw) { return pathText(std::string_view(raw)); }
inline QString pathText(const char* raw) { return pathText(std::string_view(raw)); }

// A path as a person reads it (the system's file-name decoding): every path, name or folder
// shown on screen or written to the log goes through here.
QString displayText(const std::filesystem::path& path);

} // namespace kelvra

namespace kelvra::FS {

struct Entry {
    std::filesystem::path path;   // walked root followed by the names below it
    bool isDirectory = false;     // directories come before their contents
    std::int64_t size = 0;        // own allocated size (Platform::allocatedSize)
    std::int64_t length = 0;      // st_size: identical files have equal lengths, not blocks
    QDateTime modified;           // whole seconds
    std::int64_t modifiedNs = 0;  // the modification time to the nanosecond: tells a rewrite
    QDateTime accessed;           // later of access and modification time
    std::uint64_t inode = 0;
    std::uint64_t device = 0;     // st_dev: hard links are one file only on the same device
    bool isDataless = false;      // contents only in cloud storage (never on Linux)

    bool operator==(const Entry&) const = default;
};

// The entry for path with its status (from lstat): what the walks report.
Entry entryOf(const std::filesystem::path& path, const struct ::stat& status, bool isDirectory);

enum class Visit { descend, skip };

using VisitFn = std::function<Visit(const Entry&)>;
// Called after a directory's contents: a producer of its path (built only when asked) and
// its total size, at every level including the root.
using LeaveFn = std::function<void(const std::function<std::filesystem::path()>&, std::int64_t)>;

// Walks root on the calling thread. Every 256th entry it checks cancellation (stopping with
// the total so far) and sets the context's path. Returns the allocated size of everything
// reached; 0 when the root cannot be examined. A plain measure (no callbacks) of a folder with
// several subfolders, asked outside a parallel worker, shares the folders out over the
// shared worker pool (parallelWalk): same total, its progress and cancellation per worker.
std::int64_t walk(const std::filesystem::path& root, ScanContext& context,
                  const VisitFn& visit = {}, const LeaveFn& leave = {});

// Marks the calling thread as a parallel worker while it lives, so a walk measured on it stays
// on that thread instead of starting workers of its own.
class WorkerThread {
public:
    WorkerThread();
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

private:
    bool outer_;
};

// transform applied to every element, results in input order; transform runs on several
// threads at once and must only read shared data or guard its own writes.
template <typename T, typename F>
auto parallelMap(const std::vector<T>& items, F&& transform)
    -> std::vector<std::invoke_result_t<F&, const T&>>
{
    using U = std::invoke_result_t<F&, const T&>;
    std::vector<std::optional<U>> cells(items.size());
    if (!items.empty()) {
        std::atomic<std::size_t> next{0};
        auto work = [&] {
            const WorkerThread mark;
            for (std::size_t i; (i = next.fetch_add(1)) < items.size();)
                cells[i].emplace(transform(items[i]));   // one slot per index: no lock needed
        };
        shareOut(unsigned(std::min<std::size_t>(workerCount(), items.size())), work);
    }
    std::vector<U> out;
    out.reserve(items.size());
    for (auto& s : cells)
        out.push_back(std::move(*s));
    return out;
}

} // namespace kelvra::FS
