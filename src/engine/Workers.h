#pragma once
// The application's one budget of threads for parallel engine work (walks, hashing): a pool
// of one thread per processor that every parallel walk and map draws its helpers from, so
// two scans running at once share the processors instead of each starting its own threads.

#include <functional>

class QThreadPool;

namespace kelvra::FS {

// How many threads parallel work may use at once: one per processor.
unsigned workerCount();

// The shared pool; its size is workerCount().
QThreadPool& workerPool();

// Runs work on the calling thread and on up to `threads - 1` helper threads of workerPool(),
// as many as are free right now (none are waited for, so a busy pool never blocks the caller,
// which always works itself). Returns once every copy of work has returned. work is called
// from several threads at once.
void shareOut(unsigned threads, const std::function<void()>& work);

} // namespace kelvra::FS
