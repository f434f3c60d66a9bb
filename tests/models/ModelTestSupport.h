#pragma once
// Small helpers for model tests: records, a gate that holds background work until the test
// lets it go, and waiting on the event loop.

#include "engine/CleanReport.h"
#include "engine/ScanCategory.h"

#include <QTest>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kelvra::test {

inline ScanItem makeItem(const QString& name, std::int64_t size = 0, bool preselected = false,
                         std::optional<QDateTime> date = std::nullopt)
{
    ScanItem i;
    i.name = name;
    i.paths = {std::filesystem::path("/x") / name.toStdString()};
    i.size = size;
    i.preselected = preselected;
    i.date = date;
    return i;
}

inline ScanCategory makeCategory(const QString& id, std::vector<ScanItem> items, bool keepOne = false)
{
    ScanCategory c;
    c.id = id;
    c.title = id;
    c.items = std::move(items);
    c.keepOne = keepOne;
    return c;
}

// Background work blocks in wait() until the test calls open() (or ten seconds pass, so a
// broken test fails instead of hanging).
class Gate {
public:
    void open()
    {
        std::lock_guard g(m_);
        open_ = true;
        cv_.notify_all();
    }
    // Holds the next waiters again.
    void close()
    {
        std::lock_guard g(m_);
        open_ = false;
    }
    void wait()
    {
        std::unique_lock g(m_);
        cv_.wait_for(g, std::chrono::seconds(10), [&] { return open_; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

// Runs the event loop until pred holds; false after the timeout.
template <typename Pred>
bool waitUntil(Pred pred, int timeoutMs = 5000)
{
    return QTest::qWaitFor(pred, timeoutMs);
}

} // namespace kelvra::test
