#pragma once
// Where the program works: the home folder, or the test home named by KELVRA_HOME.
// Both are read once at first use and kept for the life of the process.

#include <filesystem>
#include <optional>

namespace kelvra::Env {

// KELVRA_HOME as given (any value, empty included, counts as set); nullopt when unset.
const std::optional<std::filesystem::path>& testHome();

// The test home when set, otherwise the user's home. No trailing slash.
const std::filesystem::path& home();

// A test home is set: everything starts from it and nothing outside it is removed.
bool isTestMode();

// A test home is set but cannot confine anything (empty, relative, "/", or a single folder
// below "/" such as "/tmp"):
// the cleaner then refuses every removal.
bool testHomeIsUnsafe();

// Always true in test mode; otherwise what the platform reports, evaluated at every call.
bool hasFullDiskAccess();

// Tests only: read KELVRA_HOME again (each test builds its own fake home).
void reloadForTesting();

} // namespace kelvra::Env
