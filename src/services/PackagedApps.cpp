/*
 * Links the desktop entries found on disk to the installed packages that own them, lists pending
 * updates and removes a package. installed() collects entries, asks PackageKit for packages and
 * their file lists, and joins the two by exact file path; the package ID it stores in each app is
 * what uninstall() later needs. Removal is simulated first and goes ahead only when no other
 * package would be taken along. Failed queries are logged and give an empty list, except that
 * missing details cost only the sizes.
 */
#include "services/PackagedApps.h"

#include "engine/Env.h"
#include "platform/DesktopApplications.h"
#include "platform/DesktopEntry.h"
#include "services/Log.h"

#include <QFile>
#include <QSet>

#include <map>
#include <set>
#include <system_error>

namespace kelvra::PackagedApps {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A query reads the package database; on a large system that takes seconds, not minutes.
constexpr auto queryDeadline = 30s;
// A removal waits for the user at the password dialog, then for the package manager.
constexpr auto removalDeadline = 15min;

// Purely lexical, so links are not resolved. "/home/u/apps" against "/home/u" gives "apps" and is
// inside; "/usr/share" gives "../../usr/share" and is not. The root itself gives "." and counts as
// inside.
bool inside(const fs::path& p, const fs::path& root)
{
    const auto rel = p.lexically_normal().lexically_relative(root.lexically_normal());
    return !rel.empty() && *rel.begin() != "..";
}

// installed() uses this both to collect the entry paths and to look up their owners; the two must
// convert alike or the lookup would find nothing.
QString decoded(const fs::path& p)
{
    return QFile::decodeName(p.c_str());
}

std::optional<std::uint64_t> sizeOf(const QVariant& v)
{
    // Accepts the integer types a bus value may arrive as. A negative number or another type
    // counts as unknown, so it never turns into a huge unsigned size.
    switch (v.typeId()) {
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return v.toULongLong();
    case QMetaType::LongLong:
    case QMetaType::Int:
        if (v.toLongLong() >= 0)
            return std::uint64_t(v.toLongLong());
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

void logFailure(const char* what, const PackageKit::Answer& a)
{
    // An empty failure means the transaction did finish, only without success, so the exit code
    // and any error text are logged instead, as in "exit 2, " and the text.
    QString why = a.failure;
    if (why.isEmpty())
        why = QStringLiteral("exit %1").arg(a.exit) + (a.error ? QStringLiteral(", ") + a.error->second : QString());
    qCWarning(lcServices) << "PackageKit" << what << "failed:" << why;
}

} // namespace

// The order of folders is their precedence: the first file with a given ID wins.
std::vector<Entry> entries(const std::vector<fs::path>& folders)
{
    std::vector<Entry> out;
    std::set<QString> seen;
    for (const auto& folder : folders) {
        // A folder that cannot be opened sets ec and is skipped; an error while walking ends that
        // folder only, and entries already found are kept.
        std::error_code ec;
        auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            // Files directly in the folder have depth 0. A directory at depth 3 is still entered
            // and one at depth 4 is not, so a/b/c/d/x.desktop is the deepest entry read.
            if (it.depth() > 3)
                it.disable_recursion_pending();
            const fs::path& file = it->path();
            if (file.extension() != ".desktop")
                continue;
            // The subfolder becomes part of the ID: "kde/foo.desktop" gives "kde-foo.desktop".
            QString id = decoded(file.lexically_relative(folder));
            id.replace(u'/', u'-');
            // The ID is claimed before the entry is read or filtered, so an entry marked Hidden or
            // NoDisplay also suppresses those of the same ID in later folders.
            if (!seen.insert(id).second)
                continue;   // an earlier folder's entry of this ID hides this one
            const auto entry = Platform::DesktopEntry::readFollowingLink(file);
            if (!entry)
                continue;
            if (entry->value(QStringLiteral("Type")) != QStringLiteral("Application")
                || entry->boolean(QStringLiteral("NoDisplay"), false) || entry->boolean(QStringLiteral("Hidden"), false))
                continue;
            Entry e;
            e.file = file;
            e.id = id;
            // Falls back from the Vietnamese name to the plain one, then to the ID without its
            // suffix. A missing key and an empty value are treated the same, so the name is not
            // left blank.
            e.name = entry->value(QStringLiteral("Name[vi]")).value_or(QString());
            if (e.name.isEmpty())
                e.name = entry->value(QStringLiteral("Name")).value_or(QString());
            if (e.name.isEmpty())
                e.name = id.chopped(qsizetype(qstrlen(".desktop")));
            e.icon = entry->value(QStringLiteral("Icon")).value_or(QString());
            // Keeps the file name alone, so "/usr/bin/foo" becomes "foo", the form identifiers()
            // adds to its list.
            if (const auto program = Platform::entryProgram(*entry))
                e.executable = decoded(fs::path(program->toStdString()).filename());
            out.push_back(std::move(e));
        }
    }
    return out;
}

std::vector<fs::path> applicationFolders()
{
    auto folders = Platform::systemApplicationFolders();
    // Keeps tests away from the machine's own applications: only folders under the home that Env
    // reports remain.
    if (Env::isTestMode())
        std::erase_if(folders, [](const fs::path& f) { return !inside(f, Env::home()); });
    return folders;
}

// Yields one app per entry, in the order of entries(). A package with two entries therefore
// appears twice, each time with the whole package's size.
std::vector<InstalledApp> installed()
{
    if (!PackageKit::configured())
        return {};
    const std::vector<Entry> found = entries(applicationFolders());
    if (found.empty())
        return {};

    // PackageKit's apt backend finds nothing when SearchFiles is given more than one path,
    // and one search costs a second or two: the installed packages that ship desktop entries
    // and their file lists answer for every entry in two transactions.
    auto listed = PackageKit::call(
        QStringLiteral("GetPackages"),
        {QVariant::fromValue(qulonglong(PackageKit::filter::installed | PackageKit::filter::application))},
        queryDeadline);
    // An empty failure means PackageKit answered but refused the query, which is worth a wider
    // retry. With no bus or a timeout, a second call would most likely just wait again.
    if (!listed.succeeded() && listed.failure.isEmpty()) {
        // A backend without that filter: every installed package.
        listed = PackageKit::call(QStringLiteral("GetPackages"),
                                  {QVariant::fromValue(qulonglong(PackageKit::filter::installed))}, queryDeadline);
    }
    if (!listed.succeeded()) {
        logFailure("GetPackages", listed);
        return {};
    }
    QStringList ids;
    // Malformed IDs are dropped here because GetFiles takes the whole list in one call, and
    // repeats would only be asked twice.
    for (const auto& p : listed.packages)
        if (PackageKit::PackageId::parse(p.id) && !ids.contains(p.id))
            ids << p.id;
    if (ids.isEmpty())
        return {};

    const auto files = PackageKit::call(QStringLiteral("GetFiles"), {ids}, queryDeadline);
    if (!files.succeeded()) {
        logFailure("GetFiles", files);
        return {};
    }
    QSet<QString> asked;
    for (const auto& e : found)
        asked.insert(decoded(e.file));
    std::map<QString, QString> owner;   // entry file -> package id
    QStringList owners;
    for (const auto& [id, list] : files.files) {
        if (!ids.contains(id))
            continue;
        for (const QString& f : list) {
            if (asked.contains(f)) {
                // emplace() keeps the first owner when several packages list the same file, so an
                // entry maps to a single package.
                owner.emplace(f, id);
                if (!owners.contains(id))
                    owners << id;
            }
        }
    }
    if (owners.isEmpty())
        return {};

    // Details are asked only for packages that own an entry, which keeps the query small. A
    // failure is not fatal: sizes received before it are still used, and the rest become 0 below.
    std::map<QString, std::int64_t> sizes;
    const auto details = PackageKit::call(QStringLiteral("GetDetails"), {owners}, queryDeadline);
    if (!details.succeeded())
        logFailure("GetDetails", details);
    for (const QVariantMap& d : details.details) {
        const QString id = d.value(QStringLiteral("package-id")).toString();
        // Sizes are stored signed, so a value above INT64_MAX is capped to it; a plain cast could
        // turn it negative.
        if (const auto size = sizeOf(d.value(QStringLiteral("size"))); size && owners.contains(id))
            sizes[id] = std::int64_t(std::min<std::uint64_t>(*size, std::uint64_t(INT64_MAX)));
    }

    std::vector<InstalledApp> apps;
    for (const auto& e : found) {
        // An entry that no listed package owns, such as one copied in by hand, is left out: there
        // would be no package to remove.
        const auto it = owner.find(decoded(e.file));
        if (it == owner.end())
            continue;
        const auto package = PackageKit::PackageId::parse(it->second);
        if (!package)
            continue;
        InstalledApp app;
        app.url = e.file;
        app.name = e.name;
        app.bundleID = e.id;
        app.version = package->version.isEmpty() ? QStringLiteral("?") : package->version;
        app.build = QStringLiteral("0");
        app.size = sizes.count(it->second) ? sizes[it->second] : 0;
        app.packageId = it->second;
        app.executable = e.executable;
        app.icon = e.icon;
        // Leaves this application out of its own list. The match is on a whole identifier, so a
        // package named "kelvra-tools" would stay.
        if (identifiers(app).contains(QStringLiteral("kelvra")))
            continue;
        apps.push_back(std::move(app));
    }
    return apps;
}

// Returns lower-case names without blanks or repeats, in the order entry, package, executable. For
// "Org.Foo.desktop", package "foo;1.0;amd64;" and executable "foo" the result is "org.foo", "foo".
QStringList identifiers(const InstalledApp& app)
{
    QStringList out;
    const auto add = [&](QString id) {
        id = id.toLower();
        if (!id.isEmpty() && !out.contains(id))
            out << id;
    };
    // The suffix is cut before add() lowers the case, and the comparison is case-sensitive.
    QString entry = app.bundleID;
    if (entry.endsWith(QLatin1String(".desktop")))
        entry.chop(qsizetype(qstrlen(".desktop")));
    add(entry);
    if (const auto package = PackageKit::PackageId::parse(app.packageId))
        add(package->name);
    add(app.executable);
    return out;
}

std::vector<PackageKit::PackageId> updates()
{
    if (!PackageKit::configured())
        return {};
    const auto answer = PackageKit::call(QStringLiteral("GetUpdates"),
                                         {QVariant::fromValue(qulonglong(PackageKit::filter::none))}, queryDeadline);
    if (!answer.succeeded()) {
        logFailure("GetUpdates", answer);
        return {};
    }
    // Compared with the low 16 bits only, since the high ones carry the severity: 0x00050009 &
    // 0xFFFF is 9, so that package is skipped.
    constexpr std::uint32_t blocked = 9;   // held back: it will not be installed
    std::vector<PackageKit::PackageId> out;
    for (const auto& p : answer.packages)
        if (const auto id = PackageKit::PackageId::parse(p.id); id && (p.info & 0xFFFF) != blocked)
            out.push_back(*id);
    return out;
}

// Returns nullopt once the package is removed, otherwise the message to show the user. It blocks,
// possibly for minutes while the password dialog is open.
std::optional<QString> uninstall(const InstalledApp& app)
{
    const auto package = PackageKit::PackageId::parse(app.packageId);
    if (!package)
        return QStringLiteral("Không rõ gói của ứng dụng.");
    const QString unreachable = QStringLiteral("Không hỏi được PackageKit nên chưa gỡ. Hãy gỡ bằng trình quản lý gói của hệ thống.");
    const QStringList ids{app.packageId};

    // The simulation lists every package the removal would take, the asked one included.
    const auto simulated = PackageKit::call(
        QStringLiteral("RemovePackages"),
        {QVariant::fromValue(qulonglong(PackageKit::flag::simulate)), ids, false, false}, queryDeadline);
    // Without a successful simulation it is unknown what else would go, so nothing is removed.
    if (!simulated.succeeded()) {
        logFailure("RemovePackages (simulated)", simulated);
        if (simulated.error)
            return QStringLiteral("Trình quản lý gói không gỡ được: ") + simulated.error->second;
        return unreachable;
    }
    QSet<QString> others;
    for (const auto& p : simulated.packages)
        if (p.id != app.packageId)
            others.insert(p.id);
    // A set is used so that a package reported more than once counts once in the message.
    if (!others.isEmpty())
        return QStringLiteral("Chưa gỡ: gỡ gói %1 sẽ gỡ theo %2 gói khác. Hãy gỡ bằng trình quản lý gói của hệ thống.")
            .arg(package->name)
            .arg(others.size());

    // Repeats the simulated request for real. The last argument lets polkit ask for a password,
    // which the simulation does not, so the user is prompted only once the removal is known to
    // affect this package alone.
    const auto removed = PackageKit::call(
        QStringLiteral("RemovePackages"),
        {QVariant::fromValue(qulonglong(PackageKit::flag::onlyTrusted)), ids, false, false}, removalDeadline, true);
    if (removed.succeeded())
        return std::nullopt;
    logFailure("RemovePackages", removed);
    // A refusal can show up as the exit code or as an error code, so both are checked. This comes
    // before the general error message below, which would otherwise present a cancelled password
    // as a package manager failure.
    const bool refused = removed.exit == PackageKit::exitCode::cancelled
        || (removed.error
            && (removed.error->first == PackageKit::errorCode::notAuthorized
                || removed.error->first == PackageKit::errorCode::transactionCancelled));
    if (refused)
        return QStringLiteral("Chưa gỡ: hệ thống không cho phép hoặc mật khẩu quản trị đã bị huỷ.");
    if (removed.error)
        return QStringLiteral("Trình quản lý gói không gỡ được: ") + removed.error->second;
    return unreachable;
}

} // namespace kelvra::PackagedApps
