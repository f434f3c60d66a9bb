/*
 * Decides which files on disk belong to one application by comparing their names with its
 * identifiers, and returns them as trash items without removing anything itself. The search first
 * gathers the other applications' identifiers, then appends Flatpak data, packaged-application
 * files and Library entries to one list, in that order. The ownership rule is shared by the
 * packaged and Library passes, and both sides of its comparison are folded first, since it
 * compares exactly. The only state outside a call is a constant table.
 */
#include "services/Leftovers.h"

#include "engine/Env.h"
#include "engine/FS.h"
#include "engine/HomeRoots.h"
#include "services/Flatpak.h"
#include "services/PackagedApps.h"
#include "services/LaunchAgents.h"

#include <QTextBoundaryFinder>

#include <algorithm>

#include <system_error>

namespace kelvra::Leftovers {
namespace {

namespace fs = std::filesystem;

// One row of the Library search. Where byName is set, an entry may also match by the application's
// name, a looser test that the other rows leave out.
struct Folder {
    const char* name;   // under Library
    const char* label;
    bool byName;
};

const Folder folders[] = {
    {"Application Support", "Dữ liệu hỗ trợ", true},
    {"Caches", "Bộ nhớ đệm", true},
    {"Logs", "Nhật ký", true},
    {"Preferences", "Tuỳ chọn", false},
    {"Containers", "Vùng chứa sandbox", false},
    {"Application Scripts", "Script ứng dụng", false},
    {"Saved Application State", "Trạng thái cửa sổ", false},
    {"HTTPStorages", "Dữ liệu web", false},
    {"WebKit", "Dữ liệu WebKit", false},
    {"LaunchAgents", "Tự khởi chạy", false},
};

// Lower case without locale, composed form: names on disk may be stored decomposed.
QString folded(const QString& s)
{
    // Lowering alone is not enough: "E" followed by a combining acute accent must end up as the
    // single character "é" to equal a composed name.
    return s.toLower().normalized(QString::NormalizationForm_C);
}

QString stripped(QString name)
{
    // The match is case-sensitive and the loop goes on after a hit, so "a.savedState.plist" loses
    // both endings while "a.plist.savedState" keeps ".plist".
    for (const char* suffix : {".plist", ".savedState", ".binarycookies"})
        if (name.endsWith(QLatin1String(suffix)))
            name.chop(qsizetype(qstrlen(suffix)));
    return name;
}

int graphemes(const QString& s)
{
    // Counts characters as a reader sees them: "e" plus a combining accent is one, though it takes
    // two QChars. The finder returns -1 past the end, so an empty string gives 0.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    int n = 0;
    while (finder.toNextBoundary() > 0)
        ++n;
    return n;
}

std::int64_t treeSize(const fs::path& p)
{
    ScanContext context;   // private to this walk: nothing watches or cancels it
    return FS::walk(p, context);
}

// A packaged application's files in the freedesktop folders of the home, by the exact
// identifier rule: none that another installed application claims as well.
void addPackaged(const InstalledApp& app, const std::vector<InstalledApp>& all, std::vector<ScanItem>& items)
{
    const QStringList mine = PackagedApps::identifiers(app);
    QStringList claimed;
    for (const auto& o : all) {
        if (o.url == app.url)
            continue;
        if (o.isPackaged())
            claimed << PackagedApps::identifiers(o);
        else if (!o.bundleID.isEmpty())
            claimed << folded(o.bundleID);
    }
    // Needed besides the ownership rule, which accepts an exact match before it looks at other
    // claims. A name that two applications share is therefore dropped for both. A claim on
    // "org.acme.edit" also blocks "org.acme.edit.log", but a dotless claim on "tool" blocks only
    // "tool".
    const auto claimedElsewhere = [&](const QString& base) {
        for (const QString& o : claimed)
            if (base == o || (o.contains(u'.') && base.startsWith(o + u'.')))
                return true;
        return false;
    };
    struct Place {
        fs::path folder;
        const char* label;
        const char* suffix;   // stripped before the name is compared
    };
    const auto base = HomeRoots::xdgBaseDirs();
    const Place places[] = {
        {base.config, "Cấu hình", ""},
        {base.data, "Dữ liệu ứng dụng", ""},
        {base.cache, "Bộ nhớ đệm", ""},
        {LaunchAgents::autostartFolder(), "Tự khởi chạy", ".desktop"},
    };
    for (const Place& place : places) {
        std::error_code ec;
        // A missing or unreadable folder sets ec and is skipped; an error midway ends this folder
        // but keeps what was already found.
        fs::directory_iterator it(place.folder, ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
            const fs::path& p = it->path();
            const QString fileName = displayText(p.filename());
            // Folded before the suffix is cut, so an entry ending in ".Desktop" is recognised too.
            QString name = folded(fileName);
            if (*place.suffix && name.endsWith(QLatin1String(place.suffix)))
                name.chop(qsizetype(qstrlen(place.suffix)));
            const bool mine_ = std::any_of(mine.begin(), mine.end(),
                                           [&](const QString& id) { return owned(name, folded(id), claimed); });
            if (!mine_ || claimedElsewhere(name))
                continue;
            items.push_back({.name = fileName, .detail = QString::fromUtf8(place.label), .paths = {p},
                             .size = treeSize(p), .mode = RemovalMode::trash, .preselected = true});
        }
    }
}

} // namespace

bool owned(const QString& base, const QString& id, const QStringList& others)
{
    if (id.isEmpty())
        return false;
    if (base == id)
        return true;
    // "com" would otherwise own every "com.*" file of every other application.
    if (!id.contains(QLatin1Char('.')))
        return false;
    // The trailing dot keeps the match on a component boundary: "com.acme.app" owns
    // "com.acme.app.helper" but not "com.acme.apple".
    const QString prefix = id + QLatin1Char('.');
    if (!base.startsWith(prefix))
        return false;
    // Only identifiers that extend this one can take a name away. With "com.acme.app.pro"
    // installed, "com.acme.app.pro.cache" is refused to "com.acme.app", while "com.acme.app.cache"
    // stays its own; a shorter "com.acme" changes nothing.
    for (const QString& o : others) {
        if (!o.startsWith(prefix))
            continue;
        if (base == o || base.startsWith(o + QLatin1Char('.')))
            return false;   // belongs to the more specific application
    }
    return true;
}

std::vector<ScanItem> find(const InstalledApp& app, const std::vector<InstalledApp>& all)
{
    const QString id = folded(app.bundleID);
    const QString nm = folded(app.name);
    if (id.isEmpty())
        return {};   // an empty identifier would own every dotfile

    QStringList others;
    bool nameClash = false;
    for (const auto& o : all) {
        if (o.url == app.url)
            continue;
        const QString oid = folded(o.bundleID);
        if (oid == id)
            return {};   // a second copy is installed: nothing is offered
        // May add an empty string for an application without an identifier; it is harmless, as it
        // cannot start with the prefix the ownership rule looks for.
        others << oid;
        nameClash = nameClash || folded(o.name) == nm;
    }
    // A name is weaker evidence than an identifier, so one that is shared or shorter than three
    // visible characters is not used.
    const bool nameUsable = !nameClash && graphemes(nm) >= 3;

    std::vector<ScanItem> items;
    // A Flatpak application keeps all its user data in one folder named exactly by its
    // identifier, so no other application can own it.
    if (app.isFlatpak() && Flatpak::isValidIdentifier(app.bundleID)) {
        const fs::path data = Flatpak::dataFolder(app.bundleID);
        std::error_code ec;
        // The link itself is examined, not its target, so a symbolic link in place of the data
        // folder is not offered.
        if (fs::is_directory(fs::symlink_status(data, ec))) {
            items.push_back({.name = app.bundleID, .detail = QString::fromUtf8("Dữ liệu ứng dụng Flatpak"),
                             .paths = {data}, .size = treeSize(data), .mode = RemovalMode::trash,
                             .preselected = true});
        }
        // The background portal lets it start at login through an entry named by its identifier.
        const QString entryName = app.bundleID + QStringLiteral(".desktop");
        const fs::path entry = LaunchAgents::autostartFolder() / entryName.toStdString();
        const auto status = fs::symlink_status(entry, ec);
        // Here a link is accepted, even a dangling one, and it is the link's own path that is
        // offered.
        if (fs::is_regular_file(status) || fs::is_symlink(status)) {
            items.push_back({.name = entryName, .detail = QString::fromUtf8("Tự khởi chạy"), .paths = {entry},
                             .size = treeSize(entry), .mode = RemovalMode::trash, .preselected = true});
        }
    }
    if (app.isPackaged())
        addPackaged(app, all, items);
    const fs::path library = Env::home() / "Library";
    for (const Folder& folder : folders) {
        std::error_code ec;
        fs::directory_iterator it(library / folder.name, ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
            const fs::path& p = it->path();
            const QString fileName = displayText(p.filename());
            // The name test uses the whole file name, suffix included: for an application called
            // "Notes", a folder "notes" matches but "Notes.plist" does not.
            const bool mine = owned(folded(stripped(fileName)), id, others)
                || (folder.byName && nameUsable && folded(fileName) == nm);
            if (!mine)
                continue;
            items.push_back({.name = fileName, .detail = QString::fromUtf8(folder.label), .paths = {p},
                             .size = treeSize(p), .mode = RemovalMode::trash, .preselected = true});
        }
    }
    return items;
}

} // namespace kelvra::Leftovers
