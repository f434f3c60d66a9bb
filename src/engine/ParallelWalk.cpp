#include "engine/ParallelWalk.h"

#include "engine/DirectoryOpening.h"
#include "engine/Log.h"
#include "platform/DirectoryNames.h"



#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace kelvra::FS {
namespace {

// A directory being walked. It stays alive until its own listing and every directory below
// it are done (pending reaches 0); then its total goes to its parent.
struct Node {
    Node* parent = nullptr;
    std::size_t root = 0;            // index into the walk's roots
    // The full path is held only until the directory is listed: a deep tree keeps every
    // ancestor alive, and their paths would cost the square of its depth.
    std::string path;
    std::size_t pathLength = 0;
    std::string name;                // the last name (the whole path for a root)
    std::int64_t own = 0;            // the directory's own allocated size
    dev_t dev = 0;
    ino_t ino = 0;
    std::atomic<std::int64_t> sum{0};
    std::atomic<int> pending{1};     // 1 for its own listing + 1 per directory below it
    // Deep down a directory is opened relative to its nearest ancestor that kept its
    // descriptor (an anchor), so no open walks more than a few names.
    Node* base = nullptr;            // the nearest anchor above, or none: opened by path
    int levelsFromBase = 0;
    int anchor = -1;                 // own descriptor, kept until the node is done
    // Collecting entries in order (collect only).
    std::uint32_t index = 0;         // its place among its parent's names
    bool whole = false;              // nothing below it is kept
    std::optional<Entry> self;       // a whole directory's own entry
    std::vector<std::pair<std::uint32_t, Entry>> files;   // kept files, in listing order
    std::mutex outLock;
    std::vector<std::pair<std::uint32_t, std::vector<Entry>>> below;   // finished subdirectories
};

class SharedWalk {
public:
    SharedWalk(ScanContext& ctx, const SkipFn& skip, const LeaveFn& leave, std::size_t roots,
               const Selection* selection = nullptr)
        : ctx_(ctx), skip_(skip), leave_(leave), select_(selection), totals_(roots), rootDevs_(roots),
          kept_(selection ? roots : 0) {}

    std::vector<std::vector<Entry>> takeKept() { return std::move(kept_); }

    std::vector<std::int64_t> run(const std::vector<std::filesystem::path>& roots, unsigned threads)
    {
        std::vector<Node*> dirs;
        for (std::size_t i = 0; i < roots.size(); ++i) {
            std::string r = roots[i].native();
            while (r.size() > 1 && r.back() == '/')
                r.pop_back();
            struct stat st;
            if (r.empty() || ::lstat(r.c_str(), &st) != 0)
                continue;
            const std::int64_t own = std::int64_t(st.st_blocks) * 512;
            if (!S_ISDIR(st.st_mode)) {
                totals_[i] += own;
                if (select_ && S_ISREG(st.st_mode)) {
                    Entry e = entryOf(r, st, false);
                    if (!select_->file || select_->file(e))
                        kept_[i].push_back(std::move(e));
                }
                continue;
            }
            rootDevs_[i] = st.st_dev;
            auto* n = new Node;
            n->root = i;
            n->name = r;
            n->pathLength = r.size();
            n->path = std::move(r);
            n->own = own;
            n->dev = st.st_dev;
            n->ino = st.st_ino;
            dirs.push_back(n);
        }
        // The queue is a stack: reversed, the roots are taken in their order.
        queue_.assign(dirs.rbegin(), dirs.rend());
        const unsigned n = std::max(1u, threads);
        {
            std::vector<std::jthread> workers;
            for (unsigned t = 1; t < n; ++t)
                workers.emplace_back([this] { work(); });
            work();
        }
        std::vector<std::int64_t> out;
        out.reserve(totals_.size());
        for (auto& t : totals_)
            out.push_back(t.load());
        return out;
    }

private:
    struct Worker {
        std::uint64_t count = 0;
        std::vector<Node*> found;
        std::vector<char> names;   // NUL-separated names of one directory
        bool active = false;       // counted in active_
    };

    void work()
    {
        const WorkerThread mark;
        Worker w;
        Node* next = nullptr;
        while (next || (next = pop(w))) {
            Node* n = next;
            next = nullptr;
            if (stopped_.load(std::memory_order_relaxed)) {
                release(n);
            } else {
                list(w, n);
                std::string().swap(n->path);
                // Go on with one directory found here; share out the rest.
                if (!w.found.empty()) {
                    next = w.found.back();
                    w.found.pop_back();
                    push(w.found);
                    w.found.clear();
                }
                release(n);
            }
        }
    }

    // The next directory to list; nullptr when everything is done.
    Node* pop(Worker& w)
    {
        std::unique_lock g(mutex_);
        if (w.active) {
            w.active = false;
            --active_;
        }
        for (;;) {
            if (!queue_.empty()) {
                Node* n = queue_.back();
                queue_.pop_back();
                w.active = true;
                ++active_;
                return n;
            }
            if (active_ == 0) {
                wake_.notify_all();
                return nullptr;
            }
            ++waiting_;
            wake_.wait(g);
            --waiting_;
        }
    }

    void push(const std::vector<Node*>& nodes)
    {
        if (nodes.empty())
            return;
        std::lock_guard g(mutex_);
        queue_.insert(queue_.end(), nodes.rbegin(), nodes.rend());
        if (waiting_ > 0)
            wake_.notify_all();
    }

    // Counts one entry; false once the walk has been cancelled.
    bool tick(Worker& w, const std::string& path)
    {
        if (stopped_.load(std::memory_order_relaxed))
            return false;
        if (++w.count % 256 == 0) {
            if (ctx_.isCancelled()) {
                stopped_ = true;
                return false;
            }
            ctx_.setPath(pathText(path));
        }
        return true;
    }

    void report(const std::string& path, std::int64_t size)
    {
        if (leave_)
            leave_([&path] { return std::filesystem::path(path); }, size);
    }

    void report(const Node* n, std::int64_t size)
    {
        if (leave_)
            leave_([n] { return std::filesystem::path(fullPath(n)); }, size);
    }

    static std::string fullPath(const Node* n)
    {
        std::vector<const std::string*> names;
        for (; n; n = n->parent)
            names.push_back(&n->name);
        std::string out;
        for (auto it = names.rbegin(); it != names.rend(); ++it) {
            if (!out.empty() && out.back() != '/')
                out += '/';
            out += **it;
        }
        return out;
    }

    // Opens n's directory, relative to its anchor when it has one, and decides whether n
    // becomes an anchor for the directories below it.
    int openNode(Node* n)
    {
        const Node* at = n->base;
        std::string_view rel = n->path;
        if (at) {
            std::size_t start = at->pathLength;
            if (start < rel.size() && rel[start] == '/')
                ++start;
            rel.remove_prefix(start);
        }
        const int fd = openDirectoryBelow(at ? at->anchor : AT_FDCWD, rel, n->dev, n->ino);
        if (fd >= 0 && (n->levelsFromBase >= anchorLevels || rel.size() >= anchorBytes)) {
            // Past the cap, deeper directories open from a farther anchor: slower, still whole.
            if (anchors_.fetch_add(1, std::memory_order_relaxed) >= maxAnchors || (n->anchor = ::dup(fd)) < 0)
                anchors_.fetch_sub(1, std::memory_order_relaxed);
        }
        return fd;
    }

    // Lists one directory: counts its files and unentered directories, and collects the
    // directories to walk into w.found.
    void list(Worker& w, Node* n)
    {
        // The directory must still be the one its parent saw.
        int fd = openNode(n);
        if (fd < 0 || !readNames(fd, w.names)) {
            if (fd >= 0)
                ::close(fd);
            // Unreadable: counts with its own entry only, reported as finished.
            qCWarning(lcEngine) << "cannot read folder, its contents are left out:"
                                << displayText(n->path);
            tick(w, n->path);
            return;
        }
        const dev_t rootDev = rootDevs_[n->root];
        std::int64_t files = 0;
        std::string child;
        const bool keeping = select_ && !n->whole;
        std::uint32_t index = 0;
        for (std::size_t off = 0; off < w.names.size(); ++index) {
            const char* name = w.names.data() + off;
            const std::size_t len = std::strlen(name);
            off += len + 1;
            child.assign(n->path);
            if (child.back() != '/')
                child += '/';
            child.append(name, len);
            struct stat st;
            const bool ok = ::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
            if (!tick(w, child))
                break;
            if (!ok)
                continue;
            const std::int64_t size = std::int64_t(st.st_blocks) * 512;
            if (!S_ISDIR(st.st_mode)) {
                files += size;
                if (keeping && S_ISREG(st.st_mode)) {
                    Entry e = entryOf(child, st, false);
                    if (!select_->file || select_->file(e))
                        n->files.emplace_back(index, std::move(e));
                }
                continue;
            }
            Pick pick = Pick::descend;
            std::optional<Entry> self;
            if (keeping && select_->directory) {
                self = entryOf(child, st, true);
                pick = select_->directory(*self);
            }
            if (st.st_dev != rootDev || pick == Pick::skip || (skip_ && skip_(child))) {
                if (pick == Pick::whole)   // on another file system: its own entry only
                    n->files.emplace_back(index, std::move(*self));
                if (!tick(w, child))
                    break;
                files += size;
                report(child, size);
                continue;
            }
            auto* c = new Node;
            c->parent = n;
            c->root = n->root;
            c->path = child;
            c->pathLength = child.size();
            c->name.assign(name, len);
            c->own = size;
            c->dev = st.st_dev;
            c->ino = st.st_ino;
            c->index = index;
            c->whole = n->whole || pick == Pick::whole;
            if (pick == Pick::whole)
                c->self = std::move(self);
            c->base = n->anchor >= 0 ? n : n->base;
            c->levelsFromBase = n->anchor >= 0 ? 1 : n->levelsFromBase + 1;
            n->pending.fetch_add(1, std::memory_order_relaxed);
            w.found.push_back(c);
        }
        ::close(fd);
        n->sum.fetch_add(files, std::memory_order_relaxed);
        totals_[n->root].fetch_add(files, std::memory_order_relaxed);
    }

    // Drops one hold on n; the last one reports n's total and passes it up.
    void release(Node* n)
    {
        while (n && n->pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            Node* parent = n->parent;
            const std::int64_t size = n->own + n->sum.load(std::memory_order_acquire);
            if (!stopped_.load()) {
                totals_[n->root].fetch_add(n->own, std::memory_order_relaxed);
                report(n, size);
                if (select_)
                    keep(n, parent, size);
                if (parent)
                    parent->sum.fetch_add(size, std::memory_order_release);
            }
            if (n->anchor >= 0) {
                ::close(n->anchor);
                anchors_.fetch_sub(1, std::memory_order_relaxed);
            }
            delete n;
            n = parent;
        }
    }

    // Hands n's kept entries, in walk order, to its parent (or the root's result).
    void keep(Node* n, Node* parent, std::int64_t size)
    {
        std::vector<Entry> out;
        if (n->self) {
            n->self->size = size;
            out.push_back(std::move(*n->self));
        } else {
            std::lock_guard g(n->outLock);   // the last subdirectory may still be leaving
            auto& below = n->below;
            std::sort(below.begin(), below.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            auto file = n->files.begin();
            for (auto& [index, entries] : below) {
                for (; file != n->files.end() && file->first < index; ++file)
                    out.push_back(std::move(file->second));
                std::move(entries.begin(), entries.end(), std::back_inserter(out));
            }
            for (; file != n->files.end(); ++file)
                out.push_back(std::move(file->second));
        }
        if (!parent) {
            kept_[n->root] = std::move(out);
        } else if (!out.empty()) {
            std::lock_guard g(parent->outLock);
            parent->below.emplace_back(n->index, std::move(out));
        }
    }

    static bool readNames(int fd, std::vector<char>& names)
    {
        names.clear();
        return Platform::readDirectoryNames(fd, [&](const char* name) {
            names.insert(names.end(), name, name + std::strlen(name) + 1);
        });
    }

    ScanContext& ctx_;
    const SkipFn& skip_;
    const LeaveFn& leave_;
    const Selection* select_;
    std::vector<std::atomic<std::int64_t>> totals_;
    std::vector<dev_t> rootDevs_;
    std::atomic<bool> stopped_{false};
    std::vector<std::vector<Entry>> kept_;
    std::atomic<int> anchors_{0};
    static constexpr int anchorLevels = 32;
    static constexpr std::size_t anchorBytes = 2048;
    static constexpr int maxAnchors = 256;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Node*> queue_;   // a stack: the newest directories first keeps few alive
    int active_ = 0;
    int waiting_ = 0;
};

} // namespace

std::vector<std::int64_t> parallelWalk(const std::vector<std::filesystem::path>& roots,
                                       ScanContext& context, const SkipFn& skip,
                                       const LeaveFn& leave, unsigned threads)
{
    return SharedWalk(context, skip, leave, roots.size()).run(roots, threads);
}

std::vector<std::vector<Entry>> collect(const std::vector<std::filesystem::path>& roots, ScanContext& context,
                                        const Selection& selection, unsigned threads)
{
    const SkipFn noSkip;
    const LeaveFn noLeave;
    SharedWalk walk(context, noSkip, noLeave, roots.size(), &selection);
    walk.run(roots, threads);
    return walk.takeKept();
}

} // namespace kelvra::FS
