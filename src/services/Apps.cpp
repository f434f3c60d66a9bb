/*
 * Builds the application inventory in stages: collect() gathers bundle paths by name alone, read()
 * turns a path into a record or rejects it, and installed() appends the Flatpak and packaged
 * applications before sorting everything by name. A bundle that can't be read drops out silently,
 * so it doesn't cost the rest of the list.
 */
#include "services/Apps.h"

#include "engine/Env.h"
#include "engine/FS.h"
#include "engine/PropertyList.h"
#include "platform/ApplicationFacts.h"
#include "services/Flatpak.h"
#include "services/PackagedApps.h"

#include <QCollator>
#include <QLocale>

#include <sys/stat.h>

#include <algorithm>
#include <system_error>

namespace kelvra::Apps {
namespace {

namespace fs = std::filesystem;

// Looks at the name only; a plain file called X.app passes here and is dropped by read().
bool isBundleName(const fs::path& p)
{
    return p.extension() == ".app";   // case-sensitive; ".app" alone has no extension
}

// The folder's direct entries in listing order, hidden ones included; nothing on error.
std::vector<fs::path> list(const fs::path& folder)
{
    std::vector<fs::path> out;
    std::error_code ec;
    // With an error code the iterator doesn't throw: a folder that can't be opened gives an empty
    // list, and a failure part-way keeps the entries read so far.
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec))
        out.push_back(it->path());
    return out;
}

// Bundles are not entered, so a helper application inside another bundle isn't listed. The name
// test comes before the hidden test, so .X.app directly in the folder still counts while a
// subfolder .X is skipped.
void collect(const fs::path& folder, std::vector<fs::path>& candidates)
{
    for (const auto& entry : list(folder)) {
        if (isBundleName(entry)) {
            candidates.push_back(entry);
        } else if (entry.filename().native().starts_with('.')) {
            continue;
        } else {
            // A subfolder such as Utilities; a plain file lists nothing.
            for (const auto& inner : list(entry))
                if (isBundleName(inner))
                    candidates.push_back(inner);
        }
    }
}

// A value of another type gives the fallback rather than a conversion: a CFBundleVersion stored as
// the number 12 reads as "0". An empty string is kept as it is.
QString stringValue(const QVariantMap& info, const char* key, const QString& fallback)
{
    const QVariant v = info.value(QString::fromLatin1(key));
    return v.typeId() == QMetaType::QString ? v.toString() : fallback;
}

std::optional<QUrl> feedOf(const QVariantMap& info)
{
    const QVariant v = info.value(QStringLiteral("SUFeedURL"));
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = v.toString();
    // The scheme as written: QUrl would lower-case "HTTPS".
    if (!text.startsWith(QLatin1String("https:")))
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https"))
        return std::nullopt;
    return url;
}

std::optional<InstalledApp> read(const fs::path& bundle)
{
    struct stat st;
    // lstat doesn't follow links, so a link to a bundle gives no second record for it.
    if (::lstat(bundle.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    const QVariantMap info = PropertyList::readDictionary(bundle / "Contents" / "Info.plist");
    const QVariant id = info.value(QStringLiteral("CFBundleIdentifier"));
    if (id.typeId() != QMetaType::QString)
        return std::nullopt;
    InstalledApp app;
    app.bundleID = id.toString();
    if (app.bundleID == QLatin1String(KELVRA_BUNDLE_ID))
        return std::nullopt;
    // Needed before the prefix test below: a com.apple. bundle stays only when it has a store
    // receipt.
    app.fromAppStore = Platform::hasStoreReceipt(bundle);
    if (app.bundleID.startsWith(QLatin1String("com.apple.")) && !app.fromAppStore)
        return std::nullopt;
    app.url = bundle;
    app.name = displayText(bundle.stem());
    app.version = stringValue(info, "CFBundleShortVersionString", QStringLiteral("?"));
    app.build = stringValue(info, "CFBundleVersion", QStringLiteral("0"));
    app.feed = feedOf(info);
    app.lastUsed = Platform::lastUsedDate(bundle);
    return app;
}

} // namespace

std::vector<InstalledApp> installed()
{
    std::vector<fs::path> candidates;
    collect(Env::home() / "Applications", candidates);
    if (!Env::isTestMode())
        collect("/Applications", candidates);

    std::vector<InstalledApp> apps;
    for (const auto& c : candidates)
        if (auto app = read(c))
            apps.push_back(std::move(*app));
    for (auto& app : Flatpak::installed())
        apps.push_back(std::move(app));
    for (auto& app : PackagedApps::installed())
        apps.push_back(std::move(app));

    // The user's current locale. The C locale would order by code point (every accented
    // initial after "Z"), so it collates as plain English, the desktop's own default.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Equal names keep the order they were appended in: home, /Applications, Flatpak, packages.
    std::stable_sort(apps.begin(), apps.end(), [&](const InstalledApp& a, const InstalledApp& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return apps;
}

} // namespace kelvra::Apps
