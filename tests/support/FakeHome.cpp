/*
 * Builds a throw-away home folder and fills it with files, links and times on request. The
 * constructor publishes the folder through KELVRA_HOME and reloads Env; the destructor undoes both
 * before it deletes the tree. Paths given to the creating methods pass through full(), which
 * leaves absolute ones as they are, and missing parents are made first. The two free functions
 * measure allocated blocks, so a test can compare sizes on disk rather than logical lengths.
 */
#include "support/FakeHome.h"

#include "engine/Env.h"

#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <vector>

namespace kelvra::test {

FakeHome::FakeHome()
{
    if (!tmp_.isValid())
        throw std::runtime_error("no temporary directory");
    // The home itself is a folder named like a user's, inside the temp dir.
    root_ = std::filesystem::path(tmp_.path().toStdString()) / "home";
    std::filesystem::create_directories(root_);
    // The variable has to be set before the reload, and the folder exists by then.
    qputenv("KELVRA_HOME", QByteArray::fromStdString(root_.native()));
    Env::reloadForTesting();
}

FakeHome::~FakeHome()
{
    qunsetenv("KELVRA_HOME");
    Env::reloadForTesting();
    // Let the temp dir be removed even where a test made folders unreadable.
    std::error_code ec;
    // Each folder gets its permissions back before the increment that would descend into it, so
    // folders nested in unreadable ones are reached as well. Symlinks are left out because chmod
    // follows them and could change something outside the tree.
    for (auto it = std::filesystem::recursive_directory_iterator(
             tmp_.path().toStdString(), std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_symlink(ec) && it->is_directory(ec))
            ::chmod(it->path().c_str(), 0700);
    }
    // QTemporaryDir removes through QString and leaves names that are not UTF-8 behind.
    std::filesystem::remove_all(tmp_.path().toStdString(), ec);
}

std::filesystem::path FakeHome::full(const std::filesystem::path& relOrAbs) const
{
    return relOrAbs.is_absolute() ? relOrAbs : root_ / relOrAbs;
}

std::filesystem::path FakeHome::dir(const std::filesystem::path& rel)
{
    const auto p = full(rel);
    std::filesystem::create_directories(p);
    return p;
}

std::filesystem::path FakeHome::file(const std::filesystem::path& rel, std::int64_t bytes)
{
    const auto p = full(rel);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    std::vector<quint32> buf(16384);
    while (bytes > 0) {
        QRandomGenerator::global()->fillRange(buf.data(), qsizetype(buf.size()));
        // The buffer holds 16384 * 4 = 65536 bytes, so a file of 100000 bytes is written as 65536
        // and then 34464.
        const std::int64_t n = std::min<std::int64_t>(bytes, std::int64_t(buf.size() * 4));
        out.write(reinterpret_cast<const char*>(buf.data()), std::streamsize(n));
        bytes -= n;
    }
    return p;
}

std::filesystem::path FakeHome::file(const std::filesystem::path& rel, const std::string& content)
{
    const auto p = full(rel);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << content;
    return p;
}

std::filesystem::path FakeHome::sparse(const std::filesystem::path& rel, std::int64_t bytes)
{
    const auto p = full(rel);
    std::filesystem::create_directories(p.parent_path());
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        // Extending a file by ftruncate sets its length without writing data, which leaves a hole.
        if (::ftruncate(fd, bytes) != 0) {}
        ::close(fd);
    }
    return p;
}

std::filesystem::path FakeHome::symlink(const std::filesystem::path& rel, const std::filesystem::path& target)
{
    const auto p = full(rel);
    std::filesystem::create_directories(p.parent_path());
    // The target is stored as given, not passed through full(): a relative one resolves from the
    // link's own folder, and it need not exist.
    std::filesystem::create_symlink(target, p);
    return p;
}

std::filesystem::path FakeHome::hardlink(const std::filesystem::path& rel, const std::filesystem::path& existing)
{
    const auto p = full(rel);
    std::filesystem::create_directories(p.parent_path());
    std::filesystem::create_hard_link(full(existing), p);
    return p;
}

void FakeHome::setTimes(const std::filesystem::path& relOrAbs, const QDateTime& modified, const QDateTime& accessed)
{
    const QDateTime a = accessed.isValid() ? accessed : modified;
    // utimensat takes the access time first and the modification time second. With
    // AT_SYMLINK_NOFOLLOW a link's own times change, not its target's.
    struct timespec ts[2];
    ts[0].tv_sec = a.toSecsSinceEpoch();
    ts[0].tv_nsec = 0;
    ts[1].tv_sec = modified.toSecsSinceEpoch();
    ts[1].tv_nsec = 0;
    ::utimensat(AT_FDCWD, full(relOrAbs).c_str(), ts, AT_SYMLINK_NOFOLLOW);
}

std::int64_t allocated(const std::filesystem::path& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return 0;
    // st_blocks counts units of 512 bytes, whatever the file system's block size.
    return std::int64_t(st.st_blocks) * 512;
}

std::int64_t allocatedTree(const std::filesystem::path& path)
{
    // The iterator does not yield its starting folder, so that one is counted here.
    std::int64_t total = allocated(path);
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec) || !std::filesystem::is_directory(path, ec))
        return total;
    for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        total += allocated(it->path());
    return total;
}

} // namespace kelvra::test
