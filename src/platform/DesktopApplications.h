#pragma once
// The desktop applications installed here, known by the program they start: the freedesktop
// entries (.desktop files) that an application menu shows. Used to tell the processes of a
// desktop application from all the others.

#include <QString>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::Platform {

struct DesktopEntry;

struct DesktopApplication {
    QString name;          // Name[vi], else Name, else the entry id
    std::string entryId;   // the entry's file name without .desktop

    bool operator==(const DesktopApplication&) const = default;
};

// Real path of a program -> its application.
using DesktopApplicationTable = std::map<std::string, DesktopApplication>;

// Builds the table from the entries in folders (for one entry id the earliest folder wins,
// as the freedesktop menus do). Only shown applications count: Type=Application, not
// NoDisplay, not Hidden, not run in a terminal. The program is TryExec, else Exec's first
// argument after any "env" and VAR=value words, found on searchPath when it has no slash,
// and taken by its real path. Entries whose program is a shell or an interpreter (it would
// match every script it runs) and those started through flatpak are left out.
DesktopApplicationTable buildDesktopApplicationTable(const std::vector<std::filesystem::path>& folders,
                                                     const std::vector<std::filesystem::path>& searchPath);

// The program an entry starts as written: TryExec, else Exec's first argument after any
// "env" and VAR=value words. nullopt when there is none or it is a shell or an interpreter
// (it would stand for every script it runs).
std::optional<QString> entryProgram(const DesktopEntry& entry);

// The system's application folders, each of $XDG_DATA_DIRS/applications in order
// (/usr/local/share and /usr/share when unset); the user's own folder is not among them.
std::vector<std::filesystem::path> systemApplicationFolders();

// The table for this system's application folders ($XDG_DATA_HOME/applications, each of
// $XDG_DATA_DIRS/applications) and $PATH; kept and rebuilt when a folder changes. Safe from
// any thread.
std::shared_ptr<const DesktopApplicationTable> desktopApplications();

} // namespace kelvra::Platform
