#include "platform/RunningApplications.h"

#include "platform/DesktopApplications.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QRegularExpression>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>

namespace kelvra::Platform {
namespace {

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

std::mutex sourceMutex;
std::function<std::vector<RunningApplication>()> testSource;

std::string readSmall(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string s;
    std::getline(in, s, '\0');
    return s;
}

} // namespace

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
        // Reverse-DNS with plain characters only; anything else is not trusted as an identifier.
        static const QRegularExpression valid(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_-]*){2,}$"));
        if (id.size() <= 255 && valid.match(id).hasMatch())
            return id;
        return std::nullopt;
    }
    return std::nullopt;
}

namespace {

// A sandboxed Flatpak process sees its metadata at /.flatpak-info in its own root.
std::optional<QString> flatpakIdOf(const std::string& procBase)
{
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
    std::shared_ptr<const DesktopApplicationTable> desktopApps;
    while (dirent* e = ::readdir(d)) {
        char* end = nullptr;
        const long pid = std::strtol(e->d_name, &end, 10);
        if (pid <= 0 || *end)
            continue;
        const std::string base = std::string("/proc/") + e->d_name;
        struct stat st;
        if (::stat(base.c_str(), &st) != 0 || st.st_uid != me || pid == self)
            continue;
        char buf[4096];
        const ssize_t n = ::readlink((base + "/exe").c_str(), buf, sizeof buf - 1);
        std::filesystem::path exe = n > 0 ? std::string(buf, std::size_t(n)) : std::string();
        std::string comm = readSmall(base + "/comm");
        while (!comm.empty() && (comm.back() == '\n'))
            comm.pop_back();
        const std::string file = exe.filename().native();
        const KnownApp* known = nullptr;
        for (const auto& k : knownApps)
            if (file == k.executable || comm == k.executable) {
                known = &k;
                break;
            }
        // A Flatpak application is known by its Flatpak identifier.
        std::optional<QString> flatpakId;
        if (!known)
            flatpakId = flatpakIdOf(base);
        // Other desktop applications are known by their menu entry, without an identifier.
        const DesktopApplication* desktop = nullptr;
        if (!known && !flatpakId) {
            if (!desktopApps)
                desktopApps = desktopApplications();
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

std::optional<QString> knownBundleIdentifier(const std::string& executable)
{
    for (const auto& k : knownApps)
        if (executable == k.executable)
            return QString::fromLatin1(k.bundleId);
    return std::nullopt;
}

std::vector<RunningApplication> runningApplications()
{
    std::function<std::vector<RunningApplication>()> source;
    {
        std::lock_guard g(sourceMutex);
        source = testSource;
    }
    return source ? source() : fromProc();
}

void setRunningApplicationsSourceForTesting(std::function<std::vector<RunningApplication>()> source)
{
    std::lock_guard g(sourceMutex);
    testSource = std::move(source);
}

} // namespace kelvra::Platform
