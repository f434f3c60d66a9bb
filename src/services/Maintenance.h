#pragma once
// The fixed catalogue of six maintenance tasks, each running one of the system's own
// maintenance commands. On Linux freeing the file caches and flushing the DNS cache have
// real counterparts (run with administrator rights through pkexec); the other four have
// none and end with a failed result that says so.

#include "engine/Shell.h"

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

// What the actions run commands with; tests pass their own.
struct Runners {
    std::function<Shell::Result(const QString&, const QStringList&)> run = Shell::run;
    std::function<Shell::Result(Shell::FixedCommand)> runAsAdmin = Shell::runAsAdmin;
    std::function<bool(const char*)> isExecutable;   // default: access(X_OK)
};

// The six tasks with their actions bound to runners.
std::vector<MaintenanceTask> tasks(Runners runners = {});

// What a result's output carries when the user cancelled the administrator prompt.
inline constexpr const char* cancelledCode = "(-128)";

// pkexec's exit status when the user dismissed its password dialog.
inline constexpr int adminDialogDismissed = 126;

// The commands the two administrator tasks run on Linux.
inline constexpr Shell::FixedCommand freeMemoryCommand{"/bin/sync; echo 3 > /proc/sys/vm/drop_caches"};
inline constexpr Shell::FixedCommand flushDnsCommand{"/usr/bin/resolvectl flush-caches"};
inline constexpr const char* resolvectl = "/usr/bin/resolvectl";

} // namespace Maintenance
} // namespace kelvra
