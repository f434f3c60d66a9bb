#pragma once
// The system's control of launch agents (the jobs that start programs at login).
//
// Linux has no launch service for property-list jobs: nothing is ever reported disabled (so
// every such agent counts as enabled) and every switch is refused. The real counterpart,
// XDG autostart entries (.desktop files, folders in HomeLayout.h), is switched by the
// services layer itself.

#include <QString>

#include <filesystem>

namespace kelvra::Platform::LaunchControl {

// What "print-disabled" of the user's graphical domain prints. Linux: empty.
QString printDisabled();

// Persistently enables and loads the job. false when refused; Linux: always refused.
bool enable(const QString& label, const std::filesystem::path& propertyList);

// Persistently disables and unloads the job. false when refused; Linux: always refused.
bool disable(const QString& label);

} // namespace kelvra::Platform::LaunchControl
