#pragma once
// The machine's own statistics: processor tick counts, memory, the capacity of a volume and
// the internal battery. On Linux from /proc/stat, /proc/meminfo, statvfs and
// /sys/class/power_supply; the parsers take the files' text so they can be fed any input.
// Every function is cheap (a few small reads) and safe from any thread.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace kelvra::Platform {

// Processor time summed over all processors, in clock ticks since boot.
struct CpuTicks {
    std::uint64_t busy = 0;    // user, nice, system, irq, softirq, steal
    std::uint64_t total = 0;   // busy plus idle and iowait

    bool operator==(const CpuTicks&) const = default;
};

// The aggregate "cpu" line of /proc/stat; nullopt when it is missing or malformed.
std::optional<CpuTicks> parseCpuTicks(std::string_view procStat);
std::optional<CpuTicks> cpuTicks();

// Memory in use in bytes: MemTotal minus MemAvailable of /proc/meminfo (without
// MemAvailable, as old kernels print it: minus MemFree, Buffers and Cached). nullopt when
// the text does not say.
std::optional<std::int64_t> parseMemoryUsed(std::string_view procMeminfo);
std::optional<std::int64_t> memoryUsed();

// Physical memory of the machine in bytes; 0 when unknown.
std::int64_t physicalMemory();

struct DiskCapacity {
    std::int64_t total = 1;   // never 0, so shares can be computed
    std::int64_t free = 0;    // available to an ordinary user

    bool operator==(const DiskCapacity&) const = default;
};

// The capacity of the file system holding path; total 1 and free 0 when it cannot be read.
DiskCapacity diskCapacity(const std::filesystem::path& path = "/");

struct BatteryState {
    std::optional<std::int64_t> level;   // current capacity, percent
    bool charging = false;

    bool operator==(const BatteryState&) const = default;
};

// The internal battery among the power supplies in folder (entries of type "Battery" whose
// scope is not "Device", which marks a mouse's or a headset's). Entries are read in name
// order and the last battery decides. No battery: level absent, not charging.
BatteryState readBattery(const std::filesystem::path& folder = "/sys/class/power_supply");

} // namespace kelvra::Platform
