#pragma once
// The running applications as the tool models see them, and the polite quit request.
// The platform's own functions by default; tests hand in their own.

#include "platform/ApplicationControl.h"
#include "platform/RunningApplications.h"

#include <functional>
#include <vector>

namespace kelvra {

struct AppControl {
    std::function<std::vector<Platform::RunningApplication>()> running = &Platform::runningApplications;
    std::function<bool(const Platform::RunningApplication&)> requestQuit = &Platform::requestQuit;
    std::function<bool(const Platform::RunningApplication&)> isRunning = &Platform::isRunning;
};

} // namespace kelvra
