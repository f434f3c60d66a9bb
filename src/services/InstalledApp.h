#pragma once
// One installed application, as the uninstaller and the update checks see it: a bundle, or
// on Linux a Flatpak application (url is then its folder in its installation) or the desktop
// entry of a distribution package (url is then the entry's file).

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <filesystem>
#include <optional>

namespace kelvra {

struct InstalledApp {
    std::filesystem::path url;       // the bundle folder (a Flatpak application's folder)
    QString name;                    // bundle file name without ".app" (not the display name)
    QString bundleID;                // as the bundle reports it, case kept (a packaged
                                     // application's desktop file ID)
    QString version;                 // CFBundleShortVersionString, "?" when none
    QString build;                   // CFBundleVersion, "0" when none
    std::optional<QUrl> feed;        // SUFeedURL, only when it is an https address
    bool fromAppStore = false;
    std::int64_t size = 0;           // 0 until the uninstaller measures the bundle
    std::optional<QDateTime> lastUsed;
    QString flatpakInstallation;     // "user" or "system" for a Flatpak application, else empty
    QString packageId;               // PackageKit's "name;version;arch;data" for a packaged one
    QString executable;              // the program a packaged application's entry starts
    QString icon;                    // the entry's Icon: a theme name or an absolute path

    bool isFlatpak() const { return !flatpakInstallation.isEmpty(); }
    bool isPackaged() const { return !packageId.isEmpty(); }

    // Identity: the bundle's path text. One application at two places is two records.
    QString id() const;

    bool operator==(const InstalledApp&) const = default;
};

} // namespace kelvra
