#pragma once
// The only place where the program removes files. Moves items to the Trash or deletes them
// and reports what really disappeared and what failed, with Vietnamese reasons.

#include "engine/CleanReport.h"
#include "engine/ScanContext.h"
#include "engine/ScanItem.h"

namespace kelvra::Cleaner {

// Blocking; run on a background thread. Items are handled in order; cancellation is
// noticed between items. finderFallback lets a failed move to the Trash be retried through
// the desktop's own file manager.
CleanReport clean(const std::vector<ScanItem>& items, ScanContext& context, bool finderFallback);

} // namespace kelvra::Cleaner
