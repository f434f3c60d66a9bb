#include "engine/Cleaner.h"

#include "engine/Env.h"
#include "engine/FS.h"
#include "engine/SafetyGuard.h"
#include "engine/Shell.h"
#include "platform/AllocatedSize.h"
#include "platform/DescriptorAccess.h"
#include "platform/ErrorName.h"
#include "platform/Fd.h"
#include "platform/FolderContents.h"
#include "platform/RunningApplications.h"
#include "platform/Trash.h"
#include "platform/Wording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace kelvra::Cleaner {
namespace {

using Platform::Fd;

std::function<void(const std::filesystem::path&)> beforeRemoval;   // tests only

const QString runningText = QStringLiteral("Ứng dụng đang chạy, hãy thoát rồi thử lại");
const QString outsideText = QStringLiteral("Ngoài thư mục kiểm thử");
const QString changedText = QStringLiteral("Mục đã thay đổi sau khi quét");
const QString alreadyTrashedText = QStringLiteral("Mục này đã ở trong Thùng rác");
const QString recordKeptText = QStringLiteral("Mục của bản ghi này vẫn còn trong Thùng rác");

// The folder holding a judged path, opened one component at a time without following any
// link, and the entry's name in it.
struct Parent {
    Fd dir;
    std::string name;
    int error = 0;
};

Parent openParent(const std::filesystem::path& judged)
{
    Parent p;
    p.name = judged.filename().native();
    if (!judged.is_absolute()) {
        p.error = EINVAL;   // the guard refuses it
        return p;
    }
    p.dir = Fd(Platform::holdFolder(AT_FDCWD, "/"));
    if (p.dir.get() < 0) {
        p.error = errno;
        return p;
    }
    for (const auto& comp : judged.parent_path().relative_path()) {
        // Held, not opened for reading: folders we may only pass through (mode 711) count.
        Fd next(Platform::holdFolder(p.dir.get(), comp.c_str()));
        if (next.get() < 0) {
            p.error = errno;
            return p;
        }
        p.dir = std::move(next);
    }
    return p;
}

// Opens a child folder for deletion: never through a link, never onto another mount
// (bind mounts of the same device included, where the system can tell), never onto
// another device.
Fd openChildDir(int dirFd, const char* name, dev_t dev)
{
    Fd fd(Platform::openChildFolder(dirFd, name));
    if (!fd.valid())
        return {};
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || st.st_dev != dev) {
        errno = EXDEV;
        return {};
    }
    return fd;
}

// The bytes an entry takes on disk that its removal gives back: its blocks, unless another
// name of the same file stays (a hard link), when nothing is given back.
std::int64_t releasedBy(const struct stat& st)
{
    return S_ISDIR(st.st_mode) || st.st_nlink <= 1 ? Platform::allocatedSize(st) : 0;
}

bool sameEntry(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Not an errno: the entry is no longer the one examined.
constexpr int entrySwapped = -1;

// Deletes the entry `name` of dirFd, which must still be the one examined as st (a folder with
// everything in it): 0, an errno, or entrySwapped. freed: what left the disk.
int removeEntry(int dirFd, const std::string& name, const struct stat& st, std::int64_t& freed)
{
    if (!S_ISDIR(st.st_mode)) {
        if (::unlinkat(dirFd, name.c_str(), 0) != 0)
            return errno;
        freed += releasedBy(st);
        return 0;
    }
    struct stat parent;
    if (::fstat(dirFd, &parent) != 0)
        return errno;
    Fd dir = openChildDir(dirFd, name.c_str(), parent.st_dev);
    if (dir.get() < 0)
        return errno;
    struct stat opened;
    if (::fstat(dir.get(), &opened) != 0)
        return errno;
    if (!sameEntry(opened, st))
        return entrySwapped;
    int first = Platform::removeFolderContents(dir.get(), [&](const struct stat& gone) { freed += releasedBy(gone); });
    if (::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) == 0)
        freed += releasedBy(st);
    else if (!first)
        first = errno;
    return first;
}

int desktopTrash(int dirFd, const std::string& name, const std::filesystem::path& path,
                 bool finderFallback, const std::filesystem::path& homeTrash)
{
    const int error = Platform::moveToTrash(dirFd, name, path, homeTrash);
    if (error == 0 || !finderFallback)
        return error;
    // The file manager gets the path as one argument, never inside a script.
    if (const auto cmd = Platform::fileManagerTrashCommand(path))
        if (Shell::runBytes(cmd->program, cmd->arguments, {std::chrono::minutes(1), 64 * 1024, {}}).status == 0)
            return 0;
    return error;
}

int moveToTrash(int dirFd, const std::string& name, const std::filesystem::path& path, bool finderFallback)
{
    if (Env::isTestMode())
        return Platform::moveIntoFolder(dirFd, name, Env::home() / ".Trash");
    return desktopTrash(dirFd, name, path, finderFallback, Platform::homeTrash());
}

// Allocated size of the entry name in dirFd, reached through the descriptor so that it is
// the entry about to be removed, not whatever the path text leads to by now.
std::int64_t measure(int dirFd, const std::string& name, const std::filesystem::path& judged)
{
    ScanContext own;
    const std::filesystem::path through = Platform::pathThroughDescriptor(dirFd, name);
    return FS::walk(through.empty() ? judged : through, own);
}

bool exists(int dirFd, const std::string& name)
{
    struct stat st;
    return ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// The entry examined as st is the one the scan recorded for the item's path `index` (or the
// scan recorded none).
bool asScanned(const ScanItem& item, std::size_t index, const struct stat& st)
{
    if (index >= item.identities.size() || !item.identities[index].known())
        return true;
    return std::uint64_t(st.st_dev) == item.identities[index].device
        && std::uint64_t(st.st_ino) == item.identities[index].inode;
}

// A freedesktop Trash record whose entry "<Trash>/files/<name>" is still there: without the
// record that entry could no longer be restored.
bool recordOfRemainingEntry(const SafetyGuard::TrashPlace& place)
{
    if (!place.record || !place.whole || place.entry.empty())
        return false;
    const Parent parent = openParent(place.trash / "files" / place.entry);
    if (parent.error)
        return parent.error != ENOENT;   // cannot tell: keep the record
    return exists(parent.dir.get(), parent.name);
}

} // namespace

QString describe(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return Platform::platformWording(QStringLiteral("Không đủ quyền (macOS hoặc quản trị viên đang bảo vệ mục này)"));
    case ENOENT: return QStringLiteral("Không tìm thấy tệp hoặc thư mục");
    case EROFS: return QStringLiteral("Ổ đĩa chỉ cho phép đọc");
    case EBUSY: return QStringLiteral("Mục đang được sử dụng");
    case ENOSPC: return QStringLiteral("Ổ đĩa đã đầy");
    case EXDEV: return QStringLiteral("Mục nằm trên một ổ đĩa khác");
    case ELOOP: return QStringLiteral("Đường dẫn chứa liên kết tượng trưng");
    case ENOTDIR: return QStringLiteral("Một phần của đường dẫn không phải là thư mục");
    case ENOTEMPTY: return QStringLiteral("Thư mục không trống");
    case ENAMETOOLONG: return QStringLiteral("Tên quá dài");
    case EIO: return QStringLiteral("Lỗi đọc ghi trên ổ đĩa");
    case EMFILE:
    case ENFILE: return QStringLiteral("Quá nhiều tệp đang mở");
    case EEXIST: return QStringLiteral("Đã có một mục trùng tên");
    case EISDIR: return QStringLiteral("Mục là một thư mục");
    case EINVAL: return QStringLiteral("Thao tác không hợp lệ với mục này");
    case ETXTBSY: return QStringLiteral("Tệp chương trình đang chạy");
    case EDQUOT: return QStringLiteral("Đã vượt hạn mức dung lượng");
    case EFBIG: return QStringLiteral("Tệp quá lớn");
    case ENOMEM: return QStringLiteral("Không đủ bộ nhớ");
    case EOPNOTSUPP: return QStringLiteral("Hệ thống tệp không hỗ trợ thao tác này");
    case ETIMEDOUT: return QStringLiteral("Hết thời gian chờ");
    case EINTR: return QStringLiteral("Thao tác bị gián đoạn");
    case EAGAIN: return QStringLiteral("Tạm thời không thực hiện được, hãy thử lại");
    case ESTALE: return QStringLiteral("Mục trên ổ đĩa mạng không còn truy cập được");
    case ENODEV:
    case ENXIO: return QStringLiteral("Không tìm thấy thiết bị");
    default: break;
    }
    // No text of our own: say so in Vietnamese and give the system's name for the error.
    if (const char* name = Platform::errorName(error))
        return QStringLiteral("Lỗi hệ thống (%1)").arg(QString::fromLatin1(name));
    return QStringLiteral("Lỗi hệ thống (mã %1)").arg(error);
}

int moveToDesktopTrash(const std::filesystem::path& path, bool finderFallback,
                       const std::filesystem::path& homeTrash)
{
    const auto judged = SafetyGuard::judgedPath(path);
    const Parent parent = openParent(judged);
    if (parent.error)
        return parent.error;
    return desktopTrash(parent.dir.get(), parent.name, judged, finderFallback, homeTrash);
}

void setBeforeRemovalForTesting(std::function<void(const std::filesystem::path&)> hook)
{
    beforeRemoval = std::move(hook);
}

CleanReport clean(const std::vector<ScanItem>& items, ScanContext& context, FinderFallback finderFallback)
{
    QSet<QString> running;
    for (const auto& app : Platform::runningApplications())
        if (app.bundleIdentifier)
            running.insert(*app.bundleIdentifier);

    CleanReport report;
    for (const ScanItem& item : items) {
        if (context.isCancelled())
            break;
        context.setPath(item.name);
        if (item.requiresQuit && running.contains(*item.requiresQuit)) {
            report.failures.push_back({QUuid::createUuid(), item.name, runningText});
            continue;
        }
        // Nothing was removed, so nothing is reported as removed.
        if (item.paths.empty())
            continue;

        bool failed = false;
        auto fail = [&](const QString& reason) {
            report.failures.push_back({QUuid::createUuid(), item.name, reason});
            failed = true;
        };
        for (std::size_t index = 0; index < item.paths.size(); ++index) {
            const auto& url = item.paths[index];
            const auto judged = SafetyGuard::judgedPath(url);
            Parent parent = openParent(judged);
            struct stat st;
            if (!parent.error && !parent.name.empty()
                && ::fstatat(parent.dir.get(), parent.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                parent.error = errno;
            if (parent.error == ENOENT)
                continue;   // gone since the scan: neither a failure nor any size
            if (Env::testHomeIsUnsafe()) {
                fail(outsideText);
                continue;
            }
            if (auto refusal = SafetyGuard::refusal(judged, Env::home(), Env::isTestMode())) {
                fail(*refusal);
                continue;
            }
            if (parent.error) {
                fail(describe(parent.error));
                continue;
            }
            // The entry reached without following links must be the one the scan listed: a
            // folder above it swapped for a link since then leads somewhere else.
            if (!asScanned(item, index, st)) {
                fail(changedText);
                continue;
            }
            const auto inTrash = SafetyGuard::trashPlace(judged, Env::home(), Env::isTestMode());
            // Moved again, an entry of a Trash would leave its record pointing into the Trash.
            if (inTrash && item.mode == RemovalMode::trash) {
                fail(alreadyTrashedText);
                continue;
            }
            // The record goes only once its entry is really gone (its own removal failed, or
            // it is still there for another reason).
            if (inTrash && recordOfRemainingEntry(*inTrash)) {
                if (!failed)
                    fail(recordKeptText);
                continue;
            }

            // A deletion counts what it removes as it goes; a move takes the whole entry.
            const std::int64_t before =
                item.mode == RemovalMode::trash ? measure(parent.dir.get(), parent.name, judged) : 0;
            if (beforeRemoval)
                beforeRemoval(judged);
            // What is removed is still the entry examined above, or nothing.
            struct stat now;
            if (::fstatat(parent.dir.get(), parent.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno != ENOENT)
                    fail(describe(errno));
                continue;   // removed by someone else meanwhile: gone, but theirs to count
            }
            if (!sameEntry(now, st)) {
                fail(changedText);
                continue;
            }
            std::int64_t delta = 0;
            int error = 0;
            if (item.mode == RemovalMode::trash) {
                error = moveToTrash(parent.dir.get(), parent.name, judged, finderFallback == FinderFallback::yes);
                if (error == 0)
                    delta = before;
            } else {
                error = removeEntry(parent.dir.get(), parent.name, now, delta);
            }
            const bool vanished = error == ENOENT && !exists(parent.dir.get(), parent.name);
            if (vanished)
                error = 0;
            if (error == entrySwapped)
                fail(changedText);
            else if (error)
                fail(describe(error));
            // A Trash entry deleted for good takes its record and its size line along.
            const bool trashEntryGone = inTrash && inTrash->keepsRecords && inTrash->whole && !inTrash->entry.empty()
                && (inTrash->record || !error) && !exists(parent.dir.get(), parent.name);
            if (trashEntryGone)
                delta += Platform::forgetTrashEntry(inTrash->trash, inTrash->entry);
            if (item.mode == RemovalMode::trash)
                report.trashed += delta;
            else
                report.freed += delta;
            context.addBytes(delta);
        }
        if (!failed)
            report.removed.insert(item.id());
    }
    return report;
}

} // namespace kelvra::Cleaner
