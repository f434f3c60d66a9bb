#pragma once
// One entry point per parser of outside input, each a function over a byte buffer: run by
// libFuzzer (a fuzz build) and by the test build, which replays the saved inputs through
// them. Each returns 0; a fault shows as a crash, a hang or a sanitizer report.
//
// Targets that read files (the desktop application table, user-dirs) write the input below
// one scratch folder of the temp dir, made on first use and removed at exit. Not thread-safe.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kelvra::Fuzz {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);

int propertyList(const std::uint8_t* data, std::size_t size);
int desktopEntry(const std::uint8_t* data, std::size_t size);
int desktopApplications(const std::uint8_t* data, std::size_t size);
int feed(const std::uint8_t* data, std::size_t size);
int lookupJson(const std::uint8_t* data, std::size_t size);
int versionCompare(const std::uint8_t* data, std::size_t size);
int procText(const std::uint8_t* data, std::size_t size);
int psText(const std::uint8_t* data, std::size_t size);
int userDirs(const std::uint8_t* data, std::size_t size);
int launchctl(const std::uint8_t* data, std::size_t size);
int flatpakOutput(const std::uint8_t* data, std::size_t size);
int flatpakInfo(const std::uint8_t* data, std::size_t size);
int cgroupText(const std::uint8_t* data, std::size_t size);
int desktopEntryEdit(const std::uint8_t* data, std::size_t size);

struct Target {
    std::string_view name;   // also the folder of its inputs under fuzz/corpus and fuzz/found
    Entry run;
};

// Every target, by name.
const std::vector<Target>& targets();

} // namespace kelvra::Fuzz
