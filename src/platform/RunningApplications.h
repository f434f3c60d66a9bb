#pragma once
// The applications running for this user, the counterpart of a desktop's list of running
// applications. On Linux these are the user's own processes that belong to a desktop
// application; a process is known by a bundle identifier when the table in the Linux
// implementation recognises its executable (the browsers among them), so that items which
// need an application closed are refused while its Linux process runs.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::Platform {

struct RunningApplication {
    std::int64_t pid = 0;
    std::optional<QString> bundleIdentifier;
    std::optional<QString> localizedName;
    std::filesystem::path executable;
    std::uint64_t startTime = 0;   // clock ticks since boot: tells a reused pid apart

    bool operator==(const RunningApplication&) const = default;
};

// A snapshot taken now. Safe from any thread.
std::vector<RunningApplication> runningApplications();

// The bundle identifier by which a process with this executable file name (or command name)
// is known, nullopt for a process that is no known application.
std::optional<QString> knownBundleIdentifier(const std::string& executable);

// The Snap name or Flatpak application id of a process, from its executable's path and the
// text of its /proc/PID/cgroup; empty for a process that comes from no such package.
std::string packageOfProcess(const std::filesystem::path& executable, const std::string& cgroup);

// The application identifier in a Flatpak sandbox's /.flatpak-info ([Application] name=),
// nullopt when absent or not a plain reverse-DNS identifier. A running Flatpak application
// is known by it.
std::optional<QString> flatpakApplicationId(const QByteArray& info);

// Tests only: replace the snapshot's source (an empty function restores the real one).
void setRunningApplicationsSourceForTesting(std::function<std::vector<RunningApplication>()> source);

} // namespace kelvra::Platform
