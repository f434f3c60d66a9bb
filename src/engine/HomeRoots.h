#pragma once
// The layout of the home folder that scanners and services look in: the bundle-style layout
// under a test home (so a fake home looks exactly like the one the scanners describe), the
// platform's own layout of the real home otherwise.

#include "platform/HomeLayout.h"

#include <optional>

namespace kelvra::HomeRoots {

// Built afresh from Env::home() at every call; cheap, and safe from any thread.
Platform::HomeLayout current();

// Tests only: force a style for the test home (nullopt restores the rule above).
void setStyleForTesting(std::optional<Platform::HomeStyle> style);

} // namespace kelvra::HomeRoots
