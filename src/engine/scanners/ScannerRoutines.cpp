/*
 * Turns candidate paths into ordered scan items and completes finished outcomes. sized() measures
 * and builds on several threads, then gathers and sorts on the calling one; withIdentities() runs
 * once the categories are filled. The running-application sets and displayName() are independent
 * lookups that keep no state here.
 */
#include "engine/scanners/ScannerRoutines.h"

#include "engine/BundleLookup.h"
#include "engine/FS.h"
#include "platform/RunningApplications.h"

#include <algorithm>

namespace kelvra::Scanners {

std::vector<ScanItem> sized(const std::vector<std::filesystem::path>& urls, ScanContext& context,
                            std::int64_t min, const MakeItem& make)
{
    auto results = FS::parallelMap(urls, [&](const std::filesystem::path& url) -> std::optional<ScanItem> {
        // After a cancel the remaining candidates give nothing, but items already made are still
        // returned.
        if (context.isCancelled())
            return std::nullopt;
        const std::int64_t total = FS::walk(url, context);
        // With min 1 an empty candidate is dropped; with min 0 it stays.
        if (total < min)
            return std::nullopt;
        context.addBytes(total);
        return make(url, total);
    });
    std::vector<ScanItem> items;
    for (auto& r : results)
        if (r)
            items.push_back(std::move(*r));
    sortItems(items);
    return items;
}

ScanOutcome withIdentities(ScanOutcome outcome)
{
    for (auto& category : outcome.categories)
        for (auto& item : category.items)
            item.recordIdentities();
    return outcome;
}

void sortItems(std::vector<ScanItem>& items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const ScanItem& a, const ScanItem& b) { return a.size > b.size; });
}

QSet<QString> runningIDs()
{
    QSet<QString> out;
    for (const auto& app : Platform::runningApplications())
        if (app.bundleIdentifier)
            out.insert(app.bundleIdentifier->toLower());
    return out;
}

QSet<QString> runningNames()
{
    QSet<QString> out;
    for (const auto& app : Platform::runningApplications())
        if (app.localizedName)
            out.insert(app.localizedName->toLower());
    return out;
}

QString displayName(const QString& name)
{
    // A name without a dot, such as "Foo", skips the lookup.
    if (!name.contains(QLatin1Char('.')))
        return name;
    if (auto loc = BundleLookup::locate(name))
        return displayText(loc->stem());
    return name;
}

} // namespace kelvra::Scanners
