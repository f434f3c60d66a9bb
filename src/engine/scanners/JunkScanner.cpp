// Junk: application caches, logs, developer junk, downloaded installers and device backups.
// Regenerable junk is deleted directly; the user's own files (installers, backups) go to the
// Trash and are never preselected. Caches of applications open at the start are listed but
// left unselected.
#include "engine/scanners/Scanners.h"

#include "engine/Env.h"
#include "engine/FS.h"
#include "engine/HomeRoots.h"
#include "engine/PropertyList.h"
#include "engine/scanners/HomeListing.h"
#include "engine/scanners/ScannerRoutines.h"

#include <QSet>

#include <algorithm>
#include <array>

namespace kelvra::Scanners {
namespace {

using Path = std::filesystem::path;
using Platform::HomeLayout;

// Bytes. The limit is inclusive: a joint total of 99,999 is dropped and 100,000 is kept. Logs have
// their own lower limit.
constexpr std::int64_t minSize = 100'000;
constexpr std::int64_t minLogSize = 4'096;

// Folder names left out of the application caches, even when no toolCaches location points at
// them. The comparison is case-sensitive: "pip" matches, "Pip" does not.
const QSet<QString> toolCacheNames{"Homebrew", "pip", "Yarn", "go-build", "CocoaPods",
                                   "node-gyp", "ms-playwright", "org.swift.swiftpm"};
// These names lack the com.apple. prefix, so the prefix test in applicationCaches would not catch
// them.
const QSet<QString> systemCacheNames{"CloudKit", "FamilyCircle", "GeoServices", "PassKit"};
// Looked for directly inside each application's support folder; those present are measured
// together and become one item.
const std::array<const char*, 5> supportCacheFolders{"Cache", "Code Cache", "GPUCache", "CachedData",
                                                     "DawnCache"};
// Lower case and without the dot, the form installers() reduces an extension to before asking.
const QSet<QString> installerExtensions{"dmg", "pkg", "iso", "xip", "mpkg"};

// The regenerable flag decides both the detail text and whether the item is preselected.
struct ToolCache {
    const char* name;
    Path HomeLayout::*location;
    bool regenerable;
};

// Used twice: developerJunk offers these locations, and applicationCaches skips entries equal to
// one of them. A new row therefore also removes that folder from the application caches, which
// keeps it from being listed in both categories.
const std::array<ToolCache, 10> toolCaches{{
    {"Cache Homebrew", &HomeLayout::homebrewCache, true},
    {"Cache pip", &HomeLayout::pipCache, true},
    {"Cache Yarn", &HomeLayout::yarnCache, true},
    {"Cache CocoaPods", &HomeLayout::cocoaPodsCache, true},
    {"Cache Go", &HomeLayout::goBuildCache, true},
    {"Cache Swift Package Manager", &HomeLayout::swiftPMCache, true},
    {"Trình duyệt Playwright", &HomeLayout::playwrightCache, false},
    {"Cache npm", &HomeLayout::npmCache, true},
    {"Cache Gradle", &HomeLayout::gradleCache, false},
    {"Cache trình giả lập iOS", &HomeLayout::simulatorCaches, false},
}};

const QString openApp = QStringLiteral("Ứng dụng đang mở");
const QString rebuilt = QStringLiteral("Tự tạo lại khi cần");

// The running applications as found once at the start of the scan, then only read by the parallel
// measurements. Folder names are lower-cased before they are looked up in either set, so only
// lower-case members can match them.
struct Running {
    QSet<QString> ids;
    QSet<QString> names;

    // For folders whose name is neither an id nor an application name. The layout's pairs link a
    // folder to an id; a folder may have several pairs, and one running owner is enough, so the
    // search goes on after an id that is not running.
    bool owner(const std::vector<std::pair<std::string, QString>>& owners, const Path& entry) const
    {
        const std::string name = entry.filename().native();
        for (const auto& [folder, id] : owners)
            if (name == folder && ids.contains(id))
                return true;
        return false;
    }
};

// The total of paths measured together, added to the context's bytes when it reaches
// minSize; nothing for no paths, a cancelled scan or a smaller total.
std::optional<std::int64_t> measuredTogether(const std::vector<Path>& paths, ScanContext& context)
{
    if (paths.empty() || context.isCancelled())
        return std::nullopt;
    std::int64_t sum = 0;
    for (const auto& p : paths)
        sum += FS::walk(p, context);
    if (sum < minSize)
        return std::nullopt;
    // Reached only for totals that become an item, so paths below the limit do not add to the
    // context's bytes.
    context.addBytes(sum);
    return sum;
}

// Joins three sources into one list: entries of the cache folder, cache folders inside application
// support, and sandbox containers when access allows. An item whose application is found running
// is still listed, but not preselected.
std::vector<ScanItem> applicationCaches(const HomeLayout& layout, bool access, const Running& running,
                                        ScanContext& context)
{
    // Cache entries.
    std::vector<Path> candidates;
    const QString ownId = QStringLiteral(KELVRA_BUNDLE_ID);
    for (const auto& entry : list(layout.caches)) {
        const QString name = fileName(entry);
        // A tool's cache is recognised by its name or by its exact location. The second test
        // relies on list() returning entries under the folder path it was given.
        const bool toolCache = toolCacheNames.contains(name)
            || std::any_of(toolCaches.begin(), toolCaches.end(),
                           [&](const ToolCache& t) { return layout.*t.location == entry; });
        // Also leaves out hidden entries, system caches and this application's own cache folder.
        // The com.apple. prefix is tested in lower case, while the other names must match exactly.
        if (toolCache || name.toLower().startsWith(QLatin1String("com.apple."))
            || name.startsWith(QLatin1Char('.')) || systemCacheNames.contains(name)
            || (!ownId.isEmpty() && name == ownId))
            continue;
        candidates.push_back(entry);
    }
    std::vector<ScanItem> items = sized(candidates, context, minSize, [&](const Path& p, std::int64_t size) {
        const QString name = fileName(p);
        // A cache folder may be named after a bundle id or an application name, or be known only
        // through cacheOwners; one match of the three is enough. A folder com.example.Editor is
        // looked up as com.example.editor.
        const bool open = running.ids.contains(name.toLower()) || running.names.contains(name.toLower())
            || running.owner(layout.cacheOwners, p);
        return ScanItem{.name = displayName(name), .detail = open ? openApp : rebuilt, .paths = {p}, .size = size,
                        .mode = RemovalMode::delete_, .preselected = !open};
    });

    // Caches that applications keep inside their own support folder.
    const auto support = FS::parallelMap(list(layout.applicationSupport), [&](const Path& entry) -> std::optional<ScanItem> {
        std::vector<Path> kept;
        // insideHome resolves the support folder itself, so one that is a link to a place outside
        // the home contributes nothing.
        for (const char* sub : supportCacheFolders)
            if (const Path p = entry / sub; present(p) && insideHome(p))
                kept.push_back(p);
        // Chromium on Linux keeps its GPU cache in the profile, beside the Electron-style ones.
        if (layout.style == Platform::HomeStyle::freedesktop)
            if (const Path p = entry / "Default/GPUCache"; present(p) && insideHome(p))
                kept.push_back(p);
        // The limit applies to the sum: 60,000 bytes in Cache and 50,000 in GPUCache give 110,000
        // and are kept, though neither would be alone.
        const auto sum = measuredTogether(kept, context);
        if (!sum)
            return std::nullopt;
        const QString name = fileName(entry);
        const bool open = running.names.contains(name.toLower()) || running.ids.contains(name.toLower())
            || running.owner(layout.supportOwners, entry);
        return ScanItem{.name = displayName(name) + QStringLiteral(" (cache nội bộ)"),
                        .detail = open ? openApp : rebuilt, .paths = std::move(kept), .size = *sum,
                        .mode = RemovalMode::delete_, .preselected = !open};
    });
    // An empty result stands for a folder without caches, below the limit, or reached after
    // cancellation.
    for (const auto& i : support)
        if (i)
            items.push_back(*i);

    // Sandbox caches: their folder needs Full Disk Access.
    if (access && !layout.containerCaches.empty()) {
        std::vector<Path> containers;
        // Tests for com.apple. anywhere in the name, not just at the start as for the cache
        // folder, so a name with something in front of it is left out too.
        for (const auto& entry : list(layout.containers))
            if (!fileName(entry).toLower().contains(QLatin1String("com.apple.")))
                containers.push_back(entry);
        const auto sandboxed = FS::parallelMap(containers, [&](const Path& entry) -> std::optional<ScanItem> {
            // The item holds the entries of the cache folder, not the folder itself, so removing
            // them leaves the container's cache folder in place.
            std::vector<Path> listed = list(entry / layout.containerCaches);
            const auto sum = measuredTogether(listed, context);
            if (!sum)
                return std::nullopt;
            const QString name = fileName(entry);
            // Containers are matched by id alone, unlike the two sources above.
            const bool open = running.ids.contains(name.toLower());
            return ScanItem{.name = displayName(name), .detail = open ? openApp : QStringLiteral("Cache trong sandbox"),
                            .paths = std::move(listed), .size = *sum, .mode = RemovalMode::delete_,
                            .preselected = !open};
        });
        for (const auto& i : sandboxed)
            if (i)
                items.push_back(*i);
    }
    // Sorted only after the sources are joined, so the order runs across all of them.
    sortItems(items);
    return items;
}

// Uses the lower log limit and preselects each item without asking whether its application is
// running.
std::vector<ScanItem> logs(const HomeLayout& layout, ScanContext& context)
{
    return sized(list(layout.logs), context, minLogSize, [](const Path& p, std::int64_t size) {
        return ScanItem{.name = displayName(fileName(p)), .detail = QStringLiteral("Nhật ký hoạt động"), .paths = {p},
                        .size = size, .mode = RemovalMode::delete_, .preselected = true};
    });
}

// Joins Xcode build products, the tool caches and device support files into one sorted list. Only
// the build products depend on a running application; the tool caches are preselected according to
// their row.
std::vector<ScanItem> developerJunk(const HomeLayout& layout, const Running& running, ScanContext& context)
{
    // With Xcode open its build products may be in use, so they are offered unselected.
    const bool xcode = running.ids.contains(QStringLiteral("com.apple.dt.xcode"));
    std::vector<ScanItem> items = sized(list(layout.derivedData), context, minSize, [&](const Path& p, std::int64_t size) {
        return ScanItem{.name = fileName(p), .detail = QStringLiteral("Xcode DerivedData"), .paths = {p}, .size = size,
                        .mode = RemovalMode::delete_, .preselected = !xcode};
    });

    const std::vector<ToolCache> rows(toolCaches.begin(), toolCaches.end());
    const auto tools = FS::parallelMap(rows, [&](const ToolCache& row) -> std::optional<ScanItem> {
        const Path& location = layout.*row.location;
        // These locations come from the layout and not from a listing, so existence and place have
        // to be checked here. An empty path fails present(), which skips a tool the layout has no
        // folder for.
        if (!present(location) || !insideHome(location))
            return std::nullopt;
        const std::int64_t size = FS::walk(location, context);
        if (size < minSize)
            return std::nullopt;
        // Counted after the limit test, as in measuredTogether, so skipped caches do not raise the
        // total.
        context.addBytes(size);
        return ScanItem{.name = QString::fromUtf8(row.name),
                        .detail = row.regenerable ? QStringLiteral("Sẽ tải lại khi cần")
                                                  : QStringLiteral("Phải tải lại khá nhiều, nên cân nhắc"),
                        .paths = {location}, .size = size, .mode = RemovalMode::delete_,
                        .preselected = row.regenerable};
    });
    for (const auto& i : tools)
        if (i)
            items.push_back(*i);

    // No preselection is set here, so these items keep ScanItem's default. The temporary vector
    // lives until the loop ends, which allows its items to be moved out.
    for (auto& i : sized(list(layout.deviceSupport), context, minSize, [](const Path& p, std::int64_t size) {
             return ScanItem{.name = QStringLiteral("Device Support ") + fileName(p),
                             .detail = QStringLiteral("Tạo lại khi cắm thiết bị"), .paths = {p}, .size = size,
                             .mode = RemovalMode::delete_};
         }))
        items.push_back(std::move(i));
    sortItems(items);
    return items;
}

std::vector<ScanItem> installers(const HomeLayout& layout, ScanContext& context)
{
    std::vector<Path> candidates;
    // Only the immediate entries of the two folders are considered; an installer in a subfolder is
    // not found.
    for (const Path& folder : {layout.downloads, layout.desktop}) {
        for (const auto& entry : list(folder)) {
            // extension() includes the dot, which mid(1) removes: Setup.DMG gives ".DMG" and then
            // "dmg". A name without an extension gives an empty string, which is not in the set.
            const QString ext = fileName(entry.extension()).mid(1).toLower();
            if (installerExtensions.contains(ext))
                candidates.push_back(entry);
        }
    }
    return sized(candidates, context, minSize, [](const Path& p, std::int64_t size) {
        // The detail is the name of the containing folder, which tells the two sources apart.
        return ScanItem{.name = fileName(p), .detail = fileName(p.parent_path()), .paths = {p}, .size = size,
                        .mode = RemovalMode::trash};
    });
}

std::vector<ScanItem> deviceBackups(const HomeLayout& layout, ScanContext& context)
{
    return sized(list(layout.deviceBackups), context, minSize, [](const Path& p, std::int64_t size) {
        const QVariantMap info = PropertyList::readDictionary(p / "Info.plist");
        const QVariant device = info.value(QStringLiteral("Device Name"));
        const QVariant date = info.value(QStringLiteral("Last Backup Date"));
        // The values come from a file, so their types are checked first. A missing key yields an
        // invalid QVariant, in which case the folder name stands in for the device name and the
        // date stays unset.
        return ScanItem{.name = device.typeId() == QMetaType::QString ? device.toString() : fileName(p),
                        .detail = QStringLiteral("Bản sao lưu iOS, hãy chắc chắn trước khi xoá"),
                        .paths = {p},
                        .size = size,
                        .date = date.typeId() == QMetaType::QDateTime ? std::optional(date.toDateTime())
                                                                      : std::nullopt,
                        .mode = RemovalMode::trash};
    });
}

} // namespace

// Reads layout, disk access and running applications once, so all categories are judged against
// the same state. The categories are then filled one after another; parallel work happens inside
// the functions that fill them.
ScanOutcome junk(ScanContext& context)
{
    const HomeLayout layout = HomeRoots::current();
    const bool access = Env::hasFullDiskAccess();
    const Running running{runningIDs(), runningNames()};

    std::vector<ScanCategory> all;
    all.push_back({.id = "caches", .title = "Bộ nhớ đệm ứng dụng", .detail = "Dữ liệu tạm, ứng dụng tự tạo lại khi cần.",
                   .symbol = "shippingbox.fill", .items = applicationCaches(layout, access, running, context)});
    all.push_back({.id = "logs", .title = "Nhật ký người dùng", .detail = "Bản ghi hoạt động và báo cáo sự cố cũ.",
                   .symbol = "doc.text.fill", .items = logs(layout, context)});
    all.push_back({.id = "dev", .title = "Rác lập trình", .detail = "Sản phẩm build và cache của trình quản lý gói.",
                   .symbol = "hammer.fill", .items = developerJunk(layout, running, context)});
    all.push_back({.id = "installers", .title = "Bộ cài đã tải",
                   .detail = "Tệp DMG, PKG trong Downloads và Desktop. Sẽ vào Thùng rác.",
                   .symbol = "opticaldiscdrive.fill", .items = installers(layout, context)});
    // Without Full Disk Access the backups are not even tried, just as applicationCaches skips the
    // sandbox containers.
    if (access)
        all.push_back({.id = "backups", .title = "Sao lưu thiết bị iOS", .detail = "Không tự chọn vì không thể tạo lại.",
                       .symbol = "iphone", .items = deviceBackups(layout, context)});

    ScanOutcome outcome;
    // Empty categories are dropped here, and the rest keep the order in which they were added.
    for (auto& c : all)
        if (!c.items.empty())
            outcome.categories.push_back(std::move(c));
    // Tells the caller that the result is partial because the access-dependent places were
    // skipped.
    outcome.needsFullDiskAccess = !access;
    return withIdentities(std::move(outcome));
}

} // namespace kelvra::Scanners
