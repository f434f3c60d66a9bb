// Placeholder until this scanner lands: finds nothing.
#include "engine/scanners/Scanners.h"

namespace kelvra::Scanners {
ScanOutcome duplicates(ScanContext&) { return {}; }
} // namespace kelvra::Scanners
