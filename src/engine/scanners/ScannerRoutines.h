#pragma once
// Small routines the cleaning scanners share: measuring candidates in parallel, the item
// order (largest first, stable), snapshots of running applications, and display names for
// folders named after an application's bundle identifier.

#include "engine/ScanCategory.h"
#include "engine/ScanContext.h"
#include "engine/ScanItem.h"

#include <QSet>

#include <functional>

namespace kelvra::Scanners {

using MakeItem = std::function<ScanItem(const std::filesystem::path&, std::int64_t)>;

// Measures every candidate (a whole file or folder) in parallel; those of at least min
// bytes become items through make, which runs on several threads. Adds each item's size
// to the context's bytes. Result in item order.
std::vector<ScanItem> sized(const std::vector<std::filesystem::path>& urls, ScanContext& context,
                            std::int64_t min, const MakeItem& make);

// The outcome with the identity of every item's paths recorded (ScanItem::recordIdentities):
// the last step of each scanner, so a cleaning removes only what the scan found.
ScanOutcome withIdentities(ScanOutcome outcome);

// Stable sort, larger size first; nothing else takes part.
void sortItems(std::vector<ScanItem>& items);

// Lower-cased bundle identifiers / names of the running applications, taken now.
QSet<QString> runningIDs();
QSet<QString> runningNames();

// The application name for a folder named after a bundle identifier ("com.example.Foo" ->
// "Foo" when such an application is installed); anything else comes back unchanged.
// Safe from many threads at once.
QString displayName(const QString& name);

} // namespace kelvra::Scanners
