// Placeholder until this scanner lands: finds nothing.
#include "engine/scanners/Scanners.h"

namespace kelvra::Scanners {
ScanOutcome large(ScanContext&) { return {}; }
} // namespace kelvra::Scanners
