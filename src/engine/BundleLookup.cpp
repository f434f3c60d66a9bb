/*
 * Maps bundle identifiers to .app folders through a table that the first lookup fills by walking
 * the Applications folders. The mutex covers building and swapping the table pointer; searching
 * happens after it is released, which works because a published table is neither changed nor
 * freed.
 */
#include "engine/BundleLookup.h"

#include "engine/Env.h"
#include "engine/KeptValues.h"
#include "engine/PropertyList.h"

#include <QHash>

#include <mutex>
#include <system_error>

namespace kelvra::BundleLookup {
namespace {

using Table = QHash<QString, std::filesystem::path>;

void addBundles(Table& table, const std::filesystem::path& folder, int depth)
{
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied, ec);
    // An unreadable folder ends the walk quietly, keeping what was found so far.
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const auto& p = it->path();
        if (it->is_symlink(ec) || !it->is_directory(ec))
            continue;
        if (p.extension() == ".app") {
            const QVariantMap info = PropertyList::readDictionary(p / "Contents" / "Info.plist");
            const QString id = info.value(QStringLiteral("CFBundleIdentifier")).toString();
            // The first bundle found keeps the identifier, so a copy in the home wins over one in
            // /Applications, which is walked later.
            if (!id.isEmpty() && !table.contains(id))
                table.insert(id, p);
        } else if (depth < 1) {
            // Depth 0 descends once and depth 1 no further; bundles themselves are never entered.
            addBundles(table, p, depth + 1);   // e.g. /Applications/Utilities
        }
    }
}

std::mutex mutex;
Table* table = nullptr;

const Table& current()
{
    std::lock_guard g(mutex);
    if (!table) {
        Table found;
        addBundles(found, Env::home() / "Applications", 0);
        if (!Env::isTestMode())
            addBundles(found, "/Applications", 0);
        table = keepForever(std::move(found));
    }
    return *table;
}

} // namespace

std::optional<std::filesystem::path> locate(const QString& bundleId)
{
    const Table& t = current();
    auto it = t.constFind(bundleId);
    if (it == t.constEnd())
        return std::nullopt;
    return *it;
}

void resetForTesting()
{
    std::lock_guard g(mutex);
    table = nullptr;   // the old table stays: a reference may still be in use on another thread
}

} // namespace kelvra::BundleLookup
