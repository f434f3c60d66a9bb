#pragma once
// A request to stop work that is under way, made once from any thread. Whoever does the work
// either asks isCancelled() between steps or waits on descriptor() (readable once cancelled)
// beside its own descriptors, so a blocked wait ends at once. Shared by the one who may
// cancel and the work itself (std::shared_ptr); safe from any thread.

#include "platform/Fd.h"

#include <atomic>

namespace kelvra::Platform {

class Cancellation {
public:
    Cancellation();
    Cancellation(const Cancellation&) = delete;
    Cancellation& operator=(const Cancellation&) = delete;

    // Idempotent; wakes every wait on descriptor().
    void cancel();
    bool isCancelled() const;
    // Readable from the moment cancel() is called; never read it. -1 when none could be
    // made (isCancelled() still works).
    int descriptor() const { return fd_.get(); }

private:
    std::atomic<bool> cancelled_{false};
    Fd fd_;
};

} // namespace kelvra::Platform
