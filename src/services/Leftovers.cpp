#include "services/Leftovers.h"

#include "engine/Env.h"
#include "engine/FS.h"
#include "services/Flatpak.h"
#include "services/LaunchAgents.h"

#include <QTextBoundaryFinder>

#include <system_error>

namespace kelvra::Leftovers {
namespace {

namespace fs = std::filesystem;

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
    return s.toLower().normalized(QString::NormalizationForm_C);
}

QString stripped(QString name)
{
    for (const char* suffix : {".plist", ".savedState", ".binarycookies"})
        if (name.endsWith(QLatin1String(suffix)))
            name.chop(qsizetype(qstrlen(suffix)));
    return name;
}

int graphemes(const QString& s)
{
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
    const QString prefix = id + QLatin1Char('.');
    if (!base.startsWith(prefix))
        return false;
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
        others << oid;
        nameClash = nameClash || folded(o.name) == nm;
    }
    const bool nameUsable = !nameClash && graphemes(nm) >= 3;

    std::vector<ScanItem> items;
    // A Flatpak application keeps all its user data in one folder named exactly by its
    // identifier, so no other application can own it.
    if (app.isFlatpak() && Flatpak::isValidIdentifier(app.bundleID)) {
        const fs::path data = Flatpak::dataFolder(app.bundleID);
        std::error_code ec;
        if (fs::is_directory(fs::symlink_status(data, ec))) {
            items.push_back({.name = app.bundleID, .detail = QString::fromUtf8("Dữ liệu ứng dụng Flatpak"),
                             .paths = {data}, .size = treeSize(data), .mode = RemovalMode::trash,
                             .preselected = true});
        }
        // The background portal lets it start at login through an entry named by its identifier.
        const QString entryName = app.bundleID + QStringLiteral(".desktop");
        const fs::path entry = LaunchAgents::autostartFolder() / entryName.toStdString();
        const auto status = fs::symlink_status(entry, ec);
        if (fs::is_regular_file(status) || fs::is_symlink(status)) {
            items.push_back({.name = entryName, .detail = QString::fromUtf8("Tự khởi chạy"), .paths = {entry},
                             .size = treeSize(entry), .mode = RemovalMode::trash, .preselected = true});
        }
    }
    const fs::path library = Env::home() / "Library";
    for (const Folder& folder : folders) {
        std::error_code ec;
        fs::directory_iterator it(library / folder.name, ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
            const fs::path& p = it->path();
            const QString fileName = displayText(p.filename());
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
