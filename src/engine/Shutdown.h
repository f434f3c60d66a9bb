#pragma once
// The application's end: every running walk, scan, measurement and listing is cancelled and
// every outside program stopped, so the process ends at once instead of waiting for its
// thread pool.

namespace kelvra {

// Cancels all work now (ScanContext::cancelAll, Shell::stopAll). Irreversible.
void stopAllWork();
// Calls stopAllWork() when the running QCoreApplication is about to quit.
void stopAllWorkAtQuit();

} // namespace kelvra
