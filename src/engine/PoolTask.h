#pragma once
// A task for a Qt thread pool, as QtConcurrent::run makes it, reporting to a future
// (engine/Background.h starts them).
// Qt hands a task to a pool thread through its own queue, whose locking ThreadSanitizer can't
// see when Qt isn't built with it; the task marks that hand-over itself, so a sanitizer build
// checks what the work touches instead of reporting every capture as a race.

#include <QException>
#include <QFuture>
#include <QFutureInterface>
#include <QRunnable>
#include <QThreadPool>

#include <exception>
#include <type_traits>
#include <utility>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace kelvra {
namespace detail {

template <typename F>
class PoolTask final : public QRunnable {
public:
    using Result = std::invoke_result_t<F&>;

    explicit PoolTask(F work) : work_(std::move(work)) {}

    QFuture<Result> start(QThreadPool* pool, int priority)
    {
        state_.setThreadPool(pool);
        state_.setRunnable(this);
        state_.reportStarted();
        QFuture<Result> future = state_.future();
#if defined(__SANITIZE_THREAD__)
        __tsan_release(this);
#endif
        pool->start(this, priority);   // the pool deletes the task once it has run
        return future;
    }

    void run() override
    {
#if defined(__SANITIZE_THREAD__)
        __tsan_acquire(this);
#endif
        if (!state_.isCanceled()) {
            try {
                if constexpr (std::is_void_v<Result>)
                    work_();
                else
                    state_.reportAndMoveResult(work_());
            } catch (QException& e) {
                state_.reportException(e);
            } catch (...) {
                state_.reportException(QUnhandledException(std::current_exception()));
            }
        }
        state_.reportFinished();
    }

private:
    F work_;
    QFutureInterface<Result> state_;
};

} // namespace detail

} // namespace kelvra
