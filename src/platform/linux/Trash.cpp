#include "platform/Trash.h"

#include "platform/HomeLayout.h"

#include "platform/Platform.h"

#include <QByteArray>
#include <QDateTime>
#include <QUuid>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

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

int makeDirs(const std::filesystem::path& dir, std::filesystem::perms perms)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
        return ec.value();
    std::filesystem::permissions(dir, perms, ec);
    return 0;
}

struct Fd {
    int fd = -1;
    ~Fd() { if (fd >= 0) ::close(fd); }
};

// The name moved into files/ when `name` is taken: "report.2.pdf", "report.3.pdf", ...
std::string candidate(const std::string& name, int n)
{
    if (n == 1)
        return name;
    const std::size_t dot = name.rfind('.');
    const std::string suffix = "." + std::to_string(n);
    if (dot == std::string::npos || dot == 0)
        return name + suffix;
    return name.substr(0, dot) + suffix + name.substr(dot);
}

// One trash directory (with files/ and info/): reserve a name with its info record, then
// rename the entry under that name.
int trashInto(const std::filesystem::path& trash, int dirFd, const std::string& name,
              const std::string& pathForInfo)
{
    if (int e = makeDirs(trash / "files", std::filesystem::perms::owner_all))
        return e;
    if (int e = makeDirs(trash / "info", std::filesystem::perms::owner_all))
        return e;
    Fd files{::open((trash / "files").c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
    Fd info{::open((trash / "info").c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
    if (files.fd < 0 || info.fd < 0)
        return errno;

    const QByteArray record = "[Trash Info]\nPath="
        + QByteArray::fromStdString(pathForInfo).toPercentEncoding("/")
        + "\nDeletionDate=" + QDateTime::currentDateTime().toString("yyyy-MM-ddTHH:mm:ss").toLatin1()
        + "\n";
    for (int n = 1; n <= 10000; ++n) {
        const std::string target = candidate(name, n);
        const std::string infoName = target + ".trashinfo";
        const int fd = ::openat(info.fd, infoName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return errno;
        }
        const bool written = ::write(fd, record.constData(), std::size_t(record.size())) == record.size();
        const int writeErr = errno;
        ::close(fd);
        if (!written) {
            ::unlinkat(info.fd, infoName.c_str(), 0);
            return writeErr ? writeErr : EIO;
        }
        const int e = renameNoReplace(dirFd, name, files.fd, target);
        if (e == 0)
            return 0;
        ::unlinkat(info.fd, infoName.c_str(), 0);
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
    if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        const auto mine = shared / uid;
        ::mkdir(mine.c_str(), 0700);
        if (::lstat(mine.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid())
            if (trashInto(mine, dirFd, name, rel) == 0)
                return 0;
    }
    const auto own = top / (".Trash-" + uid);
    if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST)
        return errno;
    if (::lstat(own.c_str(), &st) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return EPERM;
    return trashInto(own, dirFd, name, rel);
}

std::mutex gioMutex;
std::string gioOverride;

} // namespace

int moveIntoFolder(int dirFd, const std::string& name, const std::filesystem::path& folder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return ec.value();
    Fd to{::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)};
    if (to.fd < 0)
        return errno;
    const std::string target =
        QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString() + "-" + name;
    return renameNoReplace(dirFd, name, to.fd, target);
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
    if (deviceOf(homeTrash) == dev) {
        const int e = trashInto(homeTrash, dirFd, name, path.native());
        if (e != EXDEV)
            return e;   // EXDEV: a bind mount of the same device, try its own Trash
    }
    return trashOnOwnFileSystem(dirFd, name, path, dev);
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
