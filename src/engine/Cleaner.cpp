// Placeholder until the cleaner lands: removes nothing.
#include "engine/Cleaner.h"

namespace kelvra::Cleaner {
CleanReport clean(const std::vector<ScanItem>&, ScanContext&, bool) { return {}; }
} // namespace kelvra::Cleaner
