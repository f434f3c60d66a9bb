#pragma once
// The system's control of launch agents (the jobs that start programs at login), and where
// the desktop keeps the user's own autostart entries.
//
// Linux has no launch service for property-list jobs: nothing is ever reported disabled (so
// every such agent counts as enabled) and every switch is refused. The real counterpart,
// XDG autostart entries (.desktop files), is switched by the services layer itself.

#include <QString>

#include <filesystem>

namespace kelvra::Platform::LaunchControl {

// What "print-disabled" of the user's graphical domain prints. Linux: empty.
QString printDisabled();

// Persistently enables and loads the job. false when refused; Linux: always refused.
bool enable(const QString& label, const std::filesystem::path& propertyList);

// Persistently disables and unloads the job. false when refused; Linux: always refused.
bool disable(const QString& label);

// The user's XDG autostart folder: $XDG_CONFIG_HOME/autostart when that is an absolute
// path, otherwise .config/autostart in the user's real home.
std::filesystem::path userAutostartFolder();

} // namespace kelvra::Platform::LaunchControl
