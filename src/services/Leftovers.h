#pragma once
// What an application has left in the user's Library folder: support data, caches, logs,
// preferences, containers, scripts, saved window state, web data and launch agents, found by
// bundle identifier (and, in three folders, by the application's name), without claiming
// the files of other installed applications whose identifiers extend this one's; for a
// Flatpak application also its data folder ~/.var/app/<id>; for a packaged application what
// its identifiers name in ~/.config, ~/.local/share, ~/.cache and the autostart folder.

#include "engine/ScanItem.h"
#include "services/InstalledApp.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kelvra::Leftovers {

// The finds for app, one trash item each (preselected, sized as a whole tree), in the
// folder table's order and within a folder in listing order. all is the whole inventory
// (app itself included is fine: it is recognised by its path). Empty while another copy
// with the same identifier is installed, and for an empty identifier. Blocks on the file
// system; any thread.
std::vector<ScanItem> find(const InstalledApp& app, const std::vector<InstalledApp>& all);

// Whether a file name with its suffixes stripped (base, lower-cased) belongs to the
// identifier id (lower-cased), given the other applications' lower-cased identifiers.
// An identifier without a dot owns only the name equal to it.
bool owned(const QString& base, const QString& id, const QStringList& others);

} // namespace kelvra::Leftovers

namespace kelvra::Apps {

inline std::vector<ScanItem> leftovers(const InstalledApp& app, const std::vector<InstalledApp>& all)
{
    return Leftovers::find(app, all);
}

} // namespace kelvra::Apps
