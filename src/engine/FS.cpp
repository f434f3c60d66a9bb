#include "engine/FS.h"

#include "engine/DirectoryNames.h"
#include "engine/Log.h"
#include "engine/ScanItem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace kelvra::FS {
namespace {

// A walk over directory descriptors (openat/fstatat), with the semantics of fts_open with
// FTS_PHYSICAL | FTS_NOCHDIR | FTS_XDEV and no comparison: every directory is reported
// before its contents (visit) and after them (its size), entries come in the order the
// directory lists them, unreadable directories count with their own entry only, a
// directory on another device is visited but not entered.
class Walker {
public:
    Walker(ScanContext& ctx, const VisitFn& visit, const LeaveFn& leave)
        : ctx_(ctx), visit_(visit), leave_(leave) {}

    std::int64_t run(const std::string& root)
    {
        struct stat st;
        if (::lstat(root.c_str(), &st) != 0)
            return 0;
        path_ = root;
        rootDev_ = st.st_dev;
        if (!tick())
            return total_;
        if (S_ISDIR(st.st_mode)) {
            int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            directory(fd, st, 0);
        } else {
            const std::int64_t size = std::int64_t(st.st_blocks) * 512;
            total_ += size;
            if (S_ISREG(st.st_mode) && visit_)
                visit_(entry(st, false));
        }
        return total_;
    }

private:
    // Counts one walker report; false when the walk must stop.
    bool tick()
    {
        if (stopped_)
            return false;
        if (++count_ % 256 == 0) {
            if (ctx_.isCancelled()) {
                stopped_ = true;
                return false;
            }
            ctx_.setPath(pathText(path_));
        }
        return true;
    }

    Entry entry(const struct stat& st, bool isDir) const
    {
        Entry e;
        e.path = path_;
        e.isDirectory = isDir;
        e.size = std::int64_t(st.st_blocks) * 512;
        const qint64 m = st.st_mtim.tv_sec;
        const qint64 a = std::max<qint64>(st.st_atim.tv_sec, m);
        e.modified = QDateTime::fromSecsSinceEpoch(m, Qt::UTC);
        e.accessed = QDateTime::fromSecsSinceEpoch(a, Qt::UTC);
        e.inode = st.st_ino;
        e.device = st.st_dev;
        return e;
    }

    // Walks the directory at path_ (already reported before its contents when level > 0)
    // and returns its total size. fd may be -1 (unreadable). Takes ownership of fd.
    std::int64_t directory(int fd, const struct stat& st, int level)
    {
        const std::int64_t own = std::int64_t(st.st_blocks) * 512;
        std::int64_t sum = 0;
        bool readable = fd >= 0;
        std::vector<std::string> names;
        if (readable && !readNames(fd, names))
            readable = false;
        if (!readable) {
            // Reported a second time, as unreadable.
            if (fd >= 0)
                ::close(fd);
            qCWarning(lcEngine) << "cannot read folder, its contents are left out:" << pathText(path_);
            if (!tick())
                return own;
            total_ += own;
            finish(own);
            return own;
        }
        // Deep trees would run out of descriptors: below this depth children are opened by
        // their full path instead of relative to a held descriptor.
        const bool holdFd = level < 128;
        if (!holdFd) {
            ::close(fd);   // the names are read; keeping it open would hold one per level
            fd = -1;
        }
        const std::size_t base = path_.size();
        for (const std::string& name : names) {
            if (stopped_)
                break;
            path_.resize(base);
            if (base == 0 || path_.back() != '/')
                path_ += '/';
            path_ += name;
            struct stat cst;
            const bool ok = holdFd ? ::fstatat(fd, name.c_str(), &cst, AT_SYMLINK_NOFOLLOW) == 0
                                   : ::lstat(path_.c_str(), &cst) == 0;
            if (!tick())
                break;
            if (!ok)
                continue;   // vanished or no status: passed over
            if (S_ISDIR(cst.st_mode)) {
                Visit v = Visit::descend;
                if (visit_)
                    v = visit_(entry(cst, true));
                if (v == Visit::skip || cst.st_dev != rootDev_) {
                    // Reported once more as finished, without being entered.
                    if (!tick())
                        break;
                    const std::int64_t s = std::int64_t(cst.st_blocks) * 512;
                    total_ += s;
                    finish(s);
                    sum += s;
                    continue;
                }
                int cfd = holdFd ? ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                                 : ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                sum += directory(cfd, cst, level + 1);
            } else {
                const std::int64_t s = std::int64_t(cst.st_blocks) * 512;
                total_ += s;
                sum += s;
                if (S_ISREG(cst.st_mode) && visit_)
                    visit_(entry(cst, false));
            }
        }
        if (fd >= 0)
            ::close(fd);
        path_.resize(base);
        if (stopped_)
            return own + sum;
        if (!tick())
            return own + sum;
        total_ += own;
        finish(own + sum);
        return own + sum;
    }

    void finish(std::int64_t size)
    {
        if (leave_)
            leave_([this] { return std::filesystem::path(path_); }, size);
    }

    static bool readNames(int fd, std::vector<std::string>& names)
    {
        return readDirectoryNames(fd, [&](const char* name) { names.emplace_back(name); });
    }

    ScanContext& ctx_;
    const VisitFn& visit_;
    const LeaveFn& leave_;
    std::string path_;
    dev_t rootDev_ = 0;
    std::uint64_t count_ = 0;
    std::int64_t total_ = 0;
    bool stopped_ = false;
};

} // namespace

std::int64_t walk(const std::filesystem::path& root, ScanContext& context,
                  const VisitFn& visit, const LeaveFn& leave)
{
    std::string r = root.native();
    while (r.size() > 1 && r.back() == '/')
        r.pop_back();
    if (r.empty())
        return 0;
    return Walker(context, visit, leave).run(r);
}

unsigned workerCount()
{
    const unsigned n = std::thread::hardware_concurrency();
    return n ? n : 4;
}

} // namespace kelvra::FS
