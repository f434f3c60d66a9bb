#pragma once
// The operating-system facts the rest of the program asks for. This program was designed
// for a desktop with application bundles; where Linux has a real
// equivalent it is used here, and where it has none the function says what "not
// available" means for its caller. Implementation: platform/linux/.

#include <QString>

#include <filesystem>
#include <string>

namespace kelvra::Platform {

// The user's real home folder (the password database, then $HOME), never the test home.
// Safe from several threads at once.
std::filesystem::path userHome();

// The user's login name (getpwuid, then $USER); empty when neither knows it.
std::string userName();

// Full Disk Access does not exist on Linux: always granted. Really unreadable folders are
// handled by each scanner's own rules.
bool hasFullDiskAccess();

// Switches off the automatic download of cloud placeholder files for the process.
// Linux has no such placeholders: a no-op.
void disableCloudPlaceholderDownloads();

} // namespace kelvra::Platform
