/*
 * Collects launch items from the user's and the system's start-up folders, reduces each to a
 * property-list dictionary and lets inspect() judge it. Desktop entries pass through
 * launchDictionary() first, so one set of rules serves both formats. Findings gather in two lists,
 * known names and items to review, and the known list also receives application support folders
 * named after adware. Each non-empty list becomes a category. Folder order matters, because an
 * earlier desktop entry hides a later one of the same file name.
 */
#include "engine/scanners/Scanners.h"

#include "engine/Env.h"
#include "engine/FS.h"
#include "engine/HomeRoots.h"
#include "engine/PropertyList.h"
#include "engine/scanners/ScannerRoutines.h"
#include "engine/scanners/ThreatRules.h"
#include "platform/CodeSignature.h"
#include "platform/DirectoryNames.h"
#include "platform/TemporaryFolders.h"

#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>

#include <cerrno>
#include <set>

namespace kelvra::Scanners {
using Platform::DesktopEntry;

namespace {

// Immediate entries in the order the system lists them; nothing for a missing or unreadable
// folder. The system's launch folders lie outside the home, so the home-only listing of the
// other scanners does not serve here.
std::vector<std::filesystem::path> listFolder(const std::filesystem::path& folder)
{
    if (folder.empty())
        return {};
    return Platform::folderEntries(folder).value_or(std::vector<std::filesystem::path>{});
}

// What follows the last "." of the file name, case kept; empty for ".plist" or "plist".
std::string extensionOf(const std::filesystem::path& p)
{
    const std::string name = p.filename().native();
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return {};
    return name.substr(dot + 1);
}

// Cuts at the last dot only: "com.example.agent.plist" gives "com.example.agent", while ".plist"
// stays whole. Serves as the label when a launch item states none.
QString stemOf(const std::filesystem::path& p)
{
    const std::string name = p.filename().native();
    const std::size_t dot = name.rfind('.');
    return displayText(dot == std::string::npos || dot == 0 ? name : name.substr(0, dot));
}

// Words: maximal runs of Unicode letters and numbers.
QStringList words(const QString& text)
{
    QStringList out;
    QString cur;
    // Goes by code point, not by QChar, so a letter stored as a surrogate pair is tested and kept
    // whole. "com.genieo.agent" gives "com", "genieo" and "agent".
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isLetterOrNumber(c)) {
            cur += QString::fromUcs4(&c, 1);
        } else if (!cur.isEmpty()) {
            out << cur;
            cur.clear();
        }
    }
    if (!cur.isEmpty())
        out << cur;
    return out;
}

// The command text (lower case) fetches code and runs it: a downloader (or a decoder) piped
// into a shell or an interpreter or handed to eval, or an interpreter given its program on
// the command line that reaches for the network.
bool fetchesAndRuns(const QString& command)
{
    const bool downloads = command.contains(QLatin1String("curl")) || command.contains(QLatin1String("wget"))
                        || command.contains(QLatin1String("base64"));
    if (downloads)
        for (const char* run : {"| sh", "|sh", "| bash", "|bash", "eval", "| python", "|python", "| perl", "|perl"})
            if (command.contains(QLatin1String(run)))
                return true;
    // The interpreter must start the text or follow a separator, and only options may stand before
    // the program switch. "/usr/bin/python3 -u -c ..." matches: "/" is the separator, "-u" an
    // option, "-c" the switch. "python3 script.py -c" does not, because "script.py" is no option.
    // Being static, the pattern is compiled once.
    static const QRegularExpression inlineProgram(
        QStringLiteral(R"((^|[\s/;|&(])(python[0-9.]*|perl|ruby|node|nodejs|php)(\s+-\S+)*?\s+(-c|-e|-r|--eval)(\s|$))"));
    if (!inlineProgram.match(command).hasMatch())
        return false;
    // An inline program alone is no finding: "python3 -c print(1)" passes, the same with "urllib"
    // in it does not. The markers are lower case because the command is, so Perl's "LWP::" is
    // looked for as "lwp::".
    for (const char* fetch : {"://", "urlopen", "urllib", "requests.", "lwp::", "http::tiny", "net::http", "open-uri", "socket"})
        if (command.contains(QLatin1String(fetch)))
            return true;
    return false;
}

// Decides three things in threats(): the file extension accepted, the reader used, and whether
// equal file names hide one another.
enum class LaunchKind { propertyList, desktopEntry };

struct LaunchFolder {
    std::filesystem::path path;
    LaunchKind kind;
};

struct Found {
    std::vector<ScanItem> known, review;
};


} // namespace

// Entries must be lower case and consist of letters and digits only. inspect() compares them with
// lower-cased words split at everything else, so an entry with a space or hyphen could never match
// there.
const QSet<QString>& knownAdware()
{
    static const QSet<QString> set{
        "genieo",      "vsearch",     "searchmine", "pirrit",      "conduit",     "spigot",
        "bundlore",    "mughthesec",  "installmac", "trovi",       "operatormac", "adload",
        "shlayer",     "crossrider",  "downlite",   "chilltab",    "weknow",      "searchbaron",
        "smokyashan",  "mybrowserassistant", "tapufind", "advancedmaccleaner", "macautofixer", "mykotlerino",
    };
    return set;
}

// The cheap text rules come first; the file system is consulted only for an absolute program path
// that passed them. Values of an unexpected type are treated as absent rather than converted.
std::optional<Inspection> inspect(const QVariantMap& plist, const QString& label)
{
    QStringList arguments;
    const QVariant rawArgs = plist.value(QStringLiteral("ProgramArguments"));
    if (rawArgs.typeId() == QMetaType::QVariantList || rawArgs.typeId() == QMetaType::QStringList) {
        const QVariantList list = rawArgs.toList();
        bool allStrings = true;
        for (const QVariant& v : list)
            allStrings = allStrings && v.typeId() == QMetaType::QString;
        if (allStrings)
            for (const QVariant& v : list)
                arguments << v.toString();
    }
    // "Program" wins over the first argument, as it does for launchd. With neither, program stays
    // empty and only the label can match a name.
    QString program;
    const QVariant rawProgram = plist.value(QStringLiteral("Program"));
    if (rawProgram.typeId() == QMetaType::QString)
        program = rawProgram.toString();
    else if (!arguments.isEmpty())
        program = arguments.first();

    // The space keeps the label's last word and the program's first from merging. A path splits
    // too: "/Library/Genieo/run" gives "library", "genieo" and "run", so a folder name can match.
    for (const QString& word : words((label + QLatin1Char(' ') + program).toLower()))
        if (knownAdware().contains(word))
            return Inspection{QStringLiteral("Trùng tên adware đã biết: ") + word, true};

    // Joined because the parts of a pattern may be spread over several arguments: "python3", "-c"
    // and the program text only make sense together.
    const QString command = arguments.join(QLatin1Char(' ')).toLower();
    if (fetchesAndRuns(command))
        return Inspection{QStringLiteral("Tải và chạy mã từ xa khi khởi động"), false};

    // A bare name such as "firefox" is found through the search path at launch, so there is no
    // file to check here. The rules below need an absolute path.
    if (!program.startsWith(QLatin1Char('/')))
        return std::nullopt;
    // The program is lowered for this comparison, so the prefixes have to be lower case as well;
    // the message keeps the original spelling.
    const QString lower = program.toLower();
    for (const QString& temp : Platform::temporaryFolderPrefixes())
        if (lower.startsWith(temp))
            return Inspection{QStringLiteral("Chạy từ thư mục tạm: ") + program, false};

    const std::filesystem::path path(QFile::encodeName(program).toStdString());
    struct stat st;
    // stat() follows links, so a link whose target is gone counts as a missing program.
    if (::stat(path.c_str(), &st) == 0) {
        // Only a signature reported as modified is a finding; any other result lets the item pass.
        if (Platform::checkCodeSignature(path) == Platform::CodeSignature::modified)
            return Inspection{QStringLiteral("Chữ ký số đã bị sửa đổi: ") + program, false};
        return std::nullopt;
    }
    // A refused look-up does not show that the program is gone, so nothing is reported. errno must
    // be read before any other call can overwrite it.
    if (errno == EACCES || errno == EPERM)
        return std::nullopt;
    return Inspection{QStringLiteral("Chương trình không còn tồn tại: ") + program, false};
}

QVariantMap launchDictionary(const DesktopEntry& entry)
{
    // A list of QString variants is exactly what inspect() accepts as arguments. No "Program" key
    // is set, so the first Exec argument becomes the program.
    QVariantList args;
    for (const QString& a : DesktopEntry::execArguments(entry.value(QStringLiteral("Exec")).value_or(QString())))
        args << a;
    return {{QStringLiteral("ProgramArguments"), args}};
}

ScanOutcome threats(ScanContext& context)
{
    const Platform::HomeLayout layout = HomeRoots::current();
    std::vector<LaunchFolder> folders;
    // A freedesktop home starts its programs at login from XDG autostart entries.
    const bool freedesktop = layout.style == Platform::HomeStyle::freedesktop;
    // Has to stay ahead of the system-wide folders, so that the user's entry hides a system entry
    // of the same name.
    folders.push_back({layout.launchAgents, freedesktop ? LaunchKind::desktopEntry : LaunchKind::propertyList});
    // The system-wide autostart entries start for every user, as the system's launch agents
    // do; under a test home only those inside it are read.
    if (freedesktop)
        for (auto& f : HomeRoots::systemAutostartFolders())
            folders.push_back({std::move(f), LaunchKind::desktopEntry});
    // These are absolute paths outside any home, so a scan under a test home must not reach them.
    // Where they do not exist they list as empty.
    if (!Env::testHome()) {
        folders.push_back({"/Library/LaunchAgents", LaunchKind::propertyList});
        folders.push_back({"/Library/LaunchDaemons", LaunchKind::propertyList});
    }

    Found found;
    bool stopped = false;
    std::set<std::string> desktopNames;   // an earlier folder's entry hides a later one's
    for (const LaunchFolder& folder : folders) {
        for (const auto& entry : listFolder(folder.path)) {
            const bool desktop = folder.kind == LaunchKind::desktopEntry;
            if (extensionOf(entry) != (desktop ? "desktop" : "plist"))
                continue;
            // The name is recorded before the entry is read. A user's "foo.desktop" with
            // Hidden=true is therefore skipped below yet still hides the system's "foo.desktop",
            // which matches the autostart rules: neither is started.
            if (desktop && !desktopNames.insert(entry.filename().native()).second)
                continue;
            if (context.isCancelled()) {
                // break leaves only the inner loop; the flag ends the outer one. Findings made so
                // far are kept.
                stopped = true;
                break;
            }
            context.setPath(pathText(entry));

            QVariantMap plist;
            QString label = stemOf(entry);
            if (desktop) {
                // Started by the session even when linked in; regular files only, with a size
                // limit, so a FIFO or a link to a device is passed over.
                const auto e = DesktopEntry::readFollowingLink(entry);
                if (!e || e->boolean(QStringLiteral("Hidden"), false))
                    continue;   // unreadable, or deleted by the user
                plist = launchDictionary(*e);
            } else {
                // An unreadable file, or one whose top level is not a dictionary, is passed over
                // without a finding.
                const auto v = PropertyList::read(entry);
                if (!v || v->typeId() != QMetaType::QVariantMap)
                    continue;
                plist = v->toMap();
                // A "Label" of type string replaces the file stem, both for the rules and as the
                // item's name.
                const QVariant l = plist.value(QStringLiteral("Label"));
                if (l.typeId() == QMetaType::QString)
                    label = l.toString();
            }
            if (label.startsWith(QLatin1String("com.apple.")))
                continue;
            // A known name is preselected, while the other verdicts wait for the user's choice.
            // The item covers the launch file alone, not the program it starts, and goes to the
            // Trash.
            const auto verdict = inspect(plist, label);
            if (!verdict)
                continue;
            (verdict->known ? found.known : found.review)
                .push_back({.name = label, .detail = verdict->reason, .paths = {entry},
                            .size = FS::walk(entry, context), .mode = RemovalMode::trash,
                            .preselected = verdict->known});
        }
        if (stopped)
            break;
    }

    // Here the whole folder name must equal a listed name, ignoring case: "Genieo" matches,
    // "Genieo Data" does not. A match offers the entire folder, preselected.
    for (const auto& entry : listFolder(layout.applicationSupport)) {
        const QString name = displayText(entry.filename());
        if (knownAdware().contains(name.toLower()))
            found.known.push_back({.name = name, .detail = QStringLiteral("Thư mục trùng tên adware đã biết"),
                                   .paths = {entry}, .size = FS::walk(entry, context), .mode = RemovalMode::trash,
                                   .preselected = true});
    }

    ScanOutcome outcome;
    if (!found.known.empty())
        outcome.categories.push_back({.id = QStringLiteral("known"), .title = QStringLiteral("Adware đã biết"),
                                      .detail = QStringLiteral("Nên gỡ bỏ."),
                                      .symbol = QStringLiteral("exclamationmark.shield.fill"),
                                      .items = std::move(found.known)});
    if (!found.review.empty())
        outcome.categories.push_back({.id = QStringLiteral("review"), .title = QStringLiteral("Cần xem lại"),
                                      .detail = QStringLiteral("Không hẳn là độc hại. Chỉ gỡ nếu bạn không nhận ra."),
                                      .symbol = QStringLiteral("questionmark.circle.fill"),
                                      .items = std::move(found.review)});
    // Folders that cannot be listed count as empty, so this scan never asks for Full Disk Access.
    outcome.needsFullDiskAccess = false;
    return withIdentities(std::move(outcome));
}

} // namespace kelvra::Scanners
