#pragma once
// The layout of the home folder that scanners and services look in: the bundle-style layout
// under a test home (so a fake home looks exactly like the one the scanners describe), the
// platform's own layout of the real home otherwise.

#include "platform/HomeLayout.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace kelvra::HomeRoots {

// Built afresh from Env::home() at every call; cheap, and safe from any thread. Under a test
// home an XDG base folder that lies outside it is replaced by its default inside it, so a
// test never reads or writes the real user's folders.
Platform::HomeLayout current();

// The XDG base folders of Env::home(), with the same rule for a test home.
Platform::XdgBaseDirs xdgBaseDirs();

// The system-wide autostart folders (Platform::systemAutostartFolders()); under a test home
// only those inside it.
std::vector<std::filesystem::path> systemAutostartFolders();

// Tests only: force a style for the test home (nullopt restores the rule above).
void setStyleForTesting(std::optional<Platform::HomeStyle> style);

} // namespace kelvra::HomeRoots
