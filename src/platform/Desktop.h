#pragma once
// Desktop facilities the windows use: the login item, the settings page for disk access and
// the application's own version facts. Implementation: platform/linux/Desktop.cpp.

#include <QString>
#include <QVariantMap>

#include <filesystem>
#include <optional>

namespace kelvra::Platform {

// The address of the settings page that grants Full Disk Access. Linux has no such page
// (access is always granted there): nullopt.
std::optional<QString> fullDiskAccessSettingsAddress();

// The login item: on Linux an XDG autostart entry, $XDG_CONFIG_HOME/autostart/kelvra.desktop
// (~/.config when unset). It is never written below KELVRA_HOME: the test home fakes a
// macOS home, the login item belongs to the real desktop session.
std::filesystem::path loginItemPath();
// Enabled: the entry exists and is not switched off (Hidden=true or
// X-GNOME-Autostart-enabled=false).
bool loginItemEnabled();
// Writes or removes the entry; false when the file system refused.
bool setLoginItemEnabled(bool enabled);

// Shows an entry in the desktop's file manager with the entry selected: the freedesktop
// org.freedesktop.FileManager1.ShowItems call on the session bus, else the containing folder
// opened with the desktop's default handler. False when neither could be asked.
bool revealInFileManager(const std::filesystem::path& path);

// Whether an installed desktop application says it opens links of this scheme
// (MimeType=x-scheme-handler/<scheme> in a menu entry of the application folders).
bool hasSchemeHandler(const QString& scheme);

// The application's information dictionary: "CFBundleShortVersionString" (the version) and
// "CFBundleVersion" (the build), as the build recorded them.
QVariantMap applicationInfo();

} // namespace kelvra::Platform
