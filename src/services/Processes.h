#pragma once
// The applications the user is running, each with the processor share and resident memory
// of its whole process tree, heaviest in memory first.

#include "engine/Shell.h"

#include <QCoroTask>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace kelvra {

struct HeavyApp {
    std::int32_t id = 0;            // process id; identity in lists
    QString name;                   // "?" when the application has no name
    std::optional<QString> path;    // the application's location (on Linux its executable)
    double cpu = 0;                 // percent of one processor, summed over its processes
    std::int64_t memory = 0;        // resident bytes, summed over its processes

    bool operator==(const HeavyApp&) const = default;
};

namespace Processes {

struct ProcessInfo {
    std::int32_t ppid = 0;
    double cpu = 0;          // percent
    std::int64_t rss = 0;    // bytes

    bool operator==(const ProcessInfo&) const = default;
};
using Table = std::unordered_map<std::int32_t, ProcessInfo>;

// The table from the output of `ps -axo pid=,ppid=,pcpu=,rss=`. Malformed lines are
// skipped; a percentage that does not parse counts as 0 (a decimal comma is accepted).
Table parse(const QString& output);

// A running application as the platform lists it.
struct Running {
    std::int32_t pid = 0;
    QString name;
    std::optional<QString> path;
    std::optional<QString> bundleIdentifier;
};

// The applications to list: not this program, not the file manager of the desktop this was
// designed for. On Linux every process of a multi-process application shows up; a process
// below another process of the same application (within 20 parents) is part of that one.
std::vector<Running> applications(const std::vector<Running>& running, const Table& table);

// Adds every process to the nearest application among itself and its first 20 ancestors,
// and sorts by memory, largest first (equal memory keeps the order of apps).
std::vector<HeavyApp> group(const std::vector<Running>& apps, const Table& table);

using Runner = std::function<Shell::Result(const QString&, const QStringList&)>;

// ps lists every process in well under a second; its listing is a few hundred kilobytes.
inline const Shell::Limits psLimits{std::chrono::seconds(15), 16 * 1024 * 1024, {}};

// The real ps, within psLimits.
Shell::Result runPs(const QString& executable, const QStringList& arguments);

// Async. The running applications are read on the calling (main) thread; ps, parsing and
// grouping run on the thread pool.
QCoro::Task<std::vector<HeavyApp>> heavy(Runner run = runPs);

} // namespace Processes
} // namespace kelvra
