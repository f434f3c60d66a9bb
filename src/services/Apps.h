#pragma once
// The inventory of applications the user can manage: bundles (*.app folders) in the home's
// Applications folder and, outside test mode, in /Applications, each with one level of
// subfolders. On Linux applications are found only as such bundles, so a usual system
// lists few or none. The program itself and the operating system's own applications are
// left out.

#include "services/InstalledApp.h"

#include <vector>

namespace kelvra::Apps {

// The inventory in name order (localized, case-insensitive, stable: the home's copy before
// the system's). Every size is 0. Reads the file system only; never fails; any thread.
std::vector<InstalledApp> installed();

} // namespace kelvra::Apps
