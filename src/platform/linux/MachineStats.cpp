/*
 * Takes samples of processor, memory, disk and battery state from kernel files and system calls.
 * Reading is kept apart from parsing: cpuTicks and memoryUsed load a /proc file and pass its text
 * to parseCpuTicks and parseMemoryUsed, which accept text from anywhere. Nothing is cached, so
 * each call reads afresh. Failure shows as nullopt, zero or a default struct, depending on the
 * function. The views made by trim and fields point into the caller's text, which must outlive
 * them.
 */
#include "platform/MachineStats.h"

#include "platform/Fd.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace kelvra::Platform {
namespace {

// Small /proc and /sys files: read at most limit bytes; nullopt when unreadable.
std::optional<std::string> readSmall(const char* file, std::size_t limit = 16384)
{
    // O_NONBLOCK keeps the open from waiting if the path turns out to be a FIFO.
    const Fd fd(::open(file, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd.valid())
        return std::nullopt;
    std::string out(limit, '\0');
    std::size_t got = 0;
    // A read may return less than was asked for, so only a zero or an error ends the file before
    // the limit.
    while (got < limit) {
        const ssize_t n = ::read(fd.get(), out.data() + got, limit - got);
        if (n <= 0) {
            // An error after some bytes keeps those bytes; an empty file gives an empty string,
            // not nullopt.
            if (n < 0 && got == 0)
                return std::nullopt;
            break;
        }
        got += std::size_t(n);
    }
    out.resize(got);
    return out;
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Decimal digits only, as the kernel writes them (never locale-dependent).
template <typename T>
std::optional<T> number(std::string_view s)
{
    T v{};
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole view must be used up: "12kB" stops at the k and fails, as do an empty view, a
    // leading space and a value too large for T. Callers therefore trim or split first.
    if (ec != std::errc() || p != s.data() + s.size())
        return std::nullopt;
    return v;
}

std::vector<std::string_view> fields(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        // Blanks at the end of the line leave start equal to i, and no empty field is added.
        if (i > start)
            out.push_back(line.substr(start, i - start));
    }
    return out;
}

} // namespace

// Uses the first line whose first field is exactly "cpu", the sum over all processors; "cpu0" and
// the like do not match.
std::optional<CpuTicks> parseCpuTicks(std::string_view text)
{
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const auto f = fields(text.substr(pos, end - pos));
        pos = end + 1;
        if (f.empty() || f[0] != "cpu")
            continue;
        // user nice system idle [iowait irq softirq steal guest guest_nice]; guest time is
        // already part of user time.
        if (f.size() < 5)
            return std::nullopt;
        // Columns that the line does not have stay zero, and the guest columns beyond the eighth
        // are not read.
        std::array<std::uint64_t, 8> v{};
        for (std::size_t i = 0; i < v.size() && i + 1 < f.size(); ++i) {
            const auto n = number<std::uint64_t>(f[i + 1]);
            if (!n)
                return std::nullopt;
            v[i] = *n;
        }
        // Saturating sums: counters near the top of their range must not wrap to small ones.
        const auto sum = [](std::initializer_list<std::uint64_t> parts) {
            std::uint64_t s = 0;
            for (std::uint64_t p : parts)
                s = p > std::numeric_limits<std::uint64_t>::max() - s ? std::numeric_limits<std::uint64_t>::max() : s + p;
            return s;
        };
        CpuTicks t;
        // Idle and iowait count towards the total only. "cpu 10 0 5 80 5" gives busy 15 and total
        // 100. The counters run from boot, so a load figure needs the difference between two
        // samples.
        t.busy = sum({v[0], v[1], v[2], v[5], v[6], v[7]});
        t.total = sum({t.busy, v[3], v[4]});
        return t;
    }
    return std::nullopt;
}

std::optional<CpuTicks> cpuTicks()
{
    // Only the first line is needed; it is always within the first kilobyte.
    const auto text = readSmall("/proc/stat", 1024);
    if (!text)
        return std::nullopt;
    const auto nl = text->find('\n');
    // Without a newline nl is npos, and substr then takes the whole text.
    return parseCpuTicks(std::string_view(*text).substr(0, nl));
}

std::optional<std::int64_t> parseMemoryUsed(std::string_view text)
{
    std::optional<std::int64_t> total, available, memFree, buffers, cached;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        const auto colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view key = line.substr(0, colon);
        const auto f = fields(line.substr(colon + 1));
        // A number without a unit is taken as kilobytes; any other unit drops the line.
        if (f.empty() || (f.size() > 1 && f[1] != "kB"))
            continue;
        // A count of kilobytes: a negative one is no count, and a few petabytes bound it so the
        // sums below never overflow.
        const auto kb = number<std::int64_t>(f[0]);
        if (!kb || *kb < 0 || *kb > (std::int64_t(1) << 50))
            continue;
        // At most 2^50 kB becomes 2^60 bytes, and the three values added below reach 3 * 2^60,
        // still under 2^63.
        const std::int64_t bytes = *kb * 1024;
        if (key == "MemTotal") total = bytes;
        else if (key == "MemAvailable") available = bytes;
        else if (key == "MemFree") memFree = bytes;
        else if (key == "Buffers") buffers = bytes;
        else if (key == "Cached") cached = bytes;
    }
    if (!total)
        return std::nullopt;
    std::int64_t avail = 0;
    if (available)
        avail = *available;
    else if (memFree)
        avail = *memFree + buffers.value_or(0) + cached.value_or(0);
    else
        return std::nullopt;
    // A total of 16000 kB with 10000 available gives 6000 kB, returned as 6144000 bytes. The clamp
    // gives 0 if available exceeds the total.
    return std::clamp<std::int64_t>(*total - avail, 0, *total);
}

std::optional<std::int64_t> memoryUsed()
{
    const auto text = readSmall("/proc/meminfo");
    if (!text)
        return std::nullopt;
    return parseMemoryUsed(*text);
}

// Returns 0 when the system does not tell.
std::int64_t physicalMemory()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long size = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || size <= 0)
        return 0;
    return std::int64_t(pages) * size;
}

DiskCapacity diskCapacity(const std::filesystem::path& path)
{
    struct statvfs s;
    if (::statvfs(path.c_str(), &s) != 0)
        return {};
    DiskCapacity d;
    // statvfs counts blocks in units of f_frsize; f_bsize is only the fallback when that is zero.
    const std::int64_t unit = s.f_frsize ? std::int64_t(s.f_frsize) : std::int64_t(s.f_bsize);
    if (s.f_blocks > 0)
        d.total = std::int64_t(s.f_blocks) * unit;
    // f_bavail leaves out blocks reserved for root, so total minus free can exceed the space files
    // really use.
    d.free = std::int64_t(s.f_bavail) * unit;
    return d;
}

BatteryState readBattery(const std::filesystem::path& folder)
{
    BatteryState out;
    std::error_code ec;
    std::vector<std::filesystem::path> supplies;
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        supplies.push_back(it->path());
    // Directory order is not fixed, and a later battery overwrites an earlier one: with BAT0 and
    // BAT1 the result is that of BAT1.
    std::sort(supplies.begin(), supplies.end());
    for (const auto& s : supplies) {
        const auto type = readSmall((s / "type").c_str(), 64);
        if (!type || trim(*type) != "Battery")
            continue;
        // Scope "Device" marks the battery of a peripheral such as a mouse. A supply without a
        // scope file counts as the machine's own.
        if (const auto scope = readSmall((s / "scope").c_str(), 64); scope && trim(*scope) == "Device")
            continue;
        // Cleared so that an earlier battery's level is not paired with this one's status.
        out.level.reset();
        if (const auto cap = readSmall((s / "capacity").c_str(), 64))
            out.level = number<std::int64_t>(trim(*cap));
        const auto status = readSmall((s / "status").c_str(), 64);
        out.charging = status && trim(*status) == "Charging";
    }
    return out;
}

} // namespace kelvra::Platform
