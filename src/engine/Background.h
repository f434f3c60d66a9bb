#pragma once
// Running blocking work on Qt's global thread pool from a coroutine, and starting a coroutine
// whose end nobody waits for. Services and models both go through here.
//
// The future is built in its own statement and then awaited: GCC 12 destroys temporaries of
// a co_await expression twice, so no lambda or other temporary may live inside one:
//     auto listing = inBackground([..] { .. });
//     auto result = co_await listing;

#include "engine/PoolTask.h"

#include <QCoro/QCoroTask>

#include <utility>

namespace kelvra {

// Pool priorities: what the user is waiting for first (scans, cleanings, the lens walk).
constexpr int userInitiated = 1;
constexpr int defaultPriority = 0;

// work is copied: the pool keeps its own, whatever happens to the caller.
template <typename F>
QFuture<std::invoke_result_t<F&>> inBackground(F work, int priority = defaultPriority)
{
    return (new detail::PoolTask<F>(std::move(work)))->start(QThreadPool::globalInstance(), priority);
}

// Lets a started coroutine run on to its end with nobody awaiting it; it must only touch
// what it keeps alive itself (a QPointer checked after every co_await).
template <typename T>
void detach(QCoro::Task<T>&& task)
{
    [[maybe_unused]] const QCoro::Task<T> running = std::move(task);
}

} // namespace kelvra
