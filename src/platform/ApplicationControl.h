#pragma once
// Asking a running application to quit, the counterpart of a desktop's ordinary "Quit"
// request. On Linux the request is SIGTERM, which an application may handle (save, ask) or
// ignore; nothing here ever forces a process down. A process is known by its id together
// with its start time, so an id that the system has handed to a new process since the
// snapshot is never signalled.

#include "platform/RunningApplications.h"

#include <cstdint>
#include <optional>

namespace kelvra::Platform {

// Sends the polite quit request to app. False (and nothing sent) when app is this program
// (its own process or its bundle identifier), its id no longer belongs to the process that
// was listed (other start time, or gone), its start time is unknown, or the signal fails.
// Safe from any thread.
bool requestQuit(const RunningApplication& app);

// Whether the very process that was listed (id and start time) still runs; a process that
// has exited but was not yet collected by its parent counts as gone. Safe from any thread.
bool isRunning(const RunningApplication& app);

// The start time of process pid (clock ticks since boot, as RunningApplication::startTime);
// nullopt when there is no such process.
std::optional<std::uint64_t> processStartTime(std::int64_t pid);

} // namespace kelvra::Platform
