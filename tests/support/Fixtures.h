#pragma once
// Recorded test data kept in tests/fixtures/, unpacked into a test's own folder.

#include <filesystem>
#include <string>

namespace kelvra::test {

// Unpacks the archive `name` of the fixtures folder into `into`, dropping the archive's top
// folder (so "linux-home/.config" lands as into/.config). False when the archive is absent
// or cannot be unpacked.
bool unpackFixture(const std::string& name, const std::filesystem::path& into);

} // namespace kelvra::test
