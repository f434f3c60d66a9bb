/*
 * Puts together the folder paths of a user's home in one of two shapes: a Library tree as on
 * macOS, or the freedesktop tree of dot folders. HomeLayout::of picks the builder from the style.
 * The freedesktop builder also needs the base folders, which XdgBaseDirs::of takes from the
 * environment with fallbacks under home, and the user's own folder names, which userDirs parses
 * from user-dirs.dirs. Paths are built as text and not checked for existence, so a field may name
 * a folder that is not there. Fields that a builder does not assign keep their HomeLayout
 * defaults.
 */
#include "platform/HomeLayout.h"

#include "platform/RegularFile.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace kelvra::Platform {
namespace {

using Path = std::filesystem::path;

// Each path hangs off home and no environment variable is read, so a bundle home in a test folder
// stays inside that folder whatever the session sets.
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
    // Relative, unlike its neighbours: it is the part below one application's own folder in
    // containers.
    l.containerCaches = "Data/Library/Caches";
    // Maps a folder name to an application id, for folders that are not named after the id.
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

    // The maintenance tasks act on this desktop's own folders, so a test home has them
    // where a real home keeps them (otherwise those tasks call themselves unavailable).
    l.thumbnailFailures = home / ".cache/thumbnails/fail";
    l.userApplications = home / ".local/share/applications";
    l.userMimeTypes = home / ".local/share/mime";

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
    // An unreadable file and an empty one look the same to the caller: userDirs then finds no
    // entries and the usual folder names apply.
    const auto data = readRegularFile(file, 64 * 1024, true);
    return data ? data->toStdString() : std::string();
}

// The user folders that .config/user-dirs.dirs names inside the home ("$HOME/Name" or an
// absolute path below home); anything else, and the home itself, is left out.
std::map<std::string, Path> userDirs(const Path& home, const Path& config)
{
    std::map<std::string, Path> out;
    std::istringstream in(smallRegularFile(config / "user-dirs.dirs"));
    std::string line;
    while (std::getline(in, line)) {
        // The length test needs room for a closing quote after the opening one. In a line that
        // ends at =" the same quote would pass for both, and the length computed below would wrap
        // round.
        const auto eq = line.find("=\"");
        if (line.rfind("XDG_", 0) != 0 || eq == std::string::npos || line.size() < eq + 3 || line.back() != '"')
            continue;
        // For XDG_DESKTOP_DIR="$HOME/Desk" eq is 15 and the line has 28 characters, so this takes
        // 10 characters from position 17: $HOME/Desk. Dropping the 6 of $HOME/ then leaves Desk to
        // join to home.
        const std::string value = line.substr(eq + 2, line.size() - eq - 3);
        Path p;
        if (value.rfind("$HOME/", 0) == 0)
            p = home / value.substr(6);
        else if (value.rfind(home.native() + "/", 0) == 0)
            p = value;
        else
            continue;
        // Normalising folds any ".." before the containment test below, and a trailing slash goes
        // so that one folder has one spelling. A lone "/" is kept.
        std::string s = p.lexically_normal().native();
        while (s.size() > 1 && s.back() == '/')
            s.pop_back();
        p = s;
        // With home /home/u, "$HOME/../v" becomes /home/v and is "../v" from here, so it is
        // dropped; "$HOME/" gives "." and is dropped too. The test also catches "$HOME//etc",
        // where joining an absolute path replaces home altogether. It compares text only and does
        // not resolve links.
        const auto rel = p.lexically_relative(home);
        if (rel.empty() || rel == "." || *rel.begin() == "..")
            continue;
        // emplace keeps the first entry when a key is repeated.
        out.emplace(line.substr(0, eq), p);
    }
    return out;
}

// The base folders may lie outside home, since the environment can point them anywhere. Paths
// built from home directly, such as .npm, snap and .var/app, do not follow those variables.
HomeLayout freedesktopLayout(const Path& home, const XdgBaseDirs& base)
{
    HomeLayout l;
    l.style = HomeStyle::freedesktop;
    l.home = home;
    const Path cache = base.cache;
    const Path config = base.config;
    const Path share = base.data;

    l.caches = cache;
    l.applicationSupport = config;         // Electron and Chromium apps keep Cache, GPUCache... here
    l.containers = home / ".var/app";       // Flatpak: one folder per application id
    l.containerCaches = "cache";
    // The ids match those of the bundle layout where both list an application: "google-chrome"
    // here and "Google" there both give com.google.chrome. These keys are folder names below the
    // cache folder, while supportOwners is keyed by names below the config folder, so the two
    // lists differ.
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

    const auto dirs = userDirs(home, config);
    // The fallback also serves for an entry that userDirs left out, for example one that points at
    // the home itself. A layout therefore never takes the whole home for Desktop or Downloads.
    const auto userDir = [&](const char* key, const char* fallback) {
        const auto it = dirs.find(key);
        return it != dirs.end() ? it->second : home / fallback;
    };
    l.desktop = userDir("XDG_DESKTOP_DIR", "Desktop");
    l.documents = userDir("XDG_DOCUMENTS_DIR", "Documents");
    // The keys are spelled as xdg-user-dirs writes them: DOWNLOAD is singular, though the folder
    // is not.
    l.downloads = userDir("XDG_DOWNLOAD_DIR", "Downloads");
    l.pictures = userDir("XDG_PICTURES_DIR", "Pictures");
    l.movies = userDir("XDG_VIDEOS_DIR", "Videos");
    l.music = userDir("XDG_MUSIC_DIR", "Music");

    // The two folders belong together: info holds the record of where an item in files came from,
    // so removing one without the other leaves a stray half.
    l.trash = share / "Trash/files";
    l.trashInfo = share / "Trash/info";

    l.chromeProfiles = config / "google-chrome";
    l.edgeProfiles = config / "microsoft-edge";
    l.braveProfiles = config / "BraveSoftware/Brave-Browser";
    l.coccocProfiles = config / "coccoc";
    l.chromiumProfiles = config / "chromium";
    // Firefox profiles can sit in either of two roots, so both are listed instead of choosing one.
    l.firefoxProfiles = home / ".mozilla/firefox";
    l.firefoxConfigProfiles = config / "mozilla/firefox";
    const Path snap = home / "snap";
    const Path flatpak = home / ".var/app";
    const QString firefox = QStringLiteral("org.mozilla.firefox");
    const QString chromium = QStringLiteral("org.chromium.Chromium");
    // An id may appear several times, once for each place its package may keep profiles (Firefox
    // has three), so this cannot become a map keyed by id.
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

    // Add-ons of the same kinds: thumbnailers render previews as Quick Look plug-ins do, and
    // file-manager actions (Nautilus scripts, KDE service menus) are the counterpart of
    // services and quick actions. The other kinds have none.
    l.quickLook = share / "thumbnailers";
    l.services = share / "nautilus/scripts";
    l.moreServices = {share / "kio/servicemenus", share / "kservices5/ServiceMenus"};
    l.internetPlugIns = home / ".mozilla/plugins";
    l.vstPlugIns = home / ".vst";
    l.vst3PlugIns = home / ".vst3";

    l.launchAgents = config / "autostart";

    l.thumbnailFailures = cache / "thumbnails/fail";
    l.userApplications = share / "applications";
    l.userMimeTypes = share / "mime";
    return l;
}

// An absolute folder named by variable, else nullopt.
std::optional<Path> absoluteFromEnvironment(const char* variable)
{
    // Unset, empty and relative values are all refused here, as the first character of an empty
    // string is the terminator and not a slash.
    const char* v = std::getenv(variable);
    if (!v || v[0] != '/')
        return std::nullopt;
    // "/data/cache/" and "/data/./cache" both come out as /data/cache, so paths built on it have
    // one spelling.
    std::string s = Path(v).lexically_normal().native();
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return Path(s);
}

} // namespace

// Reads no environment: pass this to the three-argument HomeLayout::of to keep a layout under the
// given home.
XdgBaseDirs XdgBaseDirs::defaults(const Path& home)
{
    return {home / ".cache", home / ".config", home / ".local/share", home / ".local/state"};
}

// Each variable falls back by itself, so setting only XDG_CACHE_HOME moves the cache and leaves
// the other three under home. The variables are those of this process: when set, they win even if
// home is some other folder.
XdgBaseDirs XdgBaseDirs::of(const Path& home)
{
    XdgBaseDirs d = defaults(home);
    d.cache = absoluteFromEnvironment("XDG_CACHE_HOME").value_or(d.cache);
    d.config = absoluteFromEnvironment("XDG_CONFIG_HOME").value_or(d.config);
    d.data = absoluteFromEnvironment("XDG_DATA_HOME").value_or(d.data);
    d.state = absoluteFromEnvironment("XDG_STATE_HOME").value_or(d.state);
    return d;
}

// Keeps the order of the variable, and repeats as well. "/etc/xdg:rel::/opt/x" gives
// /etc/xdg/autostart and /opt/x/autostart; the relative and the empty entry are skipped.
std::vector<Path> systemAutostartFolders()
{
    std::vector<Path> out;
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    std::istringstream in(dirs && *dirs ? dirs : "/etc/xdg");
    std::string dir;
    while (std::getline(in, dir, ':'))
        if (!dir.empty() && dir[0] == '/')
            out.push_back((Path(dir) / "autostart").lexically_normal());
    // Reached when the variable is set but holds no absolute folder, so the result is never empty.
    if (out.empty())
        out.push_back("/etc/xdg/autostart");
    return out;
}

// Reads the environment for either style, though the bundle layout then ignores what was read.
HomeLayout HomeLayout::of(const Path& home, HomeStyle style)
{
    return of(home, style, XdgBaseDirs::of(home));
}

HomeLayout HomeLayout::of(const Path& home, HomeStyle style, const XdgBaseDirs& base)
{
    return style == HomeStyle::bundle ? bundleLayout(home) : freedesktopLayout(home, base);
}

HomeStyle nativeHomeStyle()
{
    return HomeStyle::freedesktop;
}

} // namespace kelvra::Platform
