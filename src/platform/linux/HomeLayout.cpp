#include "platform/HomeLayout.h"

#include "platform/RegularFile.h"

#include <map>
#include <sstream>
#include <string>

namespace kelvra::Platform {
namespace {

using Path = std::filesystem::path;

HomeLayout bundleLayout(const Path& home)
{
    HomeLayout l;
    l.style = HomeStyle::bundle;
    l.home = home;
    const Path lib = home / "Library";
    const Path support = lib / "Application Support";
    const Path caches = lib / "Caches";

    l.caches = caches;
    l.logs = lib / "Logs";
    l.applicationSupport = support;
    l.containers = lib / "Containers";
    l.containerCaches = "Data/Library/Caches";
    l.cacheOwners = {{"Google", QStringLiteral("com.google.chrome")}};
    l.supportOwners = {{"Code", QStringLiteral("com.microsoft.vscode")}};

    l.derivedData = lib / "Developer/Xcode/DerivedData";
    l.deviceSupport = lib / "Developer/Xcode/iOS DeviceSupport";
    l.simulatorCaches = lib / "Developer/CoreSimulator/Caches";
    l.homebrewCache = caches / "Homebrew";
    l.pipCache = caches / "pip";
    l.yarnCache = caches / "Yarn";
    l.cocoaPodsCache = caches / "CocoaPods";
    l.goBuildCache = caches / "go-build";
    l.swiftPMCache = caches / "org.swift.swiftpm";
    l.playwrightCache = caches / "ms-playwright";
    l.npmCache = home / ".npm/_cacache";
    l.gradleCache = home / ".gradle/caches";

    l.deviceBackups = support / "MobileSync/Backup";

    l.desktop = home / "Desktop";
    l.documents = home / "Documents";
    l.downloads = home / "Downloads";
    l.pictures = home / "Pictures";
    l.movies = home / "Movies";
    l.music = home / "Music";

    l.mailDownloads = lib / "Containers/com.apple.mail/Data/Library/Mail Downloads";
    l.trash = home / ".Trash";

    l.chromeProfiles = support / "Google/Chrome";
    l.edgeProfiles = support / "Microsoft Edge";
    l.braveProfiles = support / "BraveSoftware/Brave-Browser";
    l.coccocProfiles = support / "CocCoc/Browser";
    l.firefoxProfiles = support / "Firefox/Profiles";
    l.safari = lib / "Safari";
    l.recentItemsFolder = support / "com.apple.sharedfilelist";

    l.preferencePanes = lib / "PreferencePanes";
    l.quickLook = lib / "QuickLook";
    l.spotlight = lib / "Spotlight";
    l.screenSavers = lib / "Screen Savers";
    l.services = lib / "Services";
    l.inputMethods = lib / "Input Methods";
    l.internetPlugIns = lib / "Internet Plug-Ins";
    l.audioComponents = lib / "Audio/Plug-Ins/Components";
    l.vstPlugIns = lib / "Audio/Plug-Ins/VST";
    l.vst3PlugIns = lib / "Audio/Plug-Ins/VST3";

    l.launchAgents = lib / "LaunchAgents";
    return l;
}

// The contents of a small regular file (a link to one is fine: dotfiles are often linked);
// empty for anything else, so a FIFO cannot stall a scan nor a link to /dev/zero fill memory.
std::string smallRegularFile(const Path& file)
{
    const auto data = readRegularFile(file, 64 * 1024, true);
    return data ? data->toStdString() : std::string();
}

// The user folders that .config/user-dirs.dirs names inside the home ("$HOME/Name" or an
// absolute path below home); anything else, and the home itself, is left out.
std::map<std::string, Path> userDirs(const Path& home)
{
    std::map<std::string, Path> out;
    std::istringstream in(smallRegularFile(home / ".config/user-dirs.dirs"));
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find("=\"");
        if (line.rfind("XDG_", 0) != 0 || eq == std::string::npos || line.size() < eq + 3 || line.back() != '"')
            continue;
        const std::string value = line.substr(eq + 2, line.size() - eq - 3);
        Path p;
        if (value.rfind("$HOME/", 0) == 0)
            p = home / value.substr(6);
        else if (value.rfind(home.native() + "/", 0) == 0)
            p = value;
        else
            continue;
        std::string s = p.lexically_normal().native();
        while (s.size() > 1 && s.back() == '/')
            s.pop_back();
        p = s;
        const auto rel = p.lexically_relative(home);
        if (rel.empty() || rel == "." || *rel.begin() == "..")
            continue;
        out.emplace(line.substr(0, eq), p);
    }
    return out;
}

HomeLayout freedesktopLayout(const Path& home)
{
    HomeLayout l;
    l.style = HomeStyle::freedesktop;
    l.home = home;
    const Path cache = home / ".cache";
    const Path config = home / ".config";
    const Path share = home / ".local/share";

    l.caches = cache;
    l.applicationSupport = config;         // Electron and Chromium apps keep Cache, GPUCache... here
    l.containers = home / ".var/app";       // Flatpak: one folder per application id
    l.containerCaches = "cache";
    l.cacheOwners = {
        {"google-chrome", QStringLiteral("com.google.chrome")},
        {"microsoft-edge", QStringLiteral("com.microsoft.edgemac")},
        {"BraveSoftware", QStringLiteral("com.brave.browser")},
        {"coccoc", QStringLiteral("com.coccoc.coccoc")},
        {"chromium", QStringLiteral("org.chromium.chromium")},
        {"mozilla", QStringLiteral("org.mozilla.firefox")},
    };
    l.supportOwners = {
        {"Code", QStringLiteral("com.microsoft.vscode")},
        {"google-chrome", QStringLiteral("com.google.chrome")},
        {"microsoft-edge", QStringLiteral("com.microsoft.edgemac")},
        {"BraveSoftware", QStringLiteral("com.brave.browser")},
        {"coccoc", QStringLiteral("com.coccoc.coccoc")},
        {"chromium", QStringLiteral("org.chromium.chromium")},
    };

    l.homebrewCache = cache / "Homebrew";
    l.pipCache = cache / "pip";
    l.yarnCache = cache / "yarn";
    l.goBuildCache = cache / "go-build";
    l.swiftPMCache = cache / "org.swift.swiftpm";
    l.playwrightCache = cache / "ms-playwright";
    l.npmCache = home / ".npm/_cacache";
    l.gradleCache = home / ".gradle/caches";

    const auto dirs = userDirs(home);
    const auto userDir = [&](const char* key, const char* fallback) {
        const auto it = dirs.find(key);
        return it != dirs.end() ? it->second : home / fallback;
    };
    l.desktop = userDir("XDG_DESKTOP_DIR", "Desktop");
    l.documents = userDir("XDG_DOCUMENTS_DIR", "Documents");
    l.downloads = userDir("XDG_DOWNLOAD_DIR", "Downloads");
    l.pictures = userDir("XDG_PICTURES_DIR", "Pictures");
    l.movies = userDir("XDG_VIDEOS_DIR", "Videos");
    l.music = userDir("XDG_MUSIC_DIR", "Music");

    l.trash = share / "Trash/files";
    l.trashInfo = share / "Trash/info";

    l.chromeProfiles = config / "google-chrome";
    l.edgeProfiles = config / "microsoft-edge";
    l.braveProfiles = config / "BraveSoftware/Brave-Browser";
    l.coccocProfiles = config / "coccoc";
    l.chromiumProfiles = config / "chromium";
    l.firefoxProfiles = home / ".mozilla/firefox";
    l.firefoxConfigProfiles = config / "mozilla/firefox";
    const Path snap = home / "snap";
    const Path flatpak = home / ".var/app";
    const QString firefox = QStringLiteral("org.mozilla.firefox");
    const QString chromium = QStringLiteral("org.chromium.Chromium");
    l.packagedProfiles = {
        {firefox, snap / "firefox/common/.mozilla/firefox"},
        {chromium, snap / "chromium/common/chromium"},
        {firefox, flatpak / "org.mozilla.firefox/.mozilla/firefox"},
        {firefox, flatpak / "org.mozilla.firefox/config/mozilla/firefox"},
        {chromium, flatpak / "org.chromium.Chromium/config/chromium"},
        {QStringLiteral("com.google.Chrome"), flatpak / "com.google.Chrome/config/google-chrome"},
        {QStringLiteral("com.brave.Browser"), flatpak / "com.brave.Browser/config/BraveSoftware/Brave-Browser"},
        {QStringLiteral("com.microsoft.edgemac"), flatpak / "com.microsoft.Edge/config/microsoft-edge"},
    };
    l.recentItemsFiles = {share / "recently-used.xbel"};

    l.internetPlugIns = home / ".mozilla/plugins";
    l.vstPlugIns = home / ".vst";
    l.vst3PlugIns = home / ".vst3";

    l.launchAgents = config / "autostart";
    return l;
}

} // namespace

HomeLayout HomeLayout::of(const Path& home, HomeStyle style)
{
    return style == HomeStyle::bundle ? bundleLayout(home) : freedesktopLayout(home);
}

HomeStyle nativeHomeStyle()
{
    return HomeStyle::freedesktop;
}

} // namespace kelvra::Platform
