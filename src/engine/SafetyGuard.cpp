#include "engine/SafetyGuard.h"

#include "engine/FS.h"
#include "platform/HomeLayout.h"
#include "platform/Mounts.h"
#include "platform/Platform.h"
#include "platform/Trash.h"

#include <QSet>
#include <QStringList>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

namespace kelvra::SafetyGuard {
namespace {

const QString protectedText = QStringLiteral("Thư mục được bảo vệ");
const QString outsideText = QStringLiteral("Ngoài thư mục kiểm thử");

const QSet<QString>& protectedTop()
{
    static const QSet<QString> s{
        "library", "desktop", "documents", "downloads", "movies", "music", "pictures",
        "public", "applications", ".trash", ".ssh", ".gnupg", ".aws", ".kube", ".config",
        ".zshrc", ".zprofile", ".gitconfig", ".npm", ".gradle"};
    return s;
}

const QSet<QString>& protectedTrees()
{
    static const QSet<QString> s{".ssh", ".gnupg", ".aws", ".kube"};
    return s;
}

const QSet<QString>& protectedLibrary()
{
    static const QSet<QString> s{
        "keychains", "mobile documents", "cloudstorage", "messages", "mail", "photos",
        "accounts", "calendars", "identityservices", "reminders", "notes", "passes",
        "health", "cookies", "security"};
    return s;
}

// Where a Linux desktop keeps what the Library's protected folders hold elsewhere (key rings,
// password stores, certificates, mail, online accounts): refused at any depth.
const std::vector<QStringList>& protectedLinuxTrees()
{
    static const std::vector<QStringList> l{
        {".local", "share", "keyrings"}, {".local", "share", "kwalletd"}, {".password-store"},
        {".pki"}, {".thunderbird"}, {".local", "share", "evolution"}, {".config", "goa-1.0"}};
    return l;
}

// The same secrets where the XDG base folders in force put them.
const QStringList& dataSecrets()
{
    static const QStringList l{"keyrings", "kwalletd", "evolution"};
    return l;
}

const QStringList& configSecrets()
{
    static const QStringList l{"goa-1.0"};
    return l;
}

const QStringList& libraryPackages()
{
    static const QStringList l{".photoslibrary", ".musiclibrary", ".tvlibrary"};
    return l;
}

std::vector<std::string> split(const std::string& s)
{
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t j = s.find('/', i);
        const std::size_t end = j == std::string::npos ? s.size() : j;
        if (end > i)
            out.push_back(s.substr(i, end - i));
        i = end + 1;
    }
    return out;
}

std::string resolved(const std::string& path)
{
    char buf[PATH_MAX];
    if (::realpath(path.c_str(), buf))
        return buf;
    return path;
}

// Lower-cased pieces; bytes that are not UTF-8 keep their own distinct characters.
QStringList lowered(const std::string& path)
{
    QStringList out;
    for (const std::string& piece : split(path))
        out.append(pathText(piece).toLower());
    return out;
}

bool startsWith(const QStringList& list, const QStringList& prefix)
{
    if (prefix.size() > list.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i)
        if (list[i] != prefix[i])
            return false;
    return true;
}

bool isNumber(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

bool isFilesOrInfo(const QString& s)
{
    return s == QLatin1String("files") || s == QLatin1String("info");
}

// folder is a freedesktop Trash: the home Trash (trashParts), a $topdir/.Trash-$uid, a
// $topdir/.Trash or its $uid folder. homeSize: pieces of the home when folder lies in it,
// else -1; the home's own .Trash has a rule of its own and keeps entries of any name.
bool isTrash(const QStringList& folder, const QStringList& trashParts, qsizetype homeSize)
{
    const qsizetype n = folder.size();
    if (n == 0)
        return false;
    if (!trashParts.isEmpty() && folder == trashParts)
        return true;
    const QString& last = folder[n - 1];
    if (last.startsWith(QLatin1String(".trash-")) && isNumber(last.mid(7)))
        return true;
    if (last == QLatin1String(".trash"))
        return n - 1 != homeSize;
    return n >= 2 && folder[n - 2] == QLatin1String(".trash") && isNumber(last) && n - 2 != homeSize;
}

// A Trash, or its files/ or info/ folder: only what lies inside those two may go.
bool isTrashFolder(const QStringList& parts, const QStringList& trashParts, qsizetype homeSize)
{
    if (isTrash(parts, trashParts, homeSize))
        return true;
    return isFilesOrInfo(parts.back()) && isTrash(parts.mid(0, parts.size() - 1), trashParts, homeSize);
}

std::optional<QString> insideHome(const QStringList& rel)
{
    if (rel.isEmpty())
        return protectedText;
    if (rel.size() == 1 && protectedTop().contains(rel[0]))
        return protectedText;
    if (protectedTrees().contains(rel[0]))
        return protectedText;
    for (const QStringList& tree : protectedLinuxTrees())
        if (startsWith(rel, tree))
            return protectedText;
    if (rel[0] != QLatin1String("library"))
        return std::nullopt;
    if (rel.size() <= 2)
        return protectedText;
    if (protectedLibrary().contains(rel[1]))
        return protectedText;
    if (rel[1] == QLatin1String("preferences") && rel[2].startsWith(QLatin1String("com.apple.")))
        return protectedText;
    if ((rel[1] == QLatin1String("containers") || rel[1] == QLatin1String("group containers"))
        && rel[2].contains(QLatin1String("com.apple."))) {
        static const QStringList mailDownloads{"library", "containers", "com.apple.mail",
                                               "data", "library", "mail downloads"};
        if (rel.size() >= 7 && startsWith(rel, mailDownloads))
            return std::nullopt;
        return protectedText;
    }
    return std::nullopt;
}

std::optional<QString> outsideHome(const QStringList& parts, const QStringList& homeParts, bool testMode)
{
    if (testMode)
        return outsideText;
    if (startsWith(homeParts, parts))
        return protectedText;
    if (parts[0] == QLatin1String("applications"))
        return std::nullopt;
    if (parts.size() == 3 && parts[0] == QLatin1String("library")
        && (parts[1] == QLatin1String("launchagents") || parts[1] == QLatin1String("launchdaemons")))
        return std::nullopt;
    if (parts.size() < 3)
        return protectedText;
    if (parts[0] == QLatin1String("volumes"))
        return std::nullopt;
    if (parts[0] == QLatin1String("users") && parts[1] == QLatin1String("shared"))
        return std::nullopt;
    return protectedText;
}

// The user's own standard folders where the platform keeps them under other names than the
// ones listed above (a freedesktop home's Videos, or folders named in the user's language).
bool isPlatformUserFolder(const QStringList& parts, const std::filesystem::path& home)
{
    const auto layout = Platform::HomeLayout::of(home, Platform::nativeHomeStyle());
    for (const auto* folder : {&layout.desktop, &layout.documents, &layout.downloads, &layout.pictures,
                               &layout.movies, &layout.music})
        if (!folder->empty() && lowered(resolved(folder->native())) == parts)
            return true;
    return false;
}

// Places judged by their location whatever lies above them, each in the form the guard
// judges a path (its parent resolved) and as written, lower-cased.
struct Places {
    std::vector<QStringList> bases;     // the XDG base folders: refused themselves
    std::vector<QStringList> secrets;   // refused at any depth
    std::vector<QStringList> wholes;    // protected paths that no folder above may take along
};

// Folders resolved with realpath, each once for one decision: most places share a parent.
class Resolver {
public:
    const QStringList& operator()(const std::string& folder)
    {
        auto it = memo_.find(folder);
        if (it == memo_.end())
            it = memo_.emplace(folder, lowered(resolved(folder.empty() ? std::string("/") : folder))).first;
        return it->second;
    }

private:
    std::unordered_map<std::string, QStringList> memo_;
};

void addPlace(std::vector<QStringList>& to, const std::filesystem::path& place, Resolver& resolve)
{
    // The base folders come without "." or ".." pieces and without a trailing slash.
    const std::string& text = place.native();
    const std::size_t slash = text.rfind('/');
    if (slash == std::string::npos || slash + 1 == text.size())
        return;
    // As judgedPath() judges it: the parent resolved, the last component as it is.
    QStringList judged = resolve(text.substr(0, slash));
    judged.append(pathText(text.substr(slash + 1)).toLower());
    QStringList written = lowered(text);
    if (written != judged)
        to.push_back(std::move(written));
    to.push_back(std::move(judged));
}

Places protectedPlaces(const std::filesystem::path& home)
{
    Places p;
    Resolver resolve;
    using Member = std::filesystem::path Platform::XdgBaseDirs::*;
    for (const auto& dirs : {Platform::XdgBaseDirs::defaults(home), Platform::XdgBaseDirs::of(home)}) {
        for (Member m : {&Platform::XdgBaseDirs::cache, &Platform::XdgBaseDirs::config,
                         &Platform::XdgBaseDirs::data, &Platform::XdgBaseDirs::state})
            addPlace(p.bases, dirs.*m, resolve);
        for (const QString& name : dataSecrets())
            addPlace(p.secrets, dirs.data / name.toStdString(), resolve);
        for (const QString& name : configSecrets())
            addPlace(p.secrets, dirs.config / name.toStdString(), resolve);
    }
    for (const QStringList& tree : protectedLinuxTrees())
        addPlace(p.secrets, home / tree.join('/').toStdString(), resolve);
    p.wholes = p.bases;
    p.wholes.insert(p.wholes.end(), p.secrets.begin(), p.secrets.end());
    addPlace(p.wholes, home / ".local/share/Trash", resolve);
    addPlace(p.wholes, Platform::homeTrash(), resolve);
    return p;
}

std::optional<QString> protectedPlace(const QStringList& parts, const std::filesystem::path& home)
{
    const Places places = protectedPlaces(home);
    for (const QStringList& base : places.bases)
        if (parts == base)
            return protectedText;
    for (const QStringList& secret : places.secrets)
        if (startsWith(parts, secret))
            return protectedText;
    // Removing a folder removes everything in it: one that holds a protected place is kept.
    for (const QStringList& whole : places.wholes)
        if (whole.size() > parts.size() && startsWith(whole, parts))
            return protectedText;
    return std::nullopt;
}

// The mount points of file systems below root ("/mnt", "/media/<user>"), lower-cased.
std::vector<QStringList> mountsBelow(const QStringList& root)
{
    std::vector<QStringList> out;
    for (const auto& point : Platform::mountPoints()) {
        QStringList parts = lowered(point.native());
        if (parts.size() > root.size() && startsWith(parts, root))
            out.push_back(std::move(parts));
    }
    return out;
}

// A disk mounted under /media/$USER, /run/media/$USER or /mnt is what a volume is elsewhere:
// what lies on it may go, its mount point and the folders above it may not. nullopt when
// the path is not under those folders.
std::optional<bool> removableMediaAllows(const QStringList& parts)
{
    const QString user = QString::fromLocal8Bit(Platform::userName()).toLower();
    std::vector<QStringList> roots{{"mnt"}};
    if (!user.isEmpty() && user != QLatin1String("..") && !user.contains(u'/')) {
        roots.push_back({"media", user});
        roots.push_back({"run", "media", user});
    }
    for (const QStringList& root : roots) {
        if (!startsWith(parts, root))
            continue;
        bool inside = false;
        for (const QStringList& point : mountsBelow(root)) {
            if (startsWith(point, parts))
                return false;   // a mount point, or a folder above one
            inside = inside || startsWith(parts, point);
        }
        return inside;
    }
    return std::nullopt;
}

// An entry of the user's own Trash at the top of a mounted file system ($topdir/.Trash-$uid
// or $topdir/.Trash/$uid, inside its files/ or info/): emptying that Trash removes it.
bool inTopDirectoryTrash(const QStringList& parts)
{
    const QString uid = QString::number(::geteuid());
    for (qsizetype i = 0; i + 2 < parts.size(); ++i) {
        qsizetype top = -1;
        if (parts[i] == QLatin1String(".trash-") + uid && isFilesOrInfo(parts[i + 1]))
            top = i;
        else if (i + 3 < parts.size() && parts[i] == QLatin1String(".trash") && parts[i + 1] == uid
                 && isFilesOrInfo(parts[i + 2]))
            top = i;
        if (top < 0)
            continue;
        const QStringList topDir = parts.mid(0, top);
        for (const auto& point : Platform::mountPoints())
            if (lowered(point.native()) == topDir)
                return true;
    }
    return false;
}

} // namespace

std::filesystem::path judgedPath(const std::filesystem::path& url)
{
    const std::string& raw = url.native();
    if (raw.empty() || raw.front() != '/')
        return url;
    std::vector<std::string> comps;
    for (std::string& piece : split(raw)) {
        if (piece == ".")
            continue;
        if (piece == ".." && !comps.empty() && comps.back() != "..")
            comps.pop_back();
        else
            comps.push_back(std::move(piece));
    }
    if (comps.empty())
        return "/";
    std::string parent;
    for (std::size_t i = 0; i + 1 < comps.size(); ++i)
        parent += "/" + comps[i];
    std::string out = resolved(parent.empty() ? std::string("/") : parent);
    if (out.empty() || out.back() != '/')
        out += '/';
    out += comps.back();
    return out;
}

std::optional<QString> refusal(const std::filesystem::path& url, const std::filesystem::path& home,
                               bool testMode)
{
    // A relative path means something else to whoever removes it later.
    if (!url.native().starts_with('/'))
        return protectedText;

    QStringList parts = lowered(judgedPath(url).native());
    static const QStringList dataVolume{"system", "volumes", "data"};
    if (startsWith(parts, dataVolume))
        parts.remove(0, dataVolume.size());

    const QStringList homeParts = lowered(resolved(home.native()));
    // A home of "/" (or nothing) would put every path inside it; a test home needs two
    // pieces, as a removable path does, so that "/tmp" confines nothing.
    if (homeParts.isEmpty() || (testMode && homeParts.size() < 2))
        return testMode ? outsideText : protectedText;

    if (parts.contains(QLatin1String("..")) || parts.size() < 2)
        return protectedText;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        for (const QString& ext : libraryPackages())
            if (parts[i].endsWith(ext))
                return protectedText;
    const bool inHome = startsWith(parts, homeParts);
    if (testMode && !inHome)
        return outsideText;
    if (inHome && isTrashFolder(parts, homeParts + QStringList{".local", "share", "trash"}, homeParts.size()))
        return protectedText;
    if (isTrashFolder(parts, lowered(resolved(Platform::homeTrash().native())), inHome ? homeParts.size() : -1))
        return protectedText;
    if (auto refused = protectedPlace(parts, home))
        return refused;
    if (inHome) {
        if (!testMode && isPlatformUserFolder(parts, home))
            return protectedText;
        return insideHome(parts.mid(homeParts.size()));
    }
    if (!testMode && !startsWith(homeParts, parts)) {
        if (const auto allowed = removableMediaAllows(parts))
            return *allowed ? std::nullopt : std::optional<QString>(protectedText);
        if (inTopDirectoryTrash(parts))
            return std::nullopt;
    }
    return outsideHome(parts, homeParts, testMode);
}

std::optional<TrashPlace> trashPlace(const std::filesystem::path& url, const std::filesystem::path& home,
                                     bool testMode)
{
    if (!url.native().starts_with('/'))
        return std::nullopt;
    const std::string judged = judgedPath(url).native();
    const std::vector<std::string> pieces = split(judged);
    const QStringList parts = lowered(judged);
    const QStringList homeParts = lowered(resolved(home.native()));
    const bool inHome = !homeParts.isEmpty() && startsWith(parts, homeParts);
    auto folder = [&](qsizetype n) {
        std::filesystem::path p = "/";
        for (qsizetype i = 0; i < n; ++i)
            p /= pieces[std::size_t(i)];
        return p;
    };

    // The test home's Trash keeps its entries directly.
    const qsizetype h = homeParts.size();
    if (testMode && inHome && parts.size() > h + 1 && parts[h] == QLatin1String(".trash"))
        return TrashPlace{folder(h + 1), pieces[std::size_t(h + 1)], false, parts.size() == h + 2, false};

    const std::vector<QStringList> homeTrashes{homeParts + QStringList{".local", "share", "trash"},
                                               lowered(resolved(Platform::homeTrash().native()))};
    for (qsizetype k = 1; k + 1 < parts.size(); ++k) {
        if (!isFilesOrInfo(parts[k]) || parts[k - 1] == QLatin1String(".trash"))
            continue;
        const QStringList trash = parts.mid(0, k);
        bool known = false;
        for (const QStringList& own : homeTrashes)
            known = known || isTrash(trash, own, inHome ? h : -1);
        if (!known)
            continue;
        TrashPlace place{folder(k), pieces[std::size_t(k + 1)], parts[k] == QLatin1String("info"),
                         parts.size() == k + 2};
        if (place.record) {
            static const std::string suffix = ".trashinfo";
            place.entry = place.entry.size() > suffix.size() && place.entry.ends_with(suffix)
                ? place.entry.substr(0, place.entry.size() - suffix.size())
                : std::string();
        }
        return place;
    }
    return std::nullopt;
}

} // namespace kelvra::SafetyGuard
