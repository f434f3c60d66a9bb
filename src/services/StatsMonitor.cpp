/*
 * Samples the machine through a set of replaceable source functions and publishes each sample as
 * one SystemStats value. The timer drives refresh(), which reads the sources, works out the
 * processor load against the tick counts kept from the last successful reading, and then emits
 * statsChanged.
 */
#include "services/StatsMonitor.h"

#include <QThread>

#include <algorithm>

namespace kelvra {

StatsMonitor::Sources StatsMonitor::Sources::machine()
{
    return {
        Platform::physicalMemory,
        Platform::cpuTicks,
        Platform::memoryUsed,
        [] { return Platform::diskCapacity("/"); },
        [] { return Platform::readBattery(); },
    };
}

StatsMonitor::StatsMonitor(QObject* parent) : StatsMonitor(Sources::machine(), parent) {}

StatsMonitor::StatsMonitor(Sources sources, QObject* parent)
    : QObject(parent), sources_(std::move(sources))
{
    stats_.memoryTotal = sources_.physicalMemory ? sources_.physicalMemory() : 0;
    // The first sample has no earlier tick counts, so its load is 0; the second one gives the
    // first real share.
    refresh();
    // The timer is a child of the monitor: it cannot outlive it.
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        Q_ASSERT(QThread::currentThread() == thread());
        refresh();
    });
    timer_.start();
}

double StatsMonitor::cpuLoad(const std::optional<Platform::CpuTicks>& previous, const Platform::CpuTicks& now)
{
    // Unsigned differences of counters that went back (a wrap, a processor taken offline)
    // would be enormous: such a sample counts as no load.
    if (!previous || now.total <= previous->total || now.busy < previous->busy)
        return 0;
    // From busy 100 and total 1000 to busy 150 and total 1200, the load is 50 / 200 = 0.25.
    const double busy = double(now.busy - previous->busy);
    const double total = double(now.total - previous->total);
    return std::clamp(busy / total, 0.0, 1.0);
}

void StatsMonitor::refresh()
{
    SystemStats s;
    s.memoryTotal = sources_.physicalMemory ? sources_.physicalMemory() : 0;

    // A failed reading leaves lastTicks_ alone, so the next load spans the time since the last
    // good one. An empty source is tested first because calling an empty std::function throws.
    if (auto ticks = sources_.cpuTicks ? sources_.cpuTicks() : std::nullopt) {
        s.cpu = cpuLoad(lastTicks_, *ticks);
        lastTicks_ = *ticks;
    }

    if (auto used = sources_.memoryUsed ? sources_.memoryUsed() : std::nullopt)
        s.memoryUsed = *used;

    const Platform::DiskCapacity disk = sources_.disk ? sources_.disk() : Platform::DiskCapacity{};
    s.diskTotal = disk.total > 0 ? disk.total : 1;
    s.diskFree = std::max<std::int64_t>(0, disk.free);

    const Platform::BatteryState battery = sources_.battery ? sources_.battery() : Platform::BatteryState{};
    s.battery = battery.level;
    s.charging = battery.charging;

    // Replaced as a whole before the signal, so that slots reading stats() see the new sample.
    stats_ = s;
    Q_EMIT statsChanged();
}

} // namespace kelvra
