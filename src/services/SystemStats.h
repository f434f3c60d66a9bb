#pragma once
// One snapshot of the machine for the meters: processor load, memory, the start-up volume
// and the internal battery.

#include <QMetaType>

#include <cstdint>
#include <optional>

namespace kelvra {

struct SystemStats {
    double cpu = 0;                      // busy share since the previous sample, 0..1
    std::int64_t memoryUsed = 0;         // bytes
    std::int64_t memoryTotal = 0;        // physical memory, bytes
    std::int64_t diskFree = 0;           // bytes available on the volume holding "/"
    std::int64_t diskTotal = 1;          // never 0
    std::optional<std::int64_t> battery; // internal battery's capacity; absent without one
    bool charging = false;

    bool operator==(const SystemStats&) const = default;
};

} // namespace kelvra

Q_DECLARE_METATYPE(kelvra::SystemStats)
