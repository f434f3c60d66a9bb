#include "engine/Workers.h"

#include <QThreadPool>

#include <condition_variable>
#include <mutex>
#include <thread>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace kelvra::FS {

unsigned workerCount()
{
    const unsigned n = std::thread::hardware_concurrency();
    return n ? n : 4;
}

QThreadPool& workerPool()
{
    static QThreadPool* const pool = [] {
        // Never destroyed: its threads are idle once every walk has returned, and a pool
        // torn down among the statics at exit would outlive nothing useful.
        auto* p = new QThreadPool;
        p->setMaxThreadCount(int(workerCount()));
        return p;
    }();
    return *pool;
}

void shareOut(unsigned threads, const std::function<void()>& work)
{
    std::mutex m;
    std::condition_variable done;
    unsigned running = 0;
    QThreadPool& pool = workerPool();
    for (unsigned t = 1; t < threads; ++t) {
        {
            const std::lock_guard g(m);
            ++running;
        }
#if defined(__SANITIZE_THREAD__)
        __tsan_release(&running);   // Qt's queue hands the helper over out of TSan's sight
#endif
        const bool started = pool.tryStart([&] {
#if defined(__SANITIZE_THREAD__)
            __tsan_acquire(&running);
#endif
            work();
            const std::lock_guard g(m);
            if (--running == 0)
                done.notify_all();
        });
        if (!started) {
            const std::lock_guard g(m);
            --running;
            break;
        }
    }
    work();
    std::unique_lock g(m);
    done.wait(g, [&] { return running == 0; });
}

} // namespace kelvra::FS
