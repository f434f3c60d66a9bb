#pragma once
// One installed application bundle, as the uninstaller and the update checks see it.

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <filesystem>
#include <optional>

namespace kelvra {

struct InstalledApp {
    std::filesystem::path url;       // the bundle folder
    QString name;                    // bundle file name without ".app" (not the display name)
    QString bundleID;                // as the bundle reports it, case kept
    QString version;                 // CFBundleShortVersionString, "?" when none
    QString build;                   // CFBundleVersion, "0" when none
    std::optional<QUrl> feed;        // SUFeedURL, only when it is an https address
    bool fromAppStore = false;
    std::int64_t size = 0;           // 0 until the uninstaller measures the bundle
    std::optional<QDateTime> lastUsed;

    // Identity: the bundle's path text. One application at two places is two records.
    QString id() const;

    bool operator==(const InstalledApp&) const = default;
};

} // namespace kelvra
