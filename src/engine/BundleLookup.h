#pragma once
// Finds installed application bundles by bundle identifier: the home's Applications folder
// and, outside test mode, /Applications. The table is built once and then only read, so
// lookups are safe from many threads at once.

#include <QString>

#include <filesystem>
#include <optional>

namespace kelvra::BundleLookup {

// Location of the bundle whose CFBundleIdentifier is exactly bundleId.
std::optional<std::filesystem::path> locate(const QString& bundleId);

// Tests only: forget the table (a test that adds bundles after a lookup).
void resetForTesting();

} // namespace kelvra::BundleLookup
