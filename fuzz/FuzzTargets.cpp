/*
 * Hands arbitrary bytes to each parser of outside input and ignores whether the parser accepts
 * them. Some targets only run the code, so they catch crashes and hangs; others also check a
 * property of the result and call std::abort when it does not hold, which turns a wrong answer
 * into a crash. Input reaches a parser in memory, through bytes, text or a view of the buffer, or
 * through a file that write puts below the scratch folder. Files there survive from one run to the
 * next, so a target overwrites its own input file each time.
 */
#include "FuzzTargets.h"

#include "platform/DesktopEntry.h"
#include "engine/PropertyList.h"
#include "platform/DesktopApplications.h"
#include "platform/HomeLayout.h"
#include "platform/FlatpakIdentifier.h"
#include "platform/MachineStats.h"
#include "platform/RunningApplications.h"
#include "services/Appcast.h"
#include "services/Flatpak.h"
#include "services/LaunchAgents.h"
#include "services/Processes.h"
#include "services/Updater.h"
#include "services/VersionCompare.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace kelvra::Fuzz {
namespace {

// Copies the buffer. The explicit size keeps embedded zero bytes, where a plain C string would
// stop at the first one.
QByteArray bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

QString text(const std::uint8_t* data, std::size_t size)
{
    // Sequences that are not valid UTF-8 become replacement characters, so targets built on text
    // never show their parser the raw bad bytes.
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The scratch folder: made once, removed when the process exits.
const std::filesystem::path& scratch()
{
    static const std::filesystem::path folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        // An unset and an empty TMPDIR both lead to /tmp, giving the pattern
        // "/tmp/kelvra-fuzz-XXXXXX".
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kelvra-fuzz-XXXXXX";
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name
        // afterwards. Without a folder no file target can run, hence the abort.
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return std::filesystem::path(pattern);
    }();
    // Registered once the path exists, so it runs before the path itself is destroyed.
    static const bool removedAtExit = std::atexit([] {
        // The error_code form keeps a failed removal from throwing out of an exit handler, which
        // would end in std::terminate.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }) == 0;
    (void)removedAtExit;
    return folder;
}

// Replaces the file with this input, creating missing parent folders first. Truncation matters: a
// short input after a long one must not keep the old tail. The stream closes on return, so the
// data is flushed before the caller starts the parser.
void write(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

} // namespace

int propertyList(const std::uint8_t* data, std::size_t size)
{
    (void)PropertyList::parse(bytes(data, size));
    return 0;
}

int desktopEntry(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = bytes(data, size);
    // A missing Exec key is passed on as an empty string, so the argument splitter runs for every
    // entry that parses. The withKey round trip below runs even when this parse refuses the input.
    if (const auto entry = Platform::DesktopEntry::parse(input)) {
        (void)Platform::DesktopEntry::execArguments(entry->value(QStringLiteral("Exec")).value_or(QString()));
        (void)entry->boolean(QStringLiteral("Hidden"), false);
    }
    (void)Platform::DesktopEntry::parse(Platform::DesktopEntry::withKey(input, QStringLiteral("Hidden"), QStringLiteral("true")));
    return 0;
}

int desktopApplications(const std::uint8_t* data, std::size_t size)
{
    const auto folder = scratch() / "applications";
    const auto bin = scratch() / "bin";
    // The program folder does not depend on the input, so it is set up on the first run only;
    // later runs change just the entry file.
    static const bool ready = [&] {
        std::filesystem::create_directories(bin);
        const auto program = bin / "editor";
        // The temporary stream closes at the end of this statement, so the file exists before
        // chmod marks it executable.
        std::ofstream(program) << "#!/bin/false\n";
        ::chmod(program.c_str(), 0755);
        return true;
    }();
    (void)ready;
    write(folder / "entry.desktop", data, size);
    (void)Platform::buildDesktopApplicationTable({folder}, {bin});
    return 0;
}

int feed(const std::uint8_t* data, std::size_t size)
{
    // The whole feed check: parse, choose the release, compare.
    InstalledApp app;
    // The installed side stays fixed, so only the feed varies between runs.
    app.build = QStringLiteral("1.0");
    (void)Updater::fromFeed(app, bytes(data, size));
    return 0;
}

int lookupJson(const std::uint8_t* data, std::size_t size)
{
    InstalledApp app;
    app.version = QStringLiteral("1.0");
    (void)Updater::fromLookup(app, bytes(data, size), QStringLiteral("apps.example.com"));
    return 0;
}

int versionCompare(const std::uint8_t* data, std::size_t size)
{
    // Two versions separated by the first newline; the order must be antisymmetric.
    const QString input = text(data, size);
    // Only the first newline separates: "1.2\n1.10" compares 1.2 with 1.10, and later newlines
    // stay in b. Without one, the whole input is compared with an empty version.
    const qsizetype nl = input.indexOf(QLatin1Char('\n'));
    const QString a = nl < 0 ? input : input.left(nl);
    const QString b = nl < 0 ? QString() : input.mid(nl + 1);
    const int ab = compareVersions(a, b), ba = compareVersions(b, a);
    // Only signs count: -1 one way and 5 the other passes, while -1 both ways aborts. Equality
    // must hold in both directions, and a version must equal itself.
    if ((ab > 0) != (ba < 0) || (ab == 0) != (ba == 0) || compareVersions(a, a) != 0)
        std::abort();
    return 0;
}

int procText(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Refusing the text is a valid answer; only a parsed result has to keep busy within total.
    if (const auto ticks = Platform::parseCpuTicks(input); ticks && ticks->busy > ticks->total)
        std::abort();
    if (const auto used = Platform::parseMemoryUsed(input); used && *used < 0)
        std::abort();
    return 0;
}

int psText(const std::uint8_t* data, std::size_t size)
{
    const Processes::Table table = Processes::parse(text(data, size));
    // Every listed process an application of its own, then grouped.
    std::vector<Processes::Running> running;
    // The small remainders force shared names and paths: pids 1 and 7 both get name "1" and path
    // "1", while pid 4 shares only the name. Grouping therefore meets full and partial matches.
    for (const auto& [pid, info] : table) {
        Processes::Running r;
        r.pid = pid;
        r.name = QString::number(pid % 3);
        r.path = QString::number(pid % 2);
        running.push_back(r);
        (void)info;
    }
    for (const HeavyApp& app : Processes::group(Processes::applications(running, table), table)) {
        if (app.memory < 0 || app.cpu < 0)
            std::abort();
    }
    return 0;
}

int userDirs(const std::uint8_t* data, std::size_t size)
{
    const auto home = scratch() / "home";
    // The input takes the place of the user's own file below a made-up home.
    write(home / ".config" / "user-dirs.dirs", data, size);
    (void)Platform::HomeLayout::of(home, Platform::HomeStyle::freedesktop);
    return 0;
}

int launchctl(const std::uint8_t* data, std::size_t size)
{
    (void)LaunchAgents::disabledLabels(text(data, size));
    return 0;
}

int flatpakOutput(const std::uint8_t* data, std::size_t size)
{
    // Whatever flatpak prints: only valid identifiers, known installations and sizes that are
    // real byte counts come out.
    const QString input = text(data, size);
    for (const auto& l : Flatpak::parseList(input))
        if (!Platform::isFlatpakIdentifier(l.id) || l.size < 0 || (l.installation != u"user" && l.installation != u"system"))
            std::abort();
    for (const auto& a : Flatpak::parseUpdates(input))
        if (!Platform::isFlatpakIdentifier(a.id))
            std::abort();
    // Each line goes in whole, most of them no size at all, and the result must still not be
    // negative.
    for (const QString& line : input.split(u'\n'))
        if (Flatpak::parseSize(line) < 0)
            std::abort();
    return 0;
}

int flatpakInfo(const std::uint8_t* data, std::size_t size)
{
    if (const auto id = Platform::flatpakApplicationId(bytes(data, size)); id && !Platform::isFlatpakIdentifier(*id))
        std::abort();
    return 0;
}

int cgroupText(const std::uint8_t* data, std::size_t size)
{
    // The executable's path on the first line, /proc/PID/cgroup after it. What comes out is
    // a piece of what went in.
    const std::string input(reinterpret_cast<const char*>(data), size);
    // Without a newline, substr(0, npos) takes the whole input as the executable and the cgroup
    // text stays empty.
    const auto nl = input.find('\n');
    const std::string executable = input.substr(0, nl);
    const std::string cgroup = nl == std::string::npos ? std::string() : input.substr(nl + 1);
    const std::string package = Platform::packageOfProcess(executable, cgroup);
    // An empty package means none was found. Otherwise it must lie wholly within one of the two
    // texts; a match spanning the newline does not count.
    if (!package.empty() && executable.find(package) == std::string::npos && cgroup.find(package) == std::string::npos)
        std::abort();
    return 0;
}

int desktopEntryEdit(const std::uint8_t* data, std::size_t size)
{
    // Switching an autostart entry: the switch reads back as written, both ways and again,
    // and every other key of every group reads as before.
    using Platform::DesktopEntry;
    const QByteArray input = bytes(data, size);
    const auto before = DesktopEntry::parse(input);
    const QString hidden = QStringLiteral("Hidden");
    QByteArray current = input;
    // Each pass edits the output of the one before, so the later passes change a key that is
    // already there.
    for (const char* value : {"true", "false", "true"}) {
        current = DesktopEntry::withKey(current, hidden, QString::fromLatin1(value));
        const auto after = DesktopEntry::parse(current);
        // The edited text must parse even if the original did not.
        if (!after || after->value(hidden) != QString::fromLatin1(value))
            std::abort();
        // An original that did not parse offers no earlier values to compare with.
        if (!before)
            continue;
        // Only Hidden in the main group may change; a Hidden key in another group must keep its
        // value. Both sides go through value(), so a repeated key is resolved by the same lookup
        // before and after.
        for (const auto& g : before->groups)
            for (const auto& [key, v] : g.keys)
                if (!(g.name == QLatin1String(DesktopEntry::mainGroup) && key == hidden)
                    && after->value(key, g.name) != before->value(key, g.name))
                    std::abort();
    }
    return 0;
}

const std::vector<Target>& targets()
{
    // Static, so the returned reference stays valid between calls.
    static const std::vector<Target> all{
        {"property-list", propertyList},
        {"desktop-entry", desktopEntry},
        {"desktop-applications", desktopApplications},
        {"feed", feed},
        {"lookup-json", lookupJson},
        {"version-compare", versionCompare},
        {"proc-text", procText},
        {"ps-text", psText},
        {"user-dirs", userDirs},
        {"launchctl", launchctl},
        {"flatpak-output", flatpakOutput},
        {"flatpak-info", flatpakInfo},
        {"cgroup-text", cgroupText},
        {"desktop-entry-edit", desktopEntryEdit},
    };
    return all;
}

} // namespace kelvra::Fuzz
