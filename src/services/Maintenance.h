#pragma once
// The fixed catalogue of six maintenance tasks, each running one of the system's own
// maintenance commands. On Linux: freeing the file caches, flushing the DNS cache and
// rebuilding the file-name search index (updatedb, where plocate or mlocate is installed)
// run with administrator rights through pkexec; rebuilding the "Open with" data
// (update-desktop-database, update-mime-database on the user's own folders) and clearing the
// thumbnails that failed to render run as the user. Local snapshots have no counterpart and
// end with a failed result that says so, as does a task whose tool is missing.

#include "engine/Shell.h"
#include "platform/Elevation.h"
#include "platform/HomeLayout.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace kelvra {

struct MaintenanceTask {
    QString id;        // "ram", "dns", "snapshots", "spotlight", "ls", "ql"
    QString title;
    QString detail;
    QString symbol;
    bool admin = false;                    // the command asks for an administrator password
    std::function<Shell::Result()> run;    // blocking; callable from any thread
    // Why this system cannot run the task ("Không khả dụng trên hệ thống này: …"), nullopt
    // when it can; no function means always available. A quick check, callable from any
    // thread; run() of an unavailable task returns the same text as a failure.
    std::function<std::optional<QString>()> unavailable;

    // Tasks are compared by what they show; the action is not comparable.
    bool operator==(const MaintenanceTask& o) const
    {
        return id == o.id && title == o.title && detail == o.detail && symbol == o.symbol && admin == o.admin;
    }

    // The six tasks in display order, running the real commands. Built once.
    static const std::vector<MaintenanceTask>& all();
};

namespace Maintenance {

// The user's own rebuilds take seconds; an administrator task also waits for the password.
inline const Shell::Limits userTaskLimits{std::chrono::minutes(2), 1024 * 1024, {}};
inline const Shell::Limits adminTaskLimits{Shell::adminDeadline, 1024 * 1024, {}};

// What the actions run commands with; tests pass their own.
struct Runners {
    std::function<Shell::Result(const QString&, const QStringList&)> run =
        [](const QString& exe, const QStringList& args) { return Shell::run(exe, args, userTaskLimits); };
    std::function<Shell::Result(const std::string&, const std::vector<std::string>&)> runBytes =
        [](const std::string& exe, const std::vector<std::string>& args) { return Shell::runBytes(exe, args, userTaskLimits); };
    std::function<Shell::Result(Shell::FixedCommand)> runAsAdmin =
        [](Shell::FixedCommand c) { return Shell::runAsAdmin(c, adminTaskLimits); };
    std::function<bool(const char*)> isExecutable;   // default: access(X_OK)
    std::function<Platform::HomeLayout()> layout;    // default: HomeRoots::current()
};

// The six tasks with their actions bound to runners.
std::vector<MaintenanceTask> tasks(Runners runners = {});

// What a result's output carries when the user cancelled the administrator prompt.
inline constexpr const char* cancelledCode = "(-128)";

// The elevation tool's exit status when the user dismissed its password dialog.
inline constexpr int adminDialogDismissed = Platform::elevationDismissed;

// The commands the two administrator tasks run on Linux.
inline constexpr Shell::FixedCommand freeMemoryCommand{"/bin/sync; echo 3 > /proc/sys/vm/drop_caches"};
inline constexpr Shell::FixedCommand flushDnsCommand{"/usr/bin/resolvectl flush-caches"};
inline constexpr const char* resolvectl = "/usr/bin/resolvectl";
inline constexpr Shell::FixedCommand rebuildSearchIndexCommand{"/usr/bin/updatedb"};
inline constexpr const char* updatedb = "/usr/bin/updatedb";
inline constexpr const char* plocate = "/usr/bin/plocate";
inline constexpr const char* mlocate = "/usr/bin/mlocate";
inline constexpr const char* updateDesktopDatabase = "/usr/bin/update-desktop-database";
inline constexpr const char* updateMimeDatabase = "/usr/bin/update-mime-database";

} // namespace Maintenance
} // namespace kelvra
