// Placeholder until this scanner lands: finds nothing.
#include "engine/scanners/Scanners.h"

namespace kelvra::Scanners {
ScanOutcome extensions(ScanContext&) { return {}; }
} // namespace kelvra::Scanners
