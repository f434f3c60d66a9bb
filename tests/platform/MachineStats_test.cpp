/*
 * Checks the readings of processor time, memory, disk space and battery. The two parsers take the
 * text of a proc file as a string, so odd input and other locales can be tried without the real
 * file; the battery reader takes its root folder, so a small tree of supplies can stand in for the
 * system's. Only the disk test asks the real file system. Input that cannot be used gives an empty
 * or default result.
 */
#include "platform/MachineStats.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <locale>

using namespace kelvra::Platform;

TEST(MachineStats, CpuLineOfProcStat)
{
    struct Case { const char* text; std::optional<CpuTicks> ticks; };
    // The first number is the busy time, the second the total. In the first case 100+5+50+3+2+1 =
    // 161 are busy, and idle 1000 plus iowait 20 bring the total to 1181. The guest time of 40 is
    // left out because the kernel already counts it in user. At least four fields are needed, and
    // one bad field rejects the line.
    const Case cases[] = {
        // user nice system idle iowait irq softirq steal guest guest_nice
        {"cpu  100 5 50 1000 20 3 2 1 40 0\ncpu0 1 2 3 4\nintr 1 2\n", CpuTicks{161, 1181}},
        {"cpu 10 0 5 100\n", CpuTicks{15, 115}},                 // old kernels: four fields
        {"cpu0 1 2 3 4 5\ncpu 1 1 1 1 1\n", CpuTicks{3, 5}},      // the aggregate line wherever it is
        {"cpu 18446744073709551615 0 0 0\n", CpuTicks{18446744073709551615u, 18446744073709551615u}},
        {"cpu 18446744073709551615 9 0 7\n", CpuTicks{18446744073709551615u, 18446744073709551615u}},   // saturates
        {"cpu 10 x 5 100\n", std::nullopt},
        {"cpu 10 0 5\n", std::nullopt},
        {"cpu 1,5 0 5 100\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseCpuTicks(c.text), c.ticks) << c.text;
}

TEST(MachineStats, MemoryInUseFromMeminfo)
{
    struct Case { const char* text; std::optional<std::int64_t> used; };
    // Used is the total minus MemAvailable: 16000 - 6000 = 10000 kB. Without a usable
    // MemAvailable, the free, buffer and cache counts are subtracted instead: 16000 -
    // (1000+500+2500) = 12000 kB. A negative MemAvailable counts as absent, so that case falls
    // back to MemFree and gives 15000 kB.
    const Case cases[] = {
        {"MemTotal:       16000 kB\nMemFree:  1000 kB\nMemAvailable:   6000 kB\n", 10000 * 1024},
        {"MemTotal: 16000 kB\nMemFree: 1000 kB\nBuffers: 500 kB\nCached: 2500 kB\n", 12000 * 1024},
        {"MemAvailable: 6000 kB\n", std::nullopt},
        {"MemTotal: 100 kB\nMemAvailable: 400 kB\n", 0},   // never negative
        {"MemTotal: 1.6e4 kB\nMemAvailable: 6000 kB\n", std::nullopt},
        {"garbage\n", std::nullopt},
        // Negative counts are no counts (multiplied out they overflowed).
        {"MemTotal: -9000000000000000000 kB\nMemAvailable: 6000 kB\n", std::nullopt},
        {"MemTotal: 16000 kB\nMemAvailable: -9000000000000000000 kB\nMemFree: 1000 kB\n", 15000 * 1024},
        {"MemTotal: 16000 kB\nMemFree: -1 kB\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseMemoryUsed(c.text), c.used) << c.text;
}

// Both locales group thousands and write decimals with a comma; scripts/setup generates them.
TEST(MachineStats, ParsingIgnoresTheLocale)
{
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied, because later setlocale() calls may overwrite the string that the pointer refers to.
    const std::string saved = old ? old : "C";
    const std::locale savedGlobal;
    for (const char* name : {"de_DE.UTF-8", "vi_VN.UTF-8"}) {
        ASSERT_TRUE(std::setlocale(LC_ALL, name)) << name << " is missing: run scripts/setup";
        // The C and the C++ locale are both switched, since C functions follow the one and newly
        // made streams the other.
        std::locale::global(std::locale(name));
        EXPECT_EQ(parseCpuTicks("cpu 12345 0 5 1000000\n"), (CpuTicks{12350, 1012350})) << name;
        EXPECT_EQ(parseMemoryUsed("MemTotal: 2000000 kB\nMemAvailable: 500000 kB\n"), 1500000LL * 1024) << name;
        // "2.000" is two thousand to a German reader, but it must be read neither as 2000 nor as
        // 2.
        EXPECT_EQ(parseMemoryUsed("MemTotal: 2.000 kB\nMemAvailable: 500 kB\n"), std::nullopt) << name;
    }
    // This goes first: setting a named global C++ locale also sets the C locale, which would undo
    // the line below if the two were swapped.
    std::locale::global(savedGlobal);
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(MachineStats, DiskCapacity)
{
    QTemporaryDir tmp;
    const DiskCapacity d = diskCapacity(tmp.path().toStdString());
    // More than 1, because a total of 1 is what a volume that cannot be queried reports. That
    // fallback is not 0, so a share of the total can still be computed.
    EXPECT_GT(d.total, 1);
    EXPECT_LE(d.free, d.total);
    EXPECT_EQ(diskCapacity("/no/such/volume"), (DiskCapacity{1, 0}));
}

namespace {
// Files not named in a call stay as they are, so a second call for the same folder changes only
// some of its values. Each stream is closed at the end of its statement, so the content is on hand
// for the next read.
void supply(const std::filesystem::path& dir, std::initializer_list<std::pair<const char*, const char*>> files)
{
    std::filesystem::create_directories(dir);
    for (const auto& [name, content] : files)
        std::ofstream(dir / name) << content;
}
} // namespace

TEST(MachineStats, InternalBatteryAmongPowerSupplies)
{
    QTemporaryDir tmp;
    const std::filesystem::path root = tmp.path().toStdString();
    EXPECT_EQ(readBattery(root / "missing"), BatteryState{});
    supply(root / "AC", {{"type", "Mains\n"}, {"online", "1\n"}});
    EXPECT_EQ(readBattery(root), BatteryState{});   // no battery

    supply(root / "BAT0", {{"type", "Battery\n"}, {"capacity", "57\n"}, {"status", "Charging\n"}});
    // The scope "Device" marks the battery of an attached device. It is skipped, so the level
    // stays 57 and not 5.
    supply(root / "hidpp_battery_0", {{"type", "Battery\n"}, {"scope", "Device\n"},
                                      {"capacity", "5\n"}, {"status", "Discharging\n"}});
    EXPECT_EQ(readBattery(root), (BatteryState{57, true}));

    // A battery without a capacity: level absent, the status still read; the last one decides.
    supply(root / "BAT1", {{"type", "Battery\n"}, {"status", "Charging\n"}});
    EXPECT_EQ(readBattery(root), (BatteryState{std::nullopt, true}));
    // BAT1 keeps its type file from the call before. "80%" is not a plain number, so the level is
    // absent instead of 80 or the 57 of BAT0, and "Full" does not count as charging.
    supply(root / "BAT1", {{"capacity", "80%\n"}, {"status", "Full\n"}});
    EXPECT_EQ(readBattery(root), (BatteryState{std::nullopt, false}));
}
