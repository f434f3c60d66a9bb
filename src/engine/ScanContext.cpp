/*
 * Keeps one job's path, byte count and cancel flag behind its mutex, while a process-wide flag set
 * by cancelAll overrides the job's own in isCancelled.
 */
#include "engine/ScanContext.h"

#include <atomic>

namespace kelvra {

namespace {
std::atomic<bool> allCancelled{false};
} // namespace

QString ScanContext::currentPath() const
{
    std::lock_guard g(lock_);
    return path_;
}

void ScanContext::setPath(const QString& path)
{
    std::lock_guard g(lock_);
    path_ = path;
}

std::int64_t ScanContext::bytes() const
{
    std::lock_guard g(lock_);
    return bytes_;
}

void ScanContext::addBytes(std::int64_t amount)
{
    if (amount <= 0)
        return;
    std::lock_guard g(lock_);
    bytes_ += amount;
}

bool ScanContext::isCancelled() const
{
    // Read before the lock is taken; relaxed order is enough because the flag publishes no other
    // data.
    if (allCancelled.load(std::memory_order_relaxed))
        return true;
    std::lock_guard g(lock_);
    return cancelled_;
}

void ScanContext::cancel()
{
    std::lock_guard g(lock_);
    cancelled_ = true;
}

void ScanContext::cancelAll()
{
    allCancelled.store(true);
}

} // namespace kelvra
