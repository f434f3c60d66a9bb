#include "engine/ParallelWalk.h"

#include "engine/DirectoryNames.h"
#include "engine/Log.h"

#include "engine/ScanItem.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace kelvra::FS {
namespace {

// A directory being walked. It stays alive until its own listing and every directory below
// it are done (pending reaches 0); then its total goes to its parent.
struct Node {
    Node* parent = nullptr;
    std::size_t root = 0;            // index into the walk's roots
    std::string path;
    std::int64_t own = 0;            // the directory's own allocated size
    dev_t dev = 0;
    ino_t ino = 0;
    std::atomic<std::int64_t> sum{0};
    std::atomic<int> pending{1};     // 1 for its own listing + 1 per directory below it
};

class SharedWalk {
public:
    SharedWalk(ScanContext& ctx, const SkipFn& skip, const LeaveFn& leave, std::size_t roots)
        : ctx_(ctx), skip_(skip), leave_(leave), totals_(roots), rootDevs_(roots) {}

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
                continue;
            }
            rootDevs_[i] = st.st_dev;
            auto* n = new Node;
            n->root = i;
            n->path = std::move(r);
            n->own = own;
            n->dev = st.st_dev;
            n->ino = st.st_ino;
            dirs.push_back(n);
        }
        // Larger trees first would be better, but their size is what we are measuring;
        // the shared queue evens it out anyway.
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
        Worker w;
        Node* next = nullptr;
        while (next || (next = pop(w))) {
            Node* n = next;
            next = nullptr;
            if (stopped_.load(std::memory_order_relaxed)) {
                release(n);
            } else {
                list(w, n);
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

    // Lists one directory: counts its files and unentered directories, and collects the
    // directories to walk into w.found.
    // Opens a directory by its full path; one longer than the system takes at once is
    // opened one name at a time, never through a symbolic link.
    static int openDirectory(const std::string& path)
    {
        constexpr int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        const int fd = ::open(path.c_str(), flags);
        if (fd >= 0 || errno != ENAMETOOLONG)
            return fd;
        int at = ::open(path[0] == '/' ? "/" : ".", flags);
        for (std::size_t pos = 0; at >= 0 && pos < path.size();) {
            const std::size_t end = std::min(path.find('/', pos), path.size());
            if (end > pos) {
                const std::string name = path.substr(pos, end - pos);
                const int next = ::openat(at, name.c_str(), flags);
                ::close(at);
                at = next;
            }
            pos = end + 1;
        }
        return at;
    }

    void list(Worker& w, Node* n)
    {
        int fd = openDirectory(n->path);
        if (fd >= 0) {
            // The directory must still be the one its parent saw.
            struct stat st;
            if (::fstat(fd, &st) != 0 || st.st_dev != n->dev || st.st_ino != n->ino) {
                ::close(fd);
                fd = -1;
            }
        }
        if (fd < 0 || !readNames(fd, w.names)) {
            if (fd >= 0)
                ::close(fd);
            // Unreadable: counts with its own entry only, reported as finished.
            qCWarning(lcEngine) << "cannot read folder, its contents are left out:"
                                << QFile::decodeName(n->path.c_str());
            tick(w, n->path);
            return;
        }
        const dev_t rootDev = rootDevs_[n->root];
        std::int64_t files = 0;
        std::string child;
        for (std::size_t off = 0; off < w.names.size();) {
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
                continue;
            }
            if (st.st_dev != rootDev || (skip_ && skip_(child))) {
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
            c->own = size;
            c->dev = st.st_dev;
            c->ino = st.st_ino;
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
                report(n->path, size);
                if (parent)
                    parent->sum.fetch_add(size, std::memory_order_release);
            }
            delete n;
            n = parent;
        }
    }

    static bool readNames(int fd, std::vector<char>& names)
    {
        names.clear();
        return readDirectoryNames(fd, [&](const char* name) {
            names.insert(names.end(), name, name + std::strlen(name) + 1);
        });
    }

    ScanContext& ctx_;
    const SkipFn& skip_;
    const LeaveFn& leave_;
    std::vector<std::atomic<std::int64_t>> totals_;
    std::vector<dev_t> rootDevs_;
    std::atomic<bool> stopped_{false};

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

} // namespace kelvra::FS
