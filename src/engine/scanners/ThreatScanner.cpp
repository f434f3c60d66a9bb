// Placeholder until this scanner lands: finds nothing.
#include "engine/scanners/Scanners.h"

namespace kelvra::Scanners {
ScanOutcome threats(ScanContext&) { return {}; }
} // namespace kelvra::Scanners
