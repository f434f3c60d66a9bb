#include "platform/Trash.h"

#include "platform/AllocatedSize.h"
#include "platform/Fd.h"
#include "platform/HomeLayout.h"
#include "platform/Mounts.h"

#include "platform/Platform.h"

#include <QByteArray>
#include <QList>
#include <QDateTime>
#include <QUuid>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string_view>

namespace kelvra::Platform {
namespace {

// Never replaces an existing entry; falls back to a plain rename where the file system
// does not know the flag.
int renameNoReplace(int fromFd, const std::string& from, int toFd, const std::string& to)
{
    if (::renameat2(fromFd, from.c_str(), toFd, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::faccessat(toFd, to.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return ::renameat(fromFd, from.c_str(), toFd, to.c_str()) == 0 ? 0 : errno;
}

// Creates the missing folders of dir, each with mode 0700; folders that exist keep the mode
// their owner gave them.
int makeMissing(const std::filesystem::path& dir)
{
    std::filesystem::path sofar;
    for (const auto& piece : dir) {
        sofar /= piece;
        if (::mkdir(sofar.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    return 0;
}

// Opens folder `name` of dirFd as a Trash folder: created with mode 0700 when missing, and
// refused when it is a link (ELOOP), not a folder (ENOTDIR) or someone else's (EPERM).
// flags: O_PATH, or O_RDONLY where the folder is written to and flushed.
int openTrashFolder(int dirFd, const char* name, int flags, Fd& out)
{
    if (::mkdirat(dirFd, name, 0700) != 0 && errno != EEXIST)
        return errno;
    out.reset(::openat(dirFd, name, flags | O_NOFOLLOW | O_CLOEXEC));
    if (out.get() < 0)
        return errno;
    struct stat st;
    if (::fstat(out.get(), &st) != 0)
        return errno;
    if (S_ISLNK(st.st_mode))
        return ELOOP;
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    if (st.st_uid != ::geteuid())
        return EPERM;
    return 0;
}

// `name`, shortened where needed so that it and `reserve` more bytes fit in one file name:
// the end of the stem goes, the extension stays, and no UTF-8 sequence is cut in two.
std::string fitting(const std::string& name, std::size_t reserve)
{
    constexpr std::size_t nameMax = 255;
    if (name.size() + reserve <= nameMax)
        return name;
    std::string stem = name;
    std::string ext;
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0 && name.size() - dot <= 32) {
        stem = name.substr(0, dot);
        ext = name.substr(dot);
    }
    std::size_t keep = nameMax > reserve + ext.size() ? nameMax - reserve - ext.size() : 0;
    keep = std::min(keep, stem.size());
    while (keep > 0 && (static_cast<unsigned char>(stem[keep]) & 0xC0) == 0x80)
        --keep;
    return stem.substr(0, keep) + ext;
}

// The name moved into files/ when `name` is taken: "report.2.pdf", "report.3.pdf", ...
// A long name is shortened so that its record's name (".trashinfo" more) still fits.
std::string candidate(const std::string& name, int n)
{
    const std::string suffix = n == 1 ? std::string() : "." + std::to_string(n);
    const std::string base = fitting(name, suffix.size() + std::string_view(".trashinfo").size());
    const std::size_t dot = base.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return base + suffix;
    return base.substr(0, dot) + suffix + base.substr(dot);
}

// One trash directory (with files/ and info/): reserve a name with its info record, flushed
// to disk, then rename the entry under that name. The folders are created when missing and
// never changed when they exist.
int trashInto(const std::filesystem::path& trash, int dirFd, const std::string& name,
              const std::string& pathForInfo)
{
    if (int e = makeMissing(trash.parent_path()))
        return e;
    Fd parent{::open(trash.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)};
    if (parent.get() < 0)
        return errno;
    Fd root, files, info;
    if (int e = openTrashFolder(parent.get(), trash.filename().c_str(), O_PATH, root))
        return e;
    if (int e = openTrashFolder(root.get(), "files", O_PATH, files))
        return e;
    if (int e = openTrashFolder(root.get(), "info", O_RDONLY | O_DIRECTORY, info))
        return e;

    const QByteArray record = "[Trash Info]\nPath="
        + QByteArray::fromStdString(pathForInfo).toPercentEncoding("/")
        + "\nDeletionDate=" + QDateTime::currentDateTime().toString("yyyy-MM-ddTHH:mm:ss").toLatin1()
        + "\n";
    for (int n = 1; n <= 10000; ++n) {
        const std::string target = candidate(name, n);
        const std::string infoName = target + ".trashinfo";
        Fd fd(::openat(info.get(), infoName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!fd.valid()) {
            if (errno == EEXIST)
                continue;
            return errno;
        }
        // The record is on disk before the entry moves: a crash in between leaves a record
        // without its entry (which emptying the Trash removes), never an entry without one.
        bool written = ::write(fd.get(), record.constData(), std::size_t(record.size())) == record.size();
        int writeErr = errno;
        if (written && ::fsync(fd.get()) != 0) {
            written = false;
            writeErr = errno;
        }
        fd.reset();
        if (written && ::fsync(info.get()) != 0 && errno != EINVAL) {
            written = false;
            writeErr = errno;
        }
        if (!written) {
            ::unlinkat(info.get(), infoName.c_str(), 0);
            return writeErr ? writeErr : EIO;
        }
        const int e = renameNoReplace(dirFd, name, files.get(), target);
        if (e == 0)
            return 0;
        ::unlinkat(info.get(), infoName.c_str(), 0);
        if (e != EEXIST)
            return e;
    }
    return EEXIST;
}

// Device of path, or of its nearest existing ancestor.
dev_t deviceOf(std::filesystem::path p)
{
    struct stat st;
    while (::stat(p.c_str(), &st) != 0) {
        if (!p.has_relative_path())
            return 0;
        p = p.parent_path();
    }
    return st.st_dev;
}

// The mount point of the file system holding `dir`: its highest ancestor on the same device.
std::filesystem::path topDirectory(std::filesystem::path dir, dev_t dev)
{
    while (dir.has_relative_path()) {
        struct stat st;
        const auto up = dir.parent_path();
        if (::stat(up.c_str(), &st) != 0 || st.st_dev != dev)
            break;
        dir = up;
    }
    return dir;
}

int trashOnOwnFileSystem(int dirFd, const std::string& name, const std::filesystem::path& path, dev_t dev)
{
    const std::filesystem::path top = topDirectory(path.parent_path(), dev);
    std::string rel = path.native();
    const std::string prefix = top.native() == "/" ? "/" : top.native() + "/";
    if (rel.starts_with(prefix))
        rel = rel.substr(prefix.size());
    const std::string uid = std::to_string(::getuid());

    // $topdir/.Trash set up by the administrator: a real folder with the sticky bit.
    struct stat st;
    const auto shared = top / ".Trash";
    if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX))
        if (trashInto(shared / uid, dirFd, name, rel) == 0)
            return 0;
    return trashInto(top / (".Trash-" + uid), dirFd, name, rel);
}

// A real folder of the user's own; `missingIsFine` lets an absent one pass.
bool ownFolder(const std::filesystem::path& p, bool missingIsFine)
{
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0)
        return missingIsFine && errno == ENOENT;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

std::mutex gioMutex;
std::string gioOverride;

} // namespace

int moveIntoFolder(int dirFd, const std::string& name, const std::filesystem::path& folder)
{
    if (int e = makeMissing(folder.parent_path()))
        return e;
    Fd parent{::open(folder.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)};
    if (parent.get() < 0)
        return errno;
    // Never through a link: whatever it points to is outside the folder asked for.
    Fd to;
    if (int e = openTrashFolder(parent.get(), folder.filename().c_str(), O_PATH, to))
        return e;
    const std::string uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
    const std::string target = uuid + "-" + fitting(name, uuid.size() + 1);
    return renameNoReplace(dirFd, name, to.get(), target);
}

std::filesystem::path homeTrash()
{
    return XdgBaseDirs::of(userHome()).data / "Trash";
}

int moveToTrash(int dirFd, const std::string& name, const std::filesystem::path& path,
                const std::filesystem::path& homeTrash)
{
    struct stat st;
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    struct stat parent;
    if (::fstat(dirFd, &parent) != 0)
        return errno;
    const dev_t dev = parent.st_dev;   // a rename works within the parent's file system
    if (deviceOf(homeTrash) == dev)
        return trashInto(homeTrash, dirFd, name, path.native());
    // The home's own file system has no other Trash: reached through a bind mount, its top
    // folder can lie anywhere outside the home.
    if (deviceOf(userHome()) == dev)
        return EXDEV;
    return trashOnOwnFileSystem(dirFd, name, path, dev);
}

bool isUsableTrash(const std::filesystem::path& trash)
{
    return ownFolder(trash, false) && ownFolder(trash / "files", true) && ownFolder(trash / "info", true);
}

std::vector<std::filesystem::path> topDirectoryTrashes(const std::filesystem::path& homeTrash)
{
    std::vector<std::filesystem::path> out;
    std::vector<std::pair<dev_t, ino_t>> seen;
    struct stat st;
    if (::stat(homeTrash.c_str(), &st) == 0)
        seen.emplace_back(st.st_dev, st.st_ino);
    const std::string uid = std::to_string(::geteuid());
    for (const auto& top : mountPoints()) {
        std::vector<std::filesystem::path> candidates;
        const auto shared = top / ".Trash";
        if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX))
            candidates.push_back(shared / uid);
        candidates.push_back(top / (".Trash-" + uid));
        for (auto& trash : candidates) {
            if (!isUsableTrash(trash) || ::lstat(trash.c_str(), &st) != 0)
                continue;
            // A file system mounted twice (a bind mount) shows the same Trash twice.
            const std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
            if (std::find(seen.begin(), seen.end(), id) != seen.end())
                continue;
            seen.push_back(id);
            out.push_back(std::move(trash));
        }
    }
    return out;
}

std::int64_t forgetTrashEntry(const std::filesystem::path& trash, const std::string& name)
{
    Fd root{::open(trash.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
    if (root.get() < 0 || name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return 0;
    std::int64_t freed = 0;
    Fd info{::openat(root.get(), "info", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
    const std::string record = name + ".trashinfo";
    struct stat st;
    if (info.get() >= 0 && ::fstatat(info.get(), record.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode)
        && ::unlinkat(info.get(), record.c_str(), 0) == 0 && st.st_nlink == 1)
        freed = allocatedSize(st);

    // directorysizes: "<bytes> <mtime> <percent-encoded name>" per folder entry.
    Fd sizes{::openat(root.get(), "directorysizes", O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
    if (sizes.get() < 0 || ::fstat(sizes.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return freed;
    QByteArray text;
    char buf[8192];
    for (ssize_t n; (n = ::read(sizes.get(), buf, sizeof buf)) > 0;)
        text.append(buf, n);
    QByteArray kept;
    bool dropped = false;
    for (const QByteArray& line : text.split('\n')) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 3 && QByteArray::fromPercentEncoding(fields[2]).toStdString() == name) {
            dropped = true;
            continue;
        }
        kept += line + '\n';
    }
    if (!dropped)
        return freed;
    // Written beside it and renamed over it, so a crash leaves the old file or the new one.
    const std::string temp = "directorysizes." + QUuid::createUuid().toString(QUuid::Id128).toStdString();
    Fd out(::openat(root.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!out.valid())
        return freed;
    const bool written = ::write(out.get(), kept.constData(), std::size_t(kept.size())) == kept.size()
        && ::fsync(out.get()) == 0;
    out.reset();
    if (!written || ::renameat(root.get(), temp.c_str(), root.get(), "directorysizes") != 0)
        ::unlinkat(root.get(), temp.c_str(), 0);
    return freed;
}

std::optional<Command> fileManagerTrashCommand(const std::filesystem::path& path)
{
    std::string program;
    {
        std::lock_guard g(gioMutex);
        program = gioOverride;
    }
    if (program.empty())
        program = "/usr/bin/gio";
    if (::access(program.c_str(), X_OK) != 0)
        return std::nullopt;
    return Command{program, {"trash", "--", path.native()}};
}

void setFileManagerTrashProgramForTesting(const std::string& program)
{
    std::lock_guard g(gioMutex);
    gioOverride = program;
}

} // namespace kelvra::Platform
