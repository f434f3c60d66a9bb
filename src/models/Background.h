#pragma once
// Starting work on the thread pool from a model coroutine. The future is built in its own
// statement and then awaited: GCC 12 destroys temporaries of a co_await expression twice,
// so no lambda or other temporary may live inside one.

#include "engine/PoolTask.h"

namespace kelvra::detail {

// Pool priorities: what the user is waiting for first (scans, cleanings, the lens walk).
constexpr int userInitiated = 1;
constexpr int defaultPriority = 0;

// work is copied: the pool keeps its own, whatever happens to the caller.
template <typename F>
auto inBackground(F work, int priority = defaultPriority)
{
    return runInPool(std::move(work), priority);
}

} // namespace kelvra::detail
