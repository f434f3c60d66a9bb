#pragma once
// The launch agents that start programs at login: property-list jobs in the home's
// Library/LaunchAgents and in /Library/LaunchAgents, and the user's XDG autostart entries
// (.desktop files), which are Linux's real counterpart. Blocking; meant for a background task.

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
// that is a symbolic link is replaced by the user's own copy, its target left alone.
bool set(const LaunchAgent& agent, bool enabled);

// The user's autostart folder: in test mode the test home's .config/autostart.
std::filesystem::path autostartFolder();

} // namespace LaunchAgents
} // namespace kelvra
