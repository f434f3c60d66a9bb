#pragma once
// Whether a newer version of an installed application exists: store applications are
// looked up in the application store's public lookup service, others in the update feed
// they name. Read-only GET requests; every failure (network, status, size, malformed body)
// simply means no update.

#include "services/AppUpdate.h"

#include <QByteArray>
#include <QCoroTask>
#include <QLocale>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <optional>

namespace kelvra::Updater {

struct Settings {
    // The lookup service; "/lookup" is appended to its path.
    QUrl lookupService{QStringLiteral("https://itunes.apple.com")};
    // Host of the store's application pages, for the link of a store result.
    QString storeHost{QStringLiteral("apps.apple.com")};
    // Bound on one whole request.
    std::chrono::milliseconds timeout{15000};
    // Larger bodies give no result: no real answer comes near it.
    std::int64_t maxBody = 4 * 1024 * 1024;

    bool operator==(const Settings&) const = default;
};

// The settings every check uses; the defaults are the public services.
Settings settings();
void setSettings(const Settings& settings);

// The lookup address for a bundle identifier: bundleId, entity "macSoftware" and the
// locale's two-letter region ("US" when it has none), percent-encoded.
QUrl lookupUrl(const QString& bundleId, const QLocale& locale = QLocale());

// One GET with the time-out, never from a cache, unsafe redirects refused. The body when
// the status is exactly 200 and the body fits maxBody; nullopt otherwise.
QCoro::Task<std::optional<QByteArray>> fetch(QUrl url);

// The update a lookup answer describes for app, if its version is newer.
std::optional<AppUpdate> fromLookup(const InstalledApp& app, const QByteArray& json,
                                    const QString& storeHost);

// The update a feed describes for app, if its newest build is newer than app.build.
std::optional<AppUpdate> fromFeed(const InstalledApp& app, const QByteArray& xml);

// The store check, by app.bundleID against app.version. Runs on the calling thread's
// event loop (the answer is parsed on the thread pool); many may run at once.
QCoro::Task<std::optional<AppUpdate>> appStore(InstalledApp app);

// The feed check against app.build, the feed parsed on the thread pool. Only https feeds are
// read.
QCoro::Task<std::optional<AppUpdate>> sparkle(InstalledApp app, QUrl feed);

} // namespace kelvra::Updater
