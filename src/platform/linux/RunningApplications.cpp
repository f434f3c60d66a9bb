/*
 * Lists the current user's running desktop applications by walking /proc. Each process is matched
 * against the packaged browsers, then the known executable names, then its Flatpak metadata and
 * last the menu entries; one that matches nowhere is left out. A replacement source, when set, is
 * asked instead of that walk. The parsing of package names and Flatpak metadata works on values
 * passed in, so it needs no live process.
 */
#include "platform/RunningApplications.h"

#include "platform/DesktopApplications.h"
#include "platform/FlatpakIdentifier.h"
#include "platform/RegularFile.h"

#include <QFile>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>

namespace kelvra::Platform {
namespace {

// fromProc() also builds one of these for a packaged match, so the code that fills in the result
// treats both tables alike.
struct KnownApp {
    const char* executable;   // executable's file name (or /proc/PID/comm)
    const char* bundleId;
    const char* name;
};

// Linux processes of desktop applications whose data the scanners know by bundle identifier.
constexpr KnownApp knownApps[] = {
    {"chrome", "com.google.Chrome", "Google Chrome"},
    {"google-chrome", "com.google.Chrome", "Google Chrome"},
    {"chromium", "org.chromium.Chromium", "Chromium"},
    {"chromium-browser", "org.chromium.Chromium", "Chromium"},
    {"firefox", "org.mozilla.firefox", "Firefox"},
    {"firefox-esr", "org.mozilla.firefox", "Firefox"},
    {"firefox-bin", "org.mozilla.firefox", "Firefox"},
    {"brave", "com.brave.Browser", "Brave Browser"},
    {"brave-browser", "com.brave.Browser", "Brave Browser"},
    {"msedge", "com.microsoft.edgemac", "Microsoft Edge"},
    {"microsoft-edge", "com.microsoft.edgemac", "Microsoft Edge"},
    {"coccoc", "com.coccoc.Coccoc", "Cốc Cốc"},
    {"coccoc-browser", "com.coccoc.Coccoc", "Cốc Cốc"},
    {"vivaldi-bin", "com.vivaldi.Vivaldi", "Vivaldi"},
    {"opera", "com.operasoftware.Opera", "Opera"},
    {"thunderbird", "org.mozilla.thunderbird", "Thunderbird"},
    {"code", "com.microsoft.VSCode", "Visual Studio Code"},
    {"slack", "com.tinyspeck.slackmacgap", "Slack"},
    {"spotify", "com.spotify.client", "Spotify"},
    {"Discord", "com.hnc.Discord", "Discord"},
};

// The package is compared as a whole, so a browser with different Snap and Flatpak names needs a
// row for each.
struct PackagedApp {
    const char* package;    // Snap name or Flatpak application id
    const char* bundleId;
    const char* name;
};

// Browsers installed as Snap or Flatpak packages. Their executables often carry another
// browser's name (Chromium's is "chrome"), so the package decides.
constexpr PackagedApp packagedApps[] = {
    {"firefox", "org.mozilla.firefox", "Firefox"},
    {"org.mozilla.firefox", "org.mozilla.firefox", "Firefox"},
    {"chromium", "org.chromium.Chromium", "Chromium"},
    {"org.chromium.Chromium", "org.chromium.Chromium", "Chromium"},
    {"com.google.Chrome", "com.google.Chrome", "Google Chrome"},
    {"com.brave.Browser", "com.brave.Browser", "Brave Browser"},
    {"com.microsoft.Edge", "com.microsoft.edgemac", "Microsoft Edge"},
};

// Guards testSource, which the scanning and the test setter may touch from different threads.
std::mutex sourceMutex;
std::function<std::vector<RunningApplication>()> testSource;

// Reads up to the first NUL byte or the end. A file that cannot be opened gives an empty string,
// so a process that exits during the walk needs no special handling.
std::string readSmall(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string s;
    std::getline(in, s, '\0');
    return s;
}

} // namespace

// The first name= line inside [Application] decides: if its value is not a valid identifier the
// result is nullopt, and later lines are not tried. A name= line in another section is passed
// over.
std::optional<QString> flatpakApplicationId(const QByteArray& info)
{
    bool inApplication = false;
    for (const QByteArray& raw : info.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inApplication = line == "[Application]";
            continue;
        }
        if (!inApplication || !line.startsWith("name="))
            continue;
        const QString id = QString::fromUtf8(line.mid(5).trimmed());
        if (isFlatpakIdentifier(id))
            return id;
        return std::nullopt;
    }
    return std::nullopt;
}

namespace {

// A sandboxed Flatpak process sees its metadata at /.flatpak-info in its own root.
std::optional<QString> flatpakIdOf(const std::string& procBase)
{
    // Metadata over 64 KiB counts as absent, as does a root folder this user may not enter.
    const auto info = readRegularFile(procBase + "/root/.flatpak-info", 64 * 1024);
    if (!info)
        return std::nullopt;
    return flatpakApplicationId(*info);
}

std::vector<RunningApplication> fromProc()
{
    std::vector<RunningApplication> out;
    DIR* d = ::opendir("/proc");
    if (!d)
        return out;
    const uid_t me = ::getuid();
    const pid_t self = ::getpid();
    // Loaded at the first process that needs it, then kept for the whole walk, because desktop
    // points into the table.
    std::shared_ptr<const DesktopApplicationTable> desktopApps;
    while (dirent* e = ::readdir(d)) {
        char* end = nullptr;
        // The whole entry name must be a number: "self" gives 0 and "12ab" stops at 'a', so both
        // are skipped.
        const long pid = std::strtol(e->d_name, &end, 10);
        if (pid <= 0 || *end)
            continue;
        const std::string base = std::string("/proc/") + e->d_name;
        struct stat st;
        // A process that exited since readdir() fails the stat and drops out here.
        if (::stat(base.c_str(), &st) != 0 || st.st_uid != me || pid == self)
            continue;
        char buf[4096];
        // readlink() adds no terminating NUL, hence the explicit length. On failure exe stays
        // empty, and the process can still be matched by comm or cgroup.
        const ssize_t n = ::readlink((base + "/exe").c_str(), buf, sizeof buf - 1);
        std::filesystem::path exe = n > 0 ? std::string(buf, std::size_t(n)) : std::string();
        std::string comm = readSmall(base + "/comm");
        while (!comm.empty() && (comm.back() == '\n'))
            comm.pop_back();
        // packaged keeps a pointer into this string, so it has to live as long.
        const std::string file = exe.filename().native();
        const KnownApp* known = nullptr;
        // Declared outside the loop because known may point to it until the end of this pass.
        KnownApp packaged{};
        const std::string package = packageOfProcess(exe, readSmall(base + "/cgroup"));
        for (const auto& p : packagedApps)
            if (!package.empty() && package == p.package) {
                packaged = {file.c_str(), p.bundleId, p.name};
                known = &packaged;
                break;
            }
        // Finds nothing new once a package matched. The kernel cuts comm to 15 characters, so
        // "chromium-browser", with 16, matches by executable name only.
        for (const auto& k : knownApps)
            if (!known && (file == k.executable || comm == k.executable)) {
                known = &k;
                break;
            }
        // A Flatpak application is known by its Flatpak identifier.
        std::optional<QString> flatpakId;
        // Asked only without a table match, so a Flatpak Edge keeps com.microsoft.edgemac instead
        // of its own com.microsoft.Edge.
        if (!known)
            flatpakId = flatpakIdOf(base);
        // Other desktop applications are known by their menu entry, without an identifier.
        const DesktopApplication* desktop = nullptr;
        if (!known && !flatpakId) {
            if (!desktopApps)
                desktopApps = desktopApplications();
            // The key here is the full path, not the file name as in the tables.
            const auto it = desktopApps->find(exe.native());
            if (it == desktopApps->end())
                continue;
            desktop = &it->second;
        }
        RunningApplication app;
        app.pid = pid;
        if (known) {
            app.bundleIdentifier = QString::fromLatin1(known->bundleId);
            app.localizedName = QString::fromUtf8(known->name);
        } else if (flatpakId) {
            app.bundleIdentifier = *flatpakId;
            app.localizedName = *flatpakId;
        } else {
            app.localizedName = desktop->name;
        }
        app.executable = exe;
        // Field 22 of /proc/PID/stat, counted after the command's closing parenthesis.
        const std::string stat = readSmall(base + "/stat");
        // The command may itself hold spaces and parentheses, so the last ')' counts. In "7 (a) b)
        // S 1 ..." scanning starts at "S", field 3, and skips 19 fields to reach field 22. A line
        // that ends early leaves start at 0.
        if (auto p = stat.rfind(')'); p != std::string::npos) {
            unsigned long long start = 0;
            std::sscanf(stat.c_str() + p + 1,
                        " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                        &start);
            app.startTime = start;
        }
        out.push_back(std::move(app));
    }
    ::closedir(d);
    return out;
}

} // namespace

// Tries the executable's path first, then the Flatpak scope, then the Snap scope; an empty string
// means no package was recognized.
std::string packageOfProcess(const std::filesystem::path& executable, const std::string& cgroup)
{
    // Snap: /snap/<name>/<revision>/...; its scope is snap.<name>.<app>-<id>.scope.
    const std::string& exe = executable.native();
    // "/snap/firefox/12/bin/x" has its next slash at 13, so 7 characters from 6 on give "firefox".
    if (exe.rfind("/snap/", 0) == 0) {
        const auto end = exe.find('/', 6);
        if (end != std::string::npos && end > 6)
            return exe.substr(6, end - 6);
    }
    // Flatpak: the scope app-flatpak-<application id>-<number>.scope.
    const std::string flatpak = "app-flatpak-";
    // An identifier may contain dashes, so the one before the number is searched backwards from
    // ".scope". In "app-flatpak-org.mozilla.firefox-42.scope" start is 12 and dash 31, which gives
    // "org.mozilla.firefox". Without a number the dash found lies before start and is refused.
    if (const auto at = cgroup.find(flatpak); at != std::string::npos) {
        const auto start = at + flatpak.size();
        const auto scope = cgroup.find(".scope", start);
        const auto dash = scope == std::string::npos ? std::string::npos : cgroup.rfind('-', scope);
        if (dash != std::string::npos && dash > start)
            return cgroup.substr(start, dash - start);
    }
    const std::string snap = "/snap.";
    // Covers a Snap process whose executable is unreadable or lies outside /snap/:
    // "/snap.firefox.firefox-1.scope" gives the part up to the next dot, "firefox".
    if (const auto at = cgroup.find(snap); at != std::string::npos) {
        const auto start = at + snap.size();
        const auto dot = cgroup.find('.', start);
        if (dot != std::string::npos && dot > start)
            return cgroup.substr(start, dot - start);
    }
    return {};
}

// Expects a bare file name and compares it exactly, including case: "Discord" is found, "discord"
// is not. The packaged table is not consulted.
std::optional<QString> knownBundleIdentifier(const std::string& executable)
{
    for (const auto& k : knownApps)
        if (executable == k.executable)
            return QString::fromLatin1(k.bundleId);
    return std::nullopt;
}

std::vector<RunningApplication> runningApplications()
{
    // Copied under the lock but called after its release, so a slow source blocks nobody and one
    // that calls the setter cannot deadlock.
    std::function<std::vector<RunningApplication>()> source;
    {
        std::lock_guard g(sourceMutex);
        source = testSource;
    }
    return source ? source() : fromProc();
}

// An empty function brings the /proc walk back.
void setRunningApplicationsSourceForTesting(std::function<std::vector<RunningApplication>()> source)
{
    std::lock_guard g(sourceMutex);
    testSource = std::move(source);
}

} // namespace kelvra::Platform
