#pragma once
// Progress and cancellation shared between a running job and whoever watches it.
// Shared as std::shared_ptr<ScanContext>; every accessor is one locked operation.

#include <QString>

#include <cstdint>
#include <mutex>

namespace kelvra {

class ScanContext {
public:
    ScanContext() = default;
    ScanContext(const ScanContext&) = delete;
    ScanContext& operator=(const ScanContext&) = delete;

    QString currentPath() const;
    void setPath(const QString& path);

    std::int64_t bytes() const;
    void addBytes(std::int64_t amount);   // amount >= 0

    bool isCancelled() const;
    void cancel();                        // false -> true only; never cleared

    // Cancels every context, those made later included: for the application's end, so no
    // walk, scan or measurement keeps the thread pool (and with it the process) alive.
    // Irreversible.
    static void cancelAll();

private:
    mutable std::mutex lock_;
    QString path_;
    std::int64_t bytes_ = 0;
    bool cancelled_ = false;
};

} // namespace kelvra
