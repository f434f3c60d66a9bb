// Privacy: browsing history, sessions and cookies of the browsers, and the recent-item lists.
// Nothing is preselected; every browser item names its browser, so the cleaner leaves a live
// database (with its -wal and -shm files) alone while that browser runs.
#include "engine/scanners/Scanners.h"

#include "engine/Env.h"
#include "engine/FS.h"
#include "engine/HomeRoots.h"
#include "engine/scanners/HomeListing.h"
#include "engine/scanners/ScannerRoutines.h"

#include <array>

namespace kelvra::Scanners {
namespace {

using Path = std::filesystem::path;
using Platform::HomeLayout;

// One row of the Chromium table: everything that differs between these browsers. Where the
// profiles lie is not stored here but looked up in the layout of each scan.
struct Browser {
    const char* name;
    // A pointer to a HomeLayout member, not a path, so the constant table can be built before any
    // home is known; chromiumItems() resolves it with layout.*browser.profiles.
    Path HomeLayout::*profiles;
    // Serves three purposes: it selects the packaged profile roots, becomes each item's
    // requiresQuit and is the category's id. Changing it affects all three.
    const char* bundleId;
};

// Adding a row means raising the 5 as well. The reverse slip compiles: with too few rows the last
// ones have null names and member pointers. Names are UTF-8 and need QString::fromUtf8.
const std::array<Browser, 5> chromiumBrowsers{{
    {"Google Chrome", &HomeLayout::chromeProfiles, "com.google.Chrome"},
    {"Microsoft Edge", &HomeLayout::edgeProfiles, "com.microsoft.edgemac"},
    {"Brave", &HomeLayout::braveProfiles, "com.brave.Browser"},
    {"Cốc Cốc", &HomeLayout::coccocProfiles, "com.coccoc.Coccoc"},
    {"Chromium", &HomeLayout::chromiumProfiles, "org.chromium.Chromium"},
}};

// A browser's profile roots: its own, then those of its Snap or Flatpak package.
std::vector<Path> profileRoots(std::vector<Path> own, const QString& bundleId, const HomeLayout& layout)
{
    // Roots are added even when they do not exist on disk; the callers' listing and presence
    // checks sort that out.
    for (const auto& packaged : layout.packagedProfiles)
        if (packaged.bundleId == bundleId)
            own.push_back(packaged.root);
    return own;
}

const QString quitFirst = QStringLiteral("Hãy thoát trình duyệt trước khi dọn.");
const QString loggedOut = QStringLiteral("Bạn sẽ bị đăng xuất khỏi các trang web");

// The database path itself, then the names SQLite uses beside it: the write-ahead log, its
// shared-memory index and the rollback journal. The log can hold committed rows that have not
// reached the main file, so removing the database alone could leave data behind.
std::vector<Path> withCompanions(const Path& base)
{
    std::vector<Path> out{base};
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        Path p = base;
        // += appends to the file name, giving "History-wal"; the / operator would give
        // "History/-wal".
        p += suffix;
        out.push_back(std::move(p));
    }
    return out;
}

// A candidate counts when the entry itself exists and does not lie behind a link out of
// the home.
bool counts(const Path& p)
{
    return present(p) && insideHome(p);
}

// The item for the present candidates, or nothing when none is present.
std::optional<ScanItem> finding(const std::vector<Path>& candidates, QString name, QString detail,
                                std::optional<QString> requiresQuit, ScanContext& context)
{
    // Missing candidates are skipped one by one: with "History" and "History-wal" present but no
    // "-shm" or "-journal", the item has two paths and the sum of their sizes. There is no minimum
    // size, so a present but empty file still makes an item.
    std::vector<Path> paths;
    std::int64_t size = 0;
    for (const auto& p : candidates)
        if (counts(p)) {
            size += FS::walk(p, context);
            paths.push_back(p);
        }
    if (paths.empty())
        return std::nullopt;
    return ScanItem{.name = std::move(name), .detail = std::move(detail), .paths = std::move(paths), .size = size,
                    .mode = RemovalMode::delete_, .requiresQuit = std::move(requiresQuit)};
}

// Up to three items per profile: history, sessions, cookies. A profile with none of them adds
// nothing, and a browser without items gets no category in privacy().
std::vector<ScanItem> chromiumItems(const Browser& browser, const HomeLayout& layout, ScanContext& context)
{
    const QString id = QString::fromUtf8(browser.bundleId);
    // Collected from all roots before any item is made, because the naming below depends on the
    // total number of profiles.
    std::vector<Path> profiles;
    for (const auto& root : profileRoots({layout.*browser.profiles}, id, layout))
        for (const auto& entry : list(root))
            if (present(entry / "Preferences"))
                profiles.push_back(entry);
    std::vector<ScanItem> items;
    for (const auto& profile : profiles) {
        // A single profile gives plain "Cookie"; with "Default" and "Profile 1" the names become
        // "Cookie (Default)" and "Cookie (Profile 1)".
        const QString suffix = profiles.size() == 1 ? QString() : QStringLiteral(" (") + fileName(profile) + u')';
        // The cookie database can lie in the profile or in its "Network" folder. Both places and
        // their companions, eight candidates in all, go into one item.
        std::vector<Path> cookies = withCompanions(profile / "Cookies");
        for (auto& p : withCompanions(profile / "Network/Cookies"))
            cookies.push_back(std::move(p));
        // The elements of a braced list are const, so found is a copy by value; with const auto&
        // the move below would silently copy.
        for (auto found : {finding(withCompanions(profile / "History"), QStringLiteral("Lịch sử duyệt web") + suffix,
                                   QStringLiteral("Gồm cả lịch sử tải xuống"), id, context),
                           finding({profile / "Sessions"}, QStringLiteral("Phiên và thẻ đã mở") + suffix,
                                   QStringLiteral("Không khôi phục được các thẻ cũ"), id, context),
                           finding(cookies, QStringLiteral("Cookie") + suffix, loggedOut, id, context)})
            if (found)
                items.push_back(std::move(*found));
    }
    return items;
}

} // namespace

// Categories appear in the order of the blocks below: the Chromium browsers in table order,
// Firefox, Safari, recent items.
ScanOutcome privacy(ScanContext& context)
{
    const HomeLayout layout = HomeRoots::current();
    ScanOutcome outcome;

    for (const auto& browser : chromiumBrowsers) {
        auto items = chromiumItems(browser, layout, context);
        if (!items.empty())
            outcome.categories.push_back({.id = QString::fromUtf8(browser.bundleId),
                                          .title = QString::fromUtf8(browser.name), .detail = quitFirst,
                                          .symbol = QStringLiteral("globe"), .items = std::move(items)});
    }

    // Every entry of the profile roots is tried without a marker file, since one lacking
    // cookies.sqlite and its companions yields no item. Only cookies are offered: Firefox keeps
    // its history in places.sqlite together with the bookmarks.
    std::vector<ScanItem> firefox;
    const QString firefoxId = QStringLiteral("org.mozilla.firefox");
    std::vector<Path> firefoxProfiles;
    for (const auto& root : profileRoots({layout.firefoxProfiles, layout.firefoxConfigProfiles}, firefoxId, layout))
        for (auto& entry : list(root))
            firefoxProfiles.push_back(std::move(entry));
    for (const auto& profile : firefoxProfiles)
        if (auto found = finding(withCompanions(profile / "cookies.sqlite"),
                                 QStringLiteral("Cookie (") + fileName(profile) + u')', loggedOut,
                                 firefoxId, context))
            firefox.push_back(std::move(*found));
    if (!firefox.empty())
        outcome.categories.push_back({.id = QStringLiteral("firefox"), .title = QStringLiteral("Firefox"),
                                      .detail = quitFirst, .symbol = QStringLiteral("flame.fill"),
                                      .items = std::move(firefox)});

    const bool access = Env::hasFullDiskAccess();
    // The empty check matters: an empty path joined with "History.db" is the relative path
    // "History.db", which would be looked up in the working directory.
    if (access && !layout.safari.empty()) {
        if (auto found = finding(withCompanions(layout.safari / "History.db"), QStringLiteral("Lịch sử duyệt web"),
                                 QStringLiteral("Lịch sử Safari trên máy này"), QStringLiteral("com.apple.Safari"),
                                 context))
            outcome.categories.push_back({.id = QStringLiteral("safari"), .title = QStringLiteral("Safari"),
                                          .detail = QStringLiteral("Hãy thoát Safari trước khi dọn."),
                                          .symbol = QStringLiteral("safari.fill"), .items = {std::move(*found)}});
    }

    // Recent-item lists: the list files only, never the files they name.
    std::vector<Path> lists;
    // Folder entries must have "Recent" in their names, in that case; the files named by the
    // layout are taken as they are. All of them end up in one item, which requires no application
    // to quit.
    for (const auto& entry : list(layout.recentItemsFolder))
        if (fileName(entry).contains(QLatin1String("Recent")))
            lists.push_back(entry);
    for (const auto& file : layout.recentItemsFiles)
        lists.push_back(file);
    if (auto found = finding(lists, QStringLiteral("Danh sách mục gần đây"),
                             QStringLiteral("Chỉ xoá danh sách, không xoá tệp"), std::nullopt, context))
        outcome.categories.push_back({.id = QStringLiteral("recents"), .title = QStringLiteral("Mục gần đây"),
                                      .detail = QStringLiteral("Danh sách tệp và ứng dụng vừa mở."),
                                      .symbol = QStringLiteral("clock.fill"), .items = {std::move(*found)}});

    // Missing access does not end this scan early: the flag is set beside whatever the other
    // browsers and lists gave.
    outcome.needsFullDiskAccess = !access;
    return withIdentities(std::move(outcome));
}

} // namespace kelvra::Scanners
