#include "services/StatsMonitor.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <deque>

using namespace kelvra;
using Platform::CpuTicks;

namespace {

// A machine whose /proc/stat answers come from a queue (nullopt: a failed read).
struct FakeMachine {
    std::deque<std::optional<CpuTicks>> ticks;
    std::optional<std::int64_t> used = 3000;
    Platform::DiskCapacity disk{500, 200};
    Platform::BatteryState battery;

    StatsMonitor::Sources sources()
    {
        return {
            [] { return std::int64_t(8000); },
            [this]() -> std::optional<CpuTicks> {
                if (ticks.empty())
                    return std::nullopt;
                auto t = ticks.front();
                ticks.pop_front();
                return t;
            },
            [this] { return used; },
            [this] { return disk; },
            [this] { return battery; },
        };
    }
};

} // namespace

TEST(StatsMonitor, FirstSampleAtCreationWithNoLoad)
{
    FakeMachine m;
    m.ticks = {CpuTicks{100, 1000}};
    m.battery = {42, true};
    StatsMonitor monitor(m.sources());
    EXPECT_EQ(monitor.stats(), (SystemStats{0, 3000, 8000, 200, 500, 42, true}));
    EXPECT_EQ(monitor.lastTicks(), (CpuTicks{100, 1000}));
    EXPECT_TRUE(monitor.timer().isActive());
    EXPECT_EQ(monitor.timer().interval(), 3000);
}

TEST(StatsMonitor, ProcessorLoadBetweenSamples)
{
    FakeMachine m;
    m.ticks = {CpuTicks{100, 1000},
               CpuTicks{150, 1100},        // 50 of 100 ticks busy
               CpuTicks{150, 1100},        // no time passed: 0, counts kept
               std::nullopt,               // failed read: 0, counts kept
               CpuTicks{250, 1200},        // measured from the last good sample
               CpuTicks{10, 50},           // counters started again (wrap): 0, never huge
               CpuTicks{5, 150},           // busy stepped back while total grew: 0
               CpuTicks{300, 200}};        // busy grew more than total (iowait stepped back): 1
    StatsMonitor monitor(m.sources());
    QSignalSpy spy(&monitor, &StatsMonitor::statsChanged);
    const double expected[] = {0.5, 0, 0, 1.0, 0, 0, 1};
    const std::optional<CpuTicks> kept[] = {CpuTicks{150, 1100}, CpuTicks{150, 1100}, CpuTicks{150, 1100},
                                            CpuTicks{250, 1200}, CpuTicks{10, 50}, CpuTicks{5, 150},
                                            CpuTicks{300, 200}};
    for (int i = 0; i < 7; ++i) {
        monitor.refresh();
        EXPECT_DOUBLE_EQ(monitor.stats().cpu, expected[i]) << i;
        EXPECT_EQ(monitor.lastTicks(), kept[i]) << i;
    }
    EXPECT_EQ(spy.count(), 7);   // every refresh publishes, changed or not
}

TEST(StatsMonitor, EachSourceFallsBackOnItsOwn)
{
    FakeMachine m;
    m.used = std::nullopt;
    m.disk = {0, -5};   // a volume that reports no capacity
    StatsMonitor monitor(m.sources());
    const SystemStats& s = monitor.stats();
    EXPECT_EQ(s.memoryUsed, 0);
    EXPECT_EQ(s.memoryTotal, 8000);
    EXPECT_EQ(s.diskTotal, 1);
    EXPECT_EQ(s.diskFree, 0);
    EXPECT_FALSE(s.battery);
    EXPECT_FALSE(s.charging);
    EXPECT_EQ(s.cpu, 0);
}

TEST(StatsMonitor, RealMachineSample)
{
    StatsMonitor monitor;
    const SystemStats& s = monitor.stats();
    EXPECT_GT(s.memoryTotal, 0);
    EXPECT_GT(s.memoryUsed, 0);
    EXPECT_LE(s.memoryUsed, s.memoryTotal);
    EXPECT_GT(s.diskTotal, 1);
    monitor.refresh();
    EXPECT_GE(monitor.stats().cpu, 0);
    EXPECT_LE(monitor.stats().cpu, 1);
}
