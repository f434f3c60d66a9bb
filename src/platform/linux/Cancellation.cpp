#include "platform/Cancellation.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace kelvra::Platform {

// An eventfd that nobody reads stays readable once written: every waiter sees it, however
// many and whenever they start waiting.
Cancellation::Cancellation() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void Cancellation::cancel()
{
    const std::uint64_t one = 1;
    if (!cancelled_.exchange(true) && fd_.valid())
        (void)!::write(fd_.get(), &one, sizeof one);
}

bool Cancellation::isCancelled() const { return cancelled_.load(); }

} // namespace kelvra::Platform
