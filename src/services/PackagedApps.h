#pragma once
// The desktop applications of the distribution's packages, the Linux counterpart of the
// Applications folders: each shown desktop entry of the system's application folders whose
// file belongs to an installed package, as PackageKit tells. PackageKit also says which
// packages have updates, and removes a package (never another one with it: a removal that
// would take others is refused before it starts). Blocking; any thread.

#include "services/InstalledApp.h"
#include "services/PackageKit.h"

#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>
#include <vector>

namespace kelvra::PackagedApps {

// One shown application entry: Type=Application, neither NoDisplay nor Hidden.
struct Entry {
    std::filesystem::path file;
    QString id;           // the desktop file ID: the path below the folder, "/" as "-"
    QString name;         // Name[vi], else Name, else the ID without ".desktop"
    QString icon;
    QString executable;   // entryProgram's file name; empty for a shell or interpreter

    bool operator==(const Entry&) const = default;
};

// The entries of folders; for one ID the earliest folder's entry counts, shown or not.
std::vector<Entry> entries(const std::vector<std::filesystem::path>& folders);

// The system's application folders; in test mode only those inside the test home.
std::vector<std::filesystem::path> applicationFolders();

// The packaged applications, with the package's version and installed size; Kelvra itself
// is left out. Empty without PackageKit, or when it does not answer in time.
std::vector<InstalledApp> installed();

// The lower-cased names by which a packaged application's files in the home are known: its
// desktop file ID without ".desktop", its package name and its program's name, each once.
QStringList identifiers(const InstalledApp& app);

// The packages with a newer version, as GetUpdates lists them; empty on any failure.
std::vector<PackageKit::PackageId> updates();

// Removes app's package and nothing else. First asks what the removal would take; when that
// is more than the package, nothing is removed. nullopt: removed; otherwise why not, in
// Vietnamese, for the user's failure row (which names the application already).
std::optional<QString> uninstall(const InstalledApp& app);

} // namespace kelvra::PackagedApps
