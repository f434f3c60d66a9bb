#include "engine/FS.h"

#include "engine/DirectoryOpening.h"
#include "engine/Log.h"
#include "engine/ParallelWalk.h"
#include "platform/AllocatedSize.h"
#include "platform/DirectoryNames.h"
#include "platform/Fd.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace kelvra {

QString pathText(const std::filesystem::path& path)
{
    return pathText(std::string_view(path.native()));
}

QString pathText(std::string_view raw)
{
    QString out;
    out.reserve(int(raw.size()));
    const auto* s = reinterpret_cast<const unsigned char*>(raw.data());
    const std::size_t n = raw.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            out.append(QChar(c));
            ++i;
            continue;
        }
        // Length and lowest valid code point of a UTF-8 sequence starting with c.
        int len = 0;
        char32_t cp = 0, min = 0;
        if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; min = 0x80; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; min = 0x800; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; min = 0x10000; }
        bool ok = len > 0 && i + len <= n;
        for (int k = 1; ok && k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        ok = ok && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (!ok) {
            out.append(QChar(char16_t(0xDC00 + c)));
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            out.append(QChar::highSurrogate(cp));
            out.append(QChar::lowSurrogate(cp));
        } else {
            out.append(QChar(char16_t(cp)));
        }
        i += len;
    }
    return out;
}

QString displayText(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

} // namespace kelvra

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
            if (!enter(Platform::Fd(::open(root.c_str(), directoryFlags)), st, 0))
                walkFrames();
        } else {
            const std::int64_t size = Platform::allocatedSize(st);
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
        return entryOf(path_, st, isDir);
    }

    // A folder on the walk's stack. Its descriptor stays open while the folder is listed,
    // except deep down: past heldLevels only every so many levels (an anchor) keep theirs, the
    // others close it while a subfolder is walked and reopen it relative to the nearest open
    // ancestor afterwards. Descriptors stay bounded and every reopening costs a few names, so
    // the walk reaches any depth in time linear in it.
    struct Frame {
        Platform::Fd fd;
        std::size_t pathLength = 0;
        dev_t dev = 0;
        ino_t ino = 0;
        bool held = false;          // keeps its descriptor while its subfolders are walked
        int levelsFromHeld = 0;     // levels below the nearest held ancestor (0: held itself)
        int level = 0;              // 0: the root
        std::vector<std::string> names;   // the folder's entries, listed when it was entered
        std::size_t next = 0;       // the next entry of names to look at
        std::int64_t own = 0;       // the folder's own allocated size
        std::int64_t sum = 0;       // what has been counted below it so far
    };
    static constexpr int heldLevels = 64;
    static constexpr int anchorLevels = 32;
    static constexpr std::size_t anchorBytes = 2048;
    static constexpr int maxAnchors = 256;

    Frame makeFrame(Platform::Fd fd, const struct stat& st, int level) const
    {
        Frame f;
        f.fd = std::move(fd);
        f.pathLength = path_.size();
        f.dev = st.st_dev;
        f.ino = st.st_ino;
        if (frames_.empty() || level < heldLevels) {
            f.held = true;
            return f;
        }
        const Frame& parent = frames_.back();
        f.levelsFromHeld = parent.levelsFromHeld + 1;
        const Frame& anchor = frames_[frames_.size() - std::size_t(f.levelsFromHeld)];
        if (anchors_ < maxAnchors
            && (f.levelsFromHeld >= anchorLevels || f.pathLength - anchor.pathLength >= anchorBytes)) {
            f.held = true;
            f.levelsFromHeld = 0;
        }
        return f;
    }

    // Makes sure the top frame's descriptor is open; false when its folder is gone.
    bool reopenTop()
    {
        Frame& f = frames_.back();
        if (f.fd.valid())
            return true;
        const Frame& at = frames_[frames_.size() - 1 - std::size_t(f.levelsFromHeld)];
        std::size_t start = at.pathLength;
        if (start < path_.size() && path_[start] == '/')
            ++start;
        const std::string_view rel = std::string_view(path_).substr(start, f.pathLength - start);
        f.fd = openDirectoryBelow(at.fd.get(), rel, f.dev, f.ino);
        return f.fd.valid();
    }

    // Starts walking the directory at path_ (already reported before its contents when
    // level > 0) by pushing its frame. fd may be -1 (unreadable): the directory then counts
    // with its own entry, reported as finished, and that size is returned instead.
    std::optional<std::int64_t> enter(Platform::Fd fd, const struct stat& st, int level)
    {
        const std::int64_t own = Platform::allocatedSize(st);
        std::vector<std::string> names;
        if (!fd.valid() || !readNames(fd.get(), names)) {
            // Reported a second time, as unreadable.
            fd.reset();
            qCWarning(lcEngine) << "cannot read folder, its contents are left out:" << pathText(path_);
            if (!tick())
                return own;
            total_ += own;
            finish(own);
            return own;
        }
        Frame f = makeFrame(std::move(fd), st, level);
        f.names = std::move(names);
        f.own = own;
        f.level = level;
        frames_.push_back(std::move(f));
        if (frames_.back().held && level >= heldLevels)
            ++anchors_;
        return std::nullopt;
    }

    // Walks the frames on the stack to the end: one loop, no recursion, so the depth of a
    // tree costs heap, never the thread's stack.
    void walkFrames()
    {
        while (!frames_.empty()) {
            Frame& f = frames_.back();
            if (stopped_ || f.next >= f.names.size()) {
                leaveTop();
                continue;
            }
            const std::string& name = f.names[f.next++];
            path_.resize(f.pathLength);
            if (!reopenTop()) {
                f.next = f.names.size();   // moved or removed while we were below it: the rest is out of reach
                continue;
            }
            const int dirFd = f.fd.get();
            if (f.pathLength == 0 || path_.back() != '/')
                path_ += '/';
            path_ += name;
            struct stat cst;
            const bool ok = ::fstatat(dirFd, name.c_str(), &cst, AT_SYMLINK_NOFOLLOW) == 0;
            if (!tick())
                continue;
            if (!ok)
                continue;   // vanished or no status: passed over
            const std::int64_t s = Platform::allocatedSize(cst);
            if (!S_ISDIR(cst.st_mode)) {
                total_ += s;
                f.sum += s;
                if (S_ISREG(cst.st_mode) && visit_)
                    visit_(entry(cst, false));
                continue;
            }
            Visit v = Visit::descend;
            if (visit_)
                v = visit_(entry(cst, true));
            if (v == Visit::skip || cst.st_dev != rootDev_) {
                // Reported once more as finished, without being entered.
                if (!tick())
                    continue;
                total_ += s;
                finish(s);
                f.sum += s;
                continue;
            }
            Platform::Fd cfd(::openat(dirFd, name.c_str(), directoryFlags));
            if (!f.held)
                f.fd.reset();
            const int level = f.level + 1;
            if (const auto size = enter(std::move(cfd), cst, level))   // f may move from here on
                frames_.back().sum += *size;
        }
    }

    // Closes the top frame: reports its directory as finished and adds its total to the
    // frame below.
    void leaveTop()
    {
        Frame& f = frames_.back();
        f.fd.reset();
        if (f.held && f.level >= heldLevels)
            --anchors_;
        const std::int64_t size = f.own + f.sum;
        const std::int64_t own = f.own;
        path_.resize(f.pathLength);
        frames_.pop_back();
        if (stopped_ || !tick())
            return;
        total_ += own;
        finish(size);
        if (!frames_.empty())
            frames_.back().sum += size;
    }

    void finish(std::int64_t size)
    {
        if (leave_)
            leave_([this] { return std::filesystem::path(path_); }, size);
    }

    static bool readNames(int fd, std::vector<std::string>& names)
    {
        return Platform::readDirectoryNames(fd, [&](const char* name) { names.emplace_back(name); });
    }

    ScanContext& ctx_;
    const VisitFn& visit_;
    const LeaveFn& leave_;
    std::string path_;
    std::vector<Frame> frames_;
    int anchors_ = 0;
    dev_t rootDev_ = 0;
    std::uint64_t count_ = 0;
    std::int64_t total_ = 0;
    bool stopped_ = false;
};

} // namespace

Entry entryOf(const std::filesystem::path& path, const struct ::stat& st, bool isDirectory)
{
    Entry e;
    e.path = path;
    e.isDirectory = isDirectory;
    e.size = Platform::allocatedSize(st);
    e.length = st.st_size;
    const qint64 m = st.st_mtim.tv_sec;
    const qint64 a = std::max<qint64>(st.st_atim.tv_sec, m);
    e.modified = QDateTime::fromSecsSinceEpoch(m, Qt::UTC);
    e.modifiedNs = std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    e.accessed = QDateTime::fromSecsSinceEpoch(a, Qt::UTC);
    e.inode = st.st_ino;
    e.device = st.st_dev;
    return e;
}

namespace {

thread_local bool onWorker = false;

// Worth sharing out: a tree that branches. Levels with a single subfolder are stepped
// through (a few dozen at most) before deciding, so a large tree under one folder is walked
// in parallel too.
bool branches(const std::string& root)
{
    Platform::Fd fd(::open(root.c_str(), directoryFlags));
    bool many = false;
    for (int level = 0; fd.valid() && level < 32 && !many; ++level) {
        const Platform::Subfolders below = Platform::countSubfolders(fd.get(), 2);
        many = below.count >= 2;
        fd.reset(below.count == 1 ? ::openat(fd.get(), below.first.c_str(), directoryFlags) : -1);
    }
    return many;
}

} // namespace

WorkerThread::WorkerThread() : outer_(onWorker)
{
    onWorker = true;
}

WorkerThread::~WorkerThread()
{
    onWorker = outer_;
}

std::int64_t walk(const std::filesystem::path& root, ScanContext& context,
                  const VisitFn& visit, const LeaveFn& leave)
{
    std::string r = root.native();
    while (r.size() > 1 && r.back() == '/')
        r.pop_back();
    if (r.empty())
        return 0;
    // Cancelled from the start, the walk keeps its exact stopping point (the 256th entry).
    if (!visit && !leave && !onWorker && !context.isCancelled() && branches(r))
        return parallelWalk({r}, context).front();
    return Walker(context, visit, leave).run(r);
}

} // namespace kelvra::FS
