#include "services/Maintenance.h"

#include <unistd.h>

namespace kelvra {
namespace Maintenance {
namespace {

QString unavailableText(const char* what)
{
    return QStringLiteral("Không khả dụng trên hệ thống này: ") + QString::fromUtf8(what);
}

// A failed result for a task this system has nothing for; -1 as for a missing program.
Shell::Result unavailable(const char* what)
{
    return {-1, unavailableText(what)};
}

// The screens ask before offering a task; a task that is never available says so at once.
std::function<std::optional<QString>()> never(const char* what)
{
    return [what] { return std::optional<QString>(unavailableText(what)); };
}

// pkexec reports a dismissed dialog with its own status; the maintenance model knows a
// cancelled prompt by the code in the output, so the code is added.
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

} // namespace

std::vector<MaintenanceTask> tasks(Runners r)
{
    if (!r.isExecutable)
        r.isExecutable = [](const char* path) { return ::access(path, X_OK) == 0; };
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
             if (!r.isExecutable(resolvectl))
                 return unavailable("máy không dùng systemd-resolved nên không có cache DNS để xoá.");
             return asAdmin(r, flushDnsCommand);
         },
         [r]() -> std::optional<QString> {
             if (!r.isExecutable(resolvectl))
                 return unavailableText("máy không dùng systemd-resolved nên không có cache DNS để xoá.");
             return std::nullopt;
         }},
        {"snapshots", QStringLiteral("Thu gọn snapshot Time Machine"),
         QStringLiteral("Xoá bớt snapshot cục bộ để lấy lại dung lượng. Bản sao lưu trên ổ ngoài không bị ảnh hưởng."),
         "clock.arrow.circlepath", true,
         [] { return unavailable("máy không có snapshot Time Machine."); },
         never("máy không có snapshot Time Machine.")},
        {"spotlight", QStringLiteral("Lập lại chỉ mục Spotlight"),
         QStringLiteral("Dùng khi tìm kiếm sai hoặc thiếu. Máy có thể chậm trong lúc lập lại chỉ mục."),
         "magnifyingglass", true,
         [] { return unavailable("máy không có chỉ mục Spotlight."); },
         never("máy không có chỉ mục Spotlight.")},
        {"ls", QStringLiteral("Sửa menu “Mở bằng”"),
         QStringLiteral("Xây lại cơ sở dữ liệu Launch Services, bỏ mục trùng và ứng dụng đã gỡ."),
         "list.bullet.rectangle.fill", false,
         [] { return unavailable("máy không có cơ sở dữ liệu Launch Services."); },
         never("máy không có cơ sở dữ liệu Launch Services.")},
        {"ql", QStringLiteral("Làm mới Quick Look"),
         QStringLiteral("Xoá hình thu nhỏ bị lỗi trong Finder."),
         "eye.fill", false,
         [] { return unavailable("máy không có Quick Look."); },
         never("máy không có Quick Look.")},
    };
}

} // namespace Maintenance

const std::vector<MaintenanceTask>& MaintenanceTask::all()
{
    static const std::vector<MaintenanceTask> list = Maintenance::tasks();
    return list;
}

} // namespace kelvra
