#pragma once
// Application bundles for service tests: a folder Name.app with Contents/Info.plist.

#include "support/FakeHome.h"

#include <QVariantMap>

#include <filesystem>
#include <ostream>

// Readable failure output for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kelvra::test {

enum class PlistFormat { xml, binary };

// Writes info (strings, integers, booleans) as the bundle's Info.plist; returns the bundle.
std::filesystem::path makeBundle(FakeHome& home, const std::filesystem::path& rel, const QVariantMap& info,
                                 PlistFormat format = PlistFormat::xml);

// The common case: an identifier and optionally versions.
std::filesystem::path makeApp(FakeHome& home, const std::filesystem::path& rel, const QString& bundleId,
                              const QString& version = {}, const QString& build = {});

} // namespace kelvra::test
