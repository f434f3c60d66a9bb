#include "engine/ParallelWalk.h"

#include "engine/DirectoryOpening.h"
#include "engine/Log.h"
#include "platform/AllocatedSize.h"
#include "platform/DirectoryNames.h"
#include "platform/Fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <list>
#include <mutex>
#include <optional>
#include <string>

namespace kelvra::FS {
namespace {

// The names from the root down to f, joined: a string, as a path object splits every name.
std::string joinedPath(const Folder* folder)
{
    std::size_t length = 0;
    std::vector<const std::string*> names;
    for (const Folder* f = folder; f; f = f->parent) {
        names.push_back(&f->name);
        length += f->name.size() + 1;
    }
    std::string out;
    out.reserve(length);
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!out.empty() && out.back() != '/')
            out += '/';
        out += **it;
    }
    return out;
}

std::string childPath(const Folder& parent, std::string_view name)
{
    std::string out = joinedPath(&parent);
    if (out.back() != '/')
        out += '/';
    out += name;
    return out;
}

} // namespace

std::filesystem::path Folder::path() const
{
    return joinedPath(this);
}

namespace {

// A directory being walked. It stays alive until its own listing and every directory below
// it are done (pending reaches 0); then its total goes to its parent. It holds no path: a
// deep tree keeps every ancestor alive, and their paths would cost the square of its depth.
struct Node : Folder {
    std::int64_t own = 0;            // the directory's own allocated size
    dev_t dev = 0;
    ino_t ino = 0;
    std::atomic<std::int64_t> sum{0};
    std::atomic<int> pending{1};     // 1 for its own listing + 1 per directory below it
    // Taken from the shared queue, a directory is opened relative to its nearest ancestor
    // that kept its descriptor (an anchor), so no open walks more than a few names.
    Node* base = nullptr;            // the nearest anchor above, or none: opened by path
    int levelsFromBase = 0;
    std::size_t bytesFromBase = 0;   // length of the names from the anchor down to here
    Platform::Fd anchor;             // own descriptor, kept until the node is done
    // Collecting entries in order (collect only).
    std::uint32_t index = 0;         // its place among its parent's names
    bool whole = false;              // nothing below it is kept
    std::optional<Entry> self;       // a whole directory's own entry
    std::vector<std::pair<std::uint32_t, Entry>> files;   // kept files, in listing order
    std::mutex outLock;
    std::vector<std::pair<std::uint32_t, std::list<Entry>>> below;   // finished subdirectories

    Node* parentNode() const { return static_cast<Node*>(const_cast<Folder*>(parent)); }
};

class SharedWalk {
public:
    SharedWalk(ScanContext& ctx, const FolderCalls& calls, std::size_t roots, const Selection* selection = nullptr)
        : ctx_(ctx), calls_(calls), select_(selection), totals_(roots), rootDevs_(roots),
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
            const std::int64_t own = Platform::allocatedSize(st);
            if (!S_ISDIR(st.st_mode)) {
                totals_[i] += own;
                if (select_ && S_ISREG(st.st_mode) && (!select_->file || select_->file(candidate(r, st))))
                    kept_[i].push_back(entryOf(r, st, false));
                continue;
            }
            rootDevs_[i] = st.st_dev;
            auto* n = new Node;
            n->root = i;
            n->name = std::move(r);
            n->serial = ++serials_;
            n->own = own;
            n->dev = st.st_dev;
            n->ino = st.st_ino;
            dirs.push_back(n);
        }
        // The queue is a stack: reversed, the roots are taken in their order.
        queue_.assign(dirs.rbegin(), dirs.rend());
        const unsigned n = std::max(1u, threads);
        shareOut(n, [this] { work(); });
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
        // The path of the directory being listed, for progress: made when first needed,
        // then grown by one name as the worker goes down into a child.
        std::string path;
        bool hasPath = false;
    };

    static Candidate candidate(std::string_view path, const struct stat& st)
    {
        const auto slash = path.rfind('/');
        return {slash == std::string_view::npos ? path : path.substr(slash + 1),
                Platform::allocatedSize(st), std::int64_t(st.st_size), false};
    }

    void work()
    {
        const WorkerThread mark;
        Worker w;
        Node* next = nullptr;
        Platform::Fd nextFrom;   // the descriptor of next's parent, when this worker just listed it
        while (next || (next = pop(w))) {
            Node* n = next;
            Platform::Fd from = std::move(nextFrom);
            next = nullptr;
            if (stopped_.load(std::memory_order_relaxed)) {
                from.reset();
                release(n);
                continue;
            }
            if (!from.valid())
                w.hasPath = false;
            else if (w.hasPath)
                (w.path.back() == '/' ? w.path : w.path += '/') += n->name;
            Platform::Fd fd = list(w, n, from.get());
            from.reset();
            // Go on with one directory found here, opened from this one's descriptor: a
            // chain is then walked one name per open, as a single walk would. The rest is
            // shared out.
            if (!w.found.empty()) {
                next = w.found.back();
                w.found.pop_back();
                push(w.found);
                w.found.clear();
                nextFrom = std::move(fd);
            } else {
                fd.reset();
            }
            release(n);   // next still holds n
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

    // Counts one entry (name in n, or n itself when name is null); false once the walk has
    // been cancelled.
    bool tick(Worker& w, const Node* n, const char* name)
    {
        if (stopped_.load(std::memory_order_relaxed))
            return false;
        if (++w.count % 256 == 0) {
            if (ctx_.isCancelled()) {
                stopped_ = true;
                return false;
            }
            if (!w.hasPath) {
                w.path = joinedPath(n);
                w.hasPath = true;
            }
            if (!name) {
                ctx_.setPath(pathText(w.path));
            } else {
                const std::size_t at = w.path.size();
                (w.path.back() == '/' ? w.path : w.path += '/') += name;
                ctx_.setPath(pathText(w.path));
                w.path.resize(at);
            }
        }
        return true;
    }

    // Opens n's directory: from its parent's open descriptor when this worker has it, else
    // relative to its anchor (or by its path). Either way it must still be the directory its
    // parent saw. Decides whether n becomes an anchor for the directories below it.
    Platform::Fd openNode(Node* n, int from)
    {
        Platform::Fd fd;
        if (from >= 0) {
            fd = openDirectoryBelow(from, n->name, n->dev, n->ino);
        } else {
            const Node* at = n->base;
            std::vector<const std::string*> names;
            for (const Folder* f = n; f && f != at; f = f->parent)
                names.push_back(&f->name);
            std::string rel;
            for (auto it = names.rbegin(); it != names.rend(); ++it) {
                if (!rel.empty() && rel.back() != '/')
                    rel += '/';
                rel += **it;
            }
            fd = openDirectoryBelow(at ? at->anchor.get() : AT_FDCWD, rel, n->dev, n->ino);
        }
        if (fd.valid() && (n->levelsFromBase >= anchorLevels || n->bytesFromBase >= anchorBytes)) {
            // Past the cap, deeper directories open from a farther anchor: slower, still whole.
            if (anchors_.fetch_add(1, std::memory_order_relaxed) >= maxAnchors) {
                anchors_.fetch_sub(1, std::memory_order_relaxed);
            } else {
                n->anchor.reset(::dup(fd.get()));
                if (!n->anchor.valid())
                    anchors_.fetch_sub(1, std::memory_order_relaxed);
            }
        }
        return fd;
    }

    // Lists one directory: counts its files and unentered directories, and collects the
    // directories to walk into w.found. Returns the directory's descriptor, still open
    // (none when it could not be read).
    Platform::Fd list(Worker& w, Node* n, int from)
    {
        Platform::Fd fd = openNode(n, from);
        if (!fd.valid() || !readNames(fd.get(), w.names)) {
            fd.reset();
            // Unreadable: counts with its own entry only, reported as finished.
            qCWarning(lcEngine) << "cannot read folder, its contents are left out:" << displayText(joinedPath(n));
            tick(w, n, nullptr);
            return {};
        }
        const dev_t rootDev = rootDevs_[n->root];
        std::int64_t files = 0;
        const bool keeping = select_ && !n->whole;
        std::uint32_t index = 0;
        for (std::size_t off = 0; off < w.names.size(); ++index) {
            const char* name = w.names.data() + off;
            const std::size_t len = std::strlen(name);
            off += len + 1;
            struct stat st;
            const bool ok = ::fstatat(fd.get(), name, &st, AT_SYMLINK_NOFOLLOW) == 0;
            if (!tick(w, n, name))
                break;
            if (!ok)
                continue;
            const std::int64_t size = Platform::allocatedSize(st);
            if (!S_ISDIR(st.st_mode)) {
                files += size;
                if (keeping && S_ISREG(st.st_mode)
                    && (!select_->file
                        || select_->file(Candidate{{name, len}, size, std::int64_t(st.st_size), false})))
                    n->files.emplace_back(index, entryOf(childPath(*n, {name, len}), st, false));
                continue;
            }
            const Pick pick = keeping && select_->directory ? select_->directory({name, len}) : Pick::descend;
            if (st.st_dev != rootDev || pick == Pick::skip || (calls_.skip && calls_.skip(*n, {name, len}))) {
                if (pick == Pick::whole)   // on another file system: its own entry only
                    n->files.emplace_back(index, entryOf(childPath(*n, {name, len}), st, true));
                if (!tick(w, n, name))
                    break;
                files += size;
                if (calls_.leave) {
                    Folder passed;
                    passed.parent = n;
                    passed.name.assign(name, len);
                    passed.serial = ++serials_;
                    passed.root = n->root;
                    calls_.leave(passed, size);
                }
                continue;
            }
            auto* c = new Node;
            c->parent = n;
            c->root = n->root;
            c->name.assign(name, len);
            c->serial = ++serials_;
            c->own = size;
            c->dev = st.st_dev;
            c->ino = st.st_ino;
            c->index = index;
            c->whole = n->whole || pick == Pick::whole;
            if (pick == Pick::whole)
                c->self = entryOf(childPath(*n, {name, len}), st, true);
            const bool anchored = n->anchor.valid();
            c->base = anchored ? n : n->base;
            c->levelsFromBase = anchored ? 1 : n->levelsFromBase + 1;
            c->bytesFromBase = (anchored ? 0 : n->bytesFromBase + 1) + len;
            n->pending.fetch_add(1, std::memory_order_relaxed);
            w.found.push_back(c);
        }
        n->sum.fetch_add(files, std::memory_order_relaxed);
        totals_[n->root].fetch_add(files, std::memory_order_relaxed);
        return fd;
    }

    // Drops one hold on n; the last one reports n's total and passes it up.
    void release(Node* n)
    {
        while (n && n->pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            Node* parent = n->parentNode();
            const std::int64_t size = n->own + n->sum.load(std::memory_order_acquire);
            if (!stopped_.load()) {
                totals_[n->root].fetch_add(n->own, std::memory_order_relaxed);
                if (calls_.leave)
                    calls_.leave(*n, size);
                if (select_)
                    keep(n, parent, size);
                if (parent)
                    parent->sum.fetch_add(size, std::memory_order_release);
            }
            if (n->anchor.valid()) {
                n->anchor.reset();
                anchors_.fetch_sub(1, std::memory_order_relaxed);
            }
            delete n;
            n = parent;
        }
    }

    // Hands n's kept entries, in walk order, to its parent (or the root's result). Lists are
    // spliced, never copied, so an entry deep down costs nothing per level it rises.
    void keep(Node* n, Node* parent, std::int64_t size)
    {
        std::list<Entry> out;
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
                out.splice(out.end(), entries);
            }
            for (; file != n->files.end(); ++file)
                out.push_back(std::move(file->second));
        }
        if (!parent) {
            kept_[n->root].assign(std::make_move_iterator(out.begin()), std::make_move_iterator(out.end()));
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
    const FolderCalls& calls_;
    const Selection* select_;
    std::vector<std::atomic<std::int64_t>> totals_;
    std::vector<dev_t> rootDevs_;
    std::atomic<bool> stopped_{false};
    std::vector<std::vector<Entry>> kept_;
    std::atomic<int> anchors_{0};
    std::atomic<std::uint64_t> serials_{0};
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

std::vector<std::int64_t> walkFolders(const std::vector<std::filesystem::path>& roots, ScanContext& context,
                                      const FolderCalls& calls, unsigned threads)
{
    return SharedWalk(context, calls, roots.size()).run(roots, threads);
}

std::vector<std::int64_t> parallelWalk(const std::vector<std::filesystem::path>& roots,
                                       ScanContext& context, const SkipFn& skip,
                                       const LeaveFn& leave, unsigned threads)
{
    FolderCalls calls;
    if (skip)
        calls.skip = [&skip](const Folder& parent, std::string_view name) {
            return skip(childPath(parent, name));
        };
    if (leave)
        calls.leave = [&leave](const Folder& folder, std::int64_t size) {
            leave([&folder] { return folder.path(); }, size);
        };
    return walkFolders(roots, context, calls, threads);
}

std::vector<std::vector<Entry>> collect(const std::vector<std::filesystem::path>& roots, ScanContext& context,
                                        const Selection& selection, unsigned threads)
{
    const FolderCalls none;
    SharedWalk walk(context, none, roots.size(), &selection);
    walk.run(roots, threads);
    return walk.takeKept();
}

} // namespace kelvra::FS
