#pragma once
// Where a home folder keeps each kind of data the scanners and services look at. The
// scanners' rules are the same everywhere; only these folders differ. Two styles exist: the
// bundle-style home (Library/Caches, .Trash, ...), which is also what a test home looks like,
// and the freedesktop home of a Linux desktop (~/.cache, ~/.local/share/Trash, ~/.config,
// ...). Either style can be asked for any home folder. An empty path means the style has no
// such place: that source then simply finds nothing.

#include <QString>

#include <filesystem>
#include <utility>
#include <vector>

namespace kelvra::Platform {

enum class HomeStyle { bundle, freedesktop };

// The freedesktop base folders of a home: $XDG_CACHE_HOME, $XDG_CONFIG_HOME, $XDG_DATA_HOME
// and $XDG_STATE_HOME when they are absolute paths, else .cache, .config, .local/share and
// .local/state in it. Read here and nowhere else, so every part that looks for one of them
// finds the same folder.
struct XdgBaseDirs {
    std::filesystem::path cache, config, data, state;
    bool operator==(const XdgBaseDirs&) const = default;

    static XdgBaseDirs of(const std::filesystem::path& home);
    // The defaults alone, whatever the environment says.
    static XdgBaseDirs defaults(const std::filesystem::path& home);
};

// The system-wide autostart folders, most important first: each absolute folder of
// $XDG_CONFIG_DIRS followed by "autostart", else /etc/xdg/autostart.
std::vector<std::filesystem::path> systemAutostartFolders();

struct HomeLayout {
    using Path = std::filesystem::path;

    HomeStyle style = HomeStyle::bundle;
    Path home;

    // Application caches and logs.
    Path caches;                 // one entry per application
    Path logs;
    Path applicationSupport;     // one folder per application (its own cache subfolders inside)
    Path containers;             // one sandbox per application
    Path containerCaches;        // relative to one sandbox: where its caches are
    // Folder names in caches / applicationSupport that belong to a running application by
    // its lower-cased bundle identifier although the name says otherwise.
    std::vector<std::pair<std::string, QString>> cacheOwners;
    std::vector<std::pair<std::string, QString>> supportOwners;

    // Developer tools.
    Path derivedData;
    Path deviceSupport;
    Path simulatorCaches;
    Path homebrewCache, pipCache, yarnCache, cocoaPodsCache, goBuildCache, swiftPMCache,
        playwrightCache, npmCache, gradleCache;

    // Device backups, one folder per backup with its Info.plist.
    Path deviceBackups;

    // The user's own folders.
    Path desktop, documents, downloads, pictures, movies, music;

    // Mail attachments opened by the mail application, one folder each.
    Path mailDownloads;

    // The Trash: its entries, and (freedesktop) the folder of their .trashinfo records.
    Path trash;
    Path trashInfo;

    // Browser profile roots (Chromium-family: one profile folder per entry).
    Path chromeProfiles, edgeProfiles, braveProfiles, coccocProfiles, chromiumProfiles;
    Path firefoxProfiles;        // one profile folder per entry
    Path firefoxConfigProfiles;  // the same, where newer Firefox versions put them
    // Browsers installed as Snap or Flatpak packages keep their profiles in the package's own
    // folder: further roots like those above, each with its browser's bundle identifier.
    struct PackagedProfiles {
        QString bundleId;
        Path root;
        bool operator==(const PackagedProfiles&) const = default;
    };
    std::vector<PackagedProfiles> packagedProfiles;
    Path safari;                 // holds History.db
    // Recent-item lists: a folder whose entries named "...Recent..." are lists, and single
    // list files.
    Path recentItemsFolder;
    std::vector<Path> recentItemsFiles;

    // Add-ons installed for this user only, one folder per kind.
    Path preferencePanes, quickLook, spotlight, screenSavers, services, inputMethods,
        internetPlugIns, audioComponents, vstPlugIns, vst3PlugIns;
    std::vector<Path> moreServices;   // further folders of the services kind

    // Programs started at login for this user.
    Path launchAgents;

    // Freedesktop places with a maintenance task: the thumbnails that failed to render, and
    // the user's applications and MIME folders behind the "Open with" data. The bundle style
    // has them at their default places in the home, since the desktop around it is this one.
    Path thumbnailFailures;
    Path userApplications;
    Path userMimeTypes;

    // The layout of home in the given style. Freedesktop user folders follow the home's
    // .config/user-dirs.dirs when it names a folder inside the home; its base folders are
    // XdgBaseDirs::of(home) unless given.
    static HomeLayout of(const Path& home, HomeStyle style);
    static HomeLayout of(const Path& home, HomeStyle style, const XdgBaseDirs& base);
};

// The style of this platform's real home folders.
HomeStyle nativeHomeStyle();

} // namespace kelvra::Platform
