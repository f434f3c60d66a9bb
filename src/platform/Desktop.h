#pragma once
// Desktop facilities the windows use: the login item, the settings page for disk access and
// the application's own version facts. Implementation: platform/linux/Desktop.cpp.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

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

// Shows entries in the desktop's file manager with them selected: one freedesktop
// org.freedesktop.FileManager1.ShowItems call on the session bus with all of them, else each
// distinct containing folder opened with the desktop's default handler. Relative or empty
// paths are skipped. False when nothing could be asked.
bool revealInFileManager(const std::vector<std::filesystem::path>& paths);
bool revealInFileManager(const std::filesystem::path& path);

// Whether an installed desktop application says it opens links of this scheme
// (MimeType=x-scheme-handler/<scheme> in a menu entry of the application folders).
bool hasSchemeHandler(const QString& scheme);

// The application's information dictionary: "CFBundleShortVersionString" (the version) and
// "CFBundleVersion" (the build), as the build recorded them.
QVariantMap applicationInfo();

// Where the user manages the programs that start with the session, the counterpart of the
// login-items settings pane: the running desktop's own settings program when it is
// installed (a fixed command), otherwise the user's autostart folder as a file address.
struct AutostartSettings {
    QString program;          // absolute path of the settings program; empty: open `folder`
    QStringList arguments;    // fixed, never built from data
    QUrl folder;              // file address of the user's autostart folder

    bool operator==(const AutostartSettings&) const = default;
};

// The choice for a desktop named as in XDG_CURRENT_DESKTOP ("KDE", "GNOME", "XFCE", ...;
// colon-separated lists allowed), given which programs are installed, and the autostart folder.
AutostartSettings autostartSettingsFor(const QString& currentDesktop, const std::function<bool(const char*)>& isExecutable,
                                       const std::filesystem::path& folder);
// The same for this session and the user's real autostart folder.
AutostartSettings autostartSettings();
// Opens `where`: starts the program detached, else creates the folder if missing and shows it
// with the desktop's default handler. False when neither could be started.
bool openAutostartSettings(const AutostartSettings& where);

} // namespace kelvra::Platform
