#pragma once
// The launch agents that start programs at login: property-list jobs in the home's
// Library/LaunchAgents and in /Library/LaunchAgents, and XDG autostart entries (.desktop
// files), Linux's real counterpart: the user's own and the system-wide ones
// ($XDG_CONFIG_DIRS/autostart), an entry of the user's hiding the system one of the same name.
// Blocking; meant for a background task.

#include <QSet>
#include <QString>

#include <filesystem>
#include <string>
#include <vector>

namespace kelvra {

struct LaunchAgent {
    std::filesystem::path url;   // the job's property list or desktop entry
    QString label;               // "Label"; for a desktop entry its file name without .desktop
    QString program;             // "Program", else the first of "ProgramArguments"; Exec's first argument
    bool enabled = true;

    std::string id() const { return url.native(); }
    bool operator==(const LaunchAgent&) const = default;
};

namespace LaunchAgents {

// Every agent, sorted by label (code points after canonical composition, stable). Unreadable
// folders and malformed files are passed over; labels starting with "com.apple." are left out.
std::vector<LaunchAgent> list();

// The labels that the output of launchctl's print-disabled marks disabled.
QSet<QString> disabledLabels(const QString& output);

// Switches an agent on or off; false when that was refused. Property-list jobs go through the
// system's launch control (which refuses on Linux). A desktop entry in the user's autostart
// folder is switched by its Hidden key, rewritten in place (the rest of the file kept); one
// that is a symbolic link is replaced by the user's own copy, its target left alone. A
// system-wide entry is never written: switching it off puts the user's override (a copy with
// Hidden=true) in the user's folder, and switching that override on removes it again.
bool set(const LaunchAgent& agent, bool enabled);

// The user's autostart folder: $XDG_CONFIG_HOME/autostart (HomeRoots::xdgBaseDirs()), in
// test mode inside the test home.
std::filesystem::path autostartFolder();

} // namespace LaunchAgents
} // namespace kelvra
