#pragma once
// Keeps the current SystemStats: samples once when created, then every 3 seconds on a timer
// of the thread it lives on (the main thread). Created once by the application state.

#include "platform/MachineStats.h"
#include "services/SystemStats.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

namespace kelvra {

class StatsMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(kelvra::SystemStats stats READ stats NOTIFY statsChanged)

public:
    static constexpr int intervalMs = 3000;

    // Where a sample comes from; the real machine by default, anything in tests.
    struct Sources {
        std::function<std::int64_t()> physicalMemory;
        std::function<std::optional<Platform::CpuTicks>()> cpuTicks;
        std::function<std::optional<std::int64_t>()> memoryUsed;
        std::function<Platform::DiskCapacity()> disk;
        std::function<Platform::BatteryState()> battery;

        static Sources machine();
    };

    explicit StatsMonitor(QObject* parent = nullptr);
    explicit StatsMonitor(Sources sources, QObject* parent = nullptr);

    const SystemStats& stats() const { return stats_; }
    // Tick counts of the last successful processor sample; absent before the first.
    const std::optional<Platform::CpuTicks>& lastTicks() const { return lastTicks_; }
    const QTimer& timer() const { return timer_; }

    // Takes a new sample and publishes it (statsChanged on every refresh).
    void refresh();

    // The busy share between two samples, 0..1. 0 without a previous sample, when no time
    // passed, and when the counters wrapped or stepped back.
    static double cpuLoad(const std::optional<Platform::CpuTicks>& previous, const Platform::CpuTicks& now);

Q_SIGNALS:
    void statsChanged();

private:
    Sources sources_;
    SystemStats stats_;
    std::optional<Platform::CpuTicks> lastTicks_;
    QTimer timer_;
};

} // namespace kelvra
