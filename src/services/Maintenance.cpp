#include "services/Maintenance.h"

#include "engine/HomeRoots.h"
#include "platform/FolderContents.h"
#include "platform/Wording.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace kelvra {
namespace Maintenance {
namespace {

using Reason = std::optional<QString>;

Reason because(const char* what)
{
    return QStringLiteral("Không khả dụng trên hệ thống này: ") + QString::fromUtf8(what);
}

// A failed result for a task this system has nothing for; -1 as for a missing program.
Shell::Result unavailable(const Reason& reason)
{
    return {-1, *reason};
}

// Why each task cannot run here, asked before it is offered and again when it runs.
Reason dnsMissing(const Runners& r)
{
    if (!r.isExecutable(resolvectl))
        return because("máy không dùng systemd-resolved nên không có cache DNS để xoá.");
    return std::nullopt;
}

Reason snapshotsMissing() { return because("máy không có snapshot Time Machine."); }

Reason searchIndexMissing(const Runners& r)
{
    if (!r.isExecutable(updatedb) || !(r.isExecutable(plocate) || r.isExecutable(mlocate)))
        return because("máy chưa cài plocate hoặc mlocate nên không có chỉ mục tìm kiếm tên tệp.");
    return std::nullopt;
}

Reason openWithMissing(const Runners& r)
{
    if (r.layout().userApplications.empty() || !r.isExecutable(updateDesktopDatabase))
        return because("máy chưa cài desktop-file-utils.");
    return std::nullopt;
}

Reason thumbnailsMissing(const Runners& r)
{
    if (r.layout().thumbnailFailures.empty())
        return because("máy không có bộ nhớ đệm hình thu nhỏ.");
    return std::nullopt;
}

// The elevation tool reports a dismissed dialog with its own status; the maintenance model
// knows a cancelled prompt by the code in the output, so the code is added.
Shell::Result asAdmin(const Runners& r, Shell::FixedCommand command)
{
    Shell::Result result = r.runAsAdmin(command);
    if (result.status == adminDialogDismissed && !result.output.contains(QLatin1String(cancelledCode))) {
        if (!result.output.isEmpty() && !result.output.endsWith(u'\n'))
            result.output += u'\n';
        result.output += QStringLiteral("Đã huỷ yêu cầu quyền quản trị ") + QLatin1String(cancelledCode);
    }
    return result;
}

bool isFolder(const std::filesystem::path& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The search index of plocate or mlocate; findutils' own updatedb is left alone (its index
// is rebuilt by its daily job, and it does not take the command line this runs).
Shell::Result rebuildSearchIndex(const Runners& r)
{
    if (const Reason missing = searchIndexMissing(r))
        return unavailable(missing);
    return asAdmin(r, rebuildSearchIndexCommand);
}

// The user's own "Open with" data: the applications cache, then the MIME database when the
// user has MIME packages of their own. The system-wide data is kept by the package manager.
Shell::Result rebuildOpenWith(const Runners& r)
{
    if (const Reason missing = openWithMissing(r))
        return unavailable(missing);
    const auto layout = r.layout();
    Shell::Result last{0, QString()};
    if (isFolder(layout.userApplications)) {
        last = r.runBytes(updateDesktopDatabase, {layout.userApplications.native()});
        if (last.status != 0)
            return last;
    }
    if (isFolder(layout.userMimeTypes / "packages") && r.isExecutable(updateMimeDatabase))
        last = r.runBytes(updateMimeDatabase, {layout.userMimeTypes.native()});
    return last;
}

// Thumbnails that failed to render are kept so the file manager does not try again; after
// a fix (a new thumbnailer, a repaired file) they only hide the preview. The good thumbnails
// stay.
Shell::Result clearFailedThumbnails(const Runners& r)
{
    if (const Reason missing = thumbnailsMissing(r))
        return unavailable(missing);
    const auto folder = r.layout().thumbnailFailures;
    const auto emptied = Platform::emptyFolder(folder);
    if (emptied.error != 0)
        return {1, QStringLiteral("Không xoá được hình thu nhỏ bị lỗi: ") + QString::fromLocal8Bit(std::strerror(emptied.error))};
    return {0, QStringLiteral("Đã xoá %1 hình thu nhỏ bị lỗi.").arg(emptied.removed)};
}

} // namespace

std::vector<MaintenanceTask> tasks(Runners r)
{
    if (!r.isExecutable)
        r.isExecutable = [](const char* path) { return ::access(path, X_OK) == 0; };
    if (!r.layout)
        r.layout = [] { return HomeRoots::current(); };
    return {
        {"ram", QStringLiteral("Giải phóng RAM"),
         QStringLiteral("Xoá bộ nhớ đệm tệp đang chiếm RAM. Hữu ích khi máy ì vì thiếu bộ nhớ."),
         "memorychip.fill", true,
         [r] { return asAdmin(r, freeMemoryCommand); },
         {}},
        {"dns", QStringLiteral("Xoá cache DNS"),
         QStringLiteral("Sửa lỗi không vào được trang web sau khi đổi mạng hoặc tên miền."),
         "network", true,
         [r] {
             // Without the resolver there is no cache to flush: no password prompt for nothing.
             if (const Reason missing = dnsMissing(r))
                 return unavailable(missing);
             return asAdmin(r, flushDnsCommand);
         },
         [r] { return dnsMissing(r); }},
        {"snapshots", QStringLiteral("Thu gọn snapshot Time Machine"),
         QStringLiteral("Xoá bớt snapshot cục bộ để lấy lại dung lượng. Bản sao lưu trên ổ ngoài không bị ảnh hưởng."),
         "clock.arrow.circlepath", true,
         [] { return unavailable(snapshotsMissing()); },
         [] { return snapshotsMissing(); }},
        {"spotlight", Platform::platformWording(QStringLiteral("Lập lại chỉ mục Spotlight")),
         QStringLiteral("Dùng khi tìm kiếm sai hoặc thiếu. Máy có thể chậm trong lúc lập lại chỉ mục."),
         "magnifyingglass", true,
         [r] { return rebuildSearchIndex(r); },
         [r] { return searchIndexMissing(r); }},
        {"ls", QStringLiteral("Sửa menu “Mở bằng”"),
         Platform::platformWording(
             QStringLiteral("Xây lại cơ sở dữ liệu Launch Services, bỏ mục trùng và ứng dụng đã gỡ.")),
         "list.bullet.rectangle.fill", false,
         [r] { return rebuildOpenWith(r); },
         [r] { return openWithMissing(r); }},
        {"ql", Platform::platformWording(QStringLiteral("Làm mới Quick Look")),
         Platform::platformWording(QStringLiteral("Xoá hình thu nhỏ bị lỗi trong Finder.")),
         "eye.fill", false,
         [r] { return clearFailedThumbnails(r); },
         [r] { return thumbnailsMissing(r); }},
    };
}

} // namespace Maintenance

const std::vector<MaintenanceTask>& MaintenanceTask::all()
{
    static const std::vector<MaintenanceTask> list = Maintenance::tasks();
    return list;
}

} // namespace kelvra
