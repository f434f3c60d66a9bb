#pragma once
// The inventory of applications the user can manage: bundles (*.app folders) in the home's
// Applications folder and, outside test mode, in /Applications, each with one level of
// subfolders, and on Linux the Flatpak applications of the user's and the system's
// installation and the desktop applications of the distribution's packages. The program
// itself and the operating system's own applications are left out.

#include "services/InstalledApp.h"

#include <vector>

namespace kelvra::Apps {

// The inventory in name order (localized, case-insensitive, stable: the home's copy before
// the system's). Every bundle's size is 0; a Flatpak or packaged application carries its
// installed size. Reads the file system and asks flatpak and PackageKit; never fails; any
// thread.
std::vector<InstalledApp> installed();

} // namespace kelvra::Apps
