#pragma once
// The scanners of the eight cleaning modules. Each runs to the end on the calling
// (background) thread, reports progress and honours cancellation through the context,
// and never fails: problems give empty or partial outcomes.

#include "engine/ScanCategory.h"
#include "engine/ScanContext.h"

#include <functional>

namespace kelvra::Scanners {

using Scanner = std::function<ScanOutcome(ScanContext&)>;

ScanOutcome junk(ScanContext& context);
ScanOutcome mail(ScanContext& context);
ScanOutcome trash(ScanContext& context);
ScanOutcome threats(ScanContext& context);
ScanOutcome privacy(ScanContext& context);
ScanOutcome extensions(ScanContext& context);
ScanOutcome large(ScanContext& context);
ScanOutcome duplicates(ScanContext& context);

} // namespace kelvra::Scanners
