/*
 * Checks the set of per-user folders that HomeLayout::of() works out from a home and a style. The
 * bundle style gives Library paths; the freedesktop style starts from the XDG base folders in the
 * environment, then reads user-dirs.dirs in the config folder, and falls back to defaults when
 * either gives nothing usable. The tests feed it variables and files under a FakeHome and compare
 * whole paths.
 */
#include "platform/HomeLayout.h"
#include "support/FakeHome.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

using namespace kelvra;
using Platform::HomeLayout;
using Platform::HomeStyle;
using kelvra::test::FakeHome;

TEST(HomeLayout, BundleStyleKeepsTheLibraryShape)
{
    // A made-up home is enough here: the expected folders are plain joins onto it and need not
    // exist.
    const std::filesystem::path h = "/x/home";
    const auto l = HomeLayout::of(h, HomeStyle::bundle);
    EXPECT_EQ(l.caches, h / "Library/Caches");
    EXPECT_EQ(l.applicationSupport, h / "Library/Application Support");
    EXPECT_EQ(l.trash, h / ".Trash");
    // An empty path stands for a folder that the style does not have.
    EXPECT_TRUE(l.trashInfo.empty());
    EXPECT_EQ(l.chromeProfiles, h / "Library/Application Support/Google/Chrome");
    EXPECT_EQ(l.mailDownloads, h / "Library/Containers/com.apple.mail/Data/Library/Mail Downloads");
    EXPECT_EQ(l.vst3PlugIns, h / "Library/Audio/Plug-Ins/VST3");
    EXPECT_EQ(l.npmCache, h / ".npm/_cacache");
    EXPECT_EQ(l.downloads, h / "Downloads");
    EXPECT_EQ(l.movies, h / "Movies");
}

TEST(HomeLayout, FreedesktopStyleUsesXdgFoldersAndLeavesTheRestEmpty)
{
    FakeHome h;
    const auto l = HomeLayout::of(h.root(), HomeStyle::freedesktop);
    EXPECT_EQ(l.caches, h / ".cache");
    EXPECT_EQ(l.trash, h / ".local/share/Trash/files");
    EXPECT_EQ(l.trashInfo, h / ".local/share/Trash/info");
    EXPECT_EQ(l.chromeProfiles, h / ".config/google-chrome");
    EXPECT_EQ(l.firefoxProfiles, h / ".mozilla/firefox");
    EXPECT_EQ(l.recentItemsFiles, std::vector<std::filesystem::path>{h / ".local/share/recently-used.xbel"});
    EXPECT_EQ(l.yarnCache, h / ".cache/yarn");
    EXPECT_EQ(l.downloads, h / "Downloads");
    EXPECT_EQ(l.movies, h / "Videos");
    // Code that uses these fields has to test for empty first: joining a name onto an empty path
    // gives a relative path, which would be looked up in the current directory.
    for (const auto* p : {&l.logs, &l.mailDownloads, &l.safari, &l.derivedData, &l.deviceBackups,
                          &l.recentItemsFolder, &l.spotlight, &l.simulatorCaches})
        EXPECT_TRUE(p->empty()) << *p;
}

TEST(HomeLayout, UserDirsFollowTheirFileOnlyInsideTheHome)
{
    FakeHome h;
    // Two entries are accepted: one below $HOME and one absolute path that lies inside the home.
    // The other three fall back to their defaults: "$HOME/" is the home itself, "/etc" is outside
    // it, and "$HOME/../elsewhere" starts inside but climbs out.
    h.file(".config/user-dirs.dirs",
           "# written by xdg-user-dirs-update\n"
           "XDG_DOWNLOAD_DIR=\"$HOME/T\xe1\xba\xa3i xu\xe1\xbb\x91ng\"\n"
           "XDG_DESKTOP_DIR=\"$HOME/\"\n"
           "XDG_DOCUMENTS_DIR=\"/etc\"\n"
           "XDG_MUSIC_DIR=\"$HOME/../elsewhere\"\n"
           "XDG_PICTURES_DIR=\"" + h.root().native() + "/Ảnh\"\n");
    const auto l = HomeLayout::of(h.root(), HomeStyle::freedesktop);
    EXPECT_EQ(l.downloads, h / "T\xe1\xba\xa3i xu\xe1\xbb\x91ng");
    EXPECT_EQ(l.desktop, h / "Desktop");
    EXPECT_EQ(l.documents, h / "Documents");
    EXPECT_EQ(l.music, h / "Music");
    EXPECT_EQ(l.pictures, h / "Ảnh");
}


// The folder file is only read when it is a small regular file: a FIFO would block every
// scan and a link to /dev/zero would never end a line.
TEST(HomeLayout, UserDirsFileThatIsNoRegularFileIsIgnored)
{
    struct Case {
        const char* what;
        // Returns void because a failing ASSERT_ macro leaves its function with a plain return.
        std::function<void(FakeHome&)> make;
        const char* downloads;
    };
    const std::string line = "XDG_DOWNLOAD_DIR=\"$HOME/Tải\"\n";
    // A link is followed here as long as it ends at a small regular file, unlike in
    // DesktopEntry::read(), which refuses links. The oversized file begins with a valid line and
    // still gives the default, so it is ignored as a whole and not cut off at the limit.
    const Case cases[] = {
        {"regular file", [&](FakeHome& h) { h.file(".config/user-dirs.dirs", line); }, "Tải"},
        {"link to a regular file",
         [&](FakeHome& h) {
             h.file("dotfiles/user-dirs.dirs", line);
             h.symlink(".config/user-dirs.dirs", h / "dotfiles/user-dirs.dirs");
         },
         "Tải"},
        {"fifo",
         [](FakeHome& h) {
             // mkfifo() does not create parent folders, so .config has to be there first.
             h.dir(".config");
             ASSERT_EQ(::mkfifo((h / ".config/user-dirs.dirs").c_str(), 0600), 0);
         },
         "Downloads"},
        {"link to /dev/zero", [](FakeHome& h) { h.symlink(".config/user-dirs.dirs", "/dev/zero"); }, "Downloads"},
        {"too large",
         [&](FakeHome& h) { h.file(".config/user-dirs.dirs", line + std::string(100 * 1024, '#')); },
         "Downloads"},
    };
    for (const Case& c : cases) {
        // A new home for each case, so that no user-dirs.dirs is left over from the one before.
        FakeHome h;
        c.make(h);
        EXPECT_EQ(HomeLayout::of(h.root(), HomeStyle::freedesktop).downloads, h / c.downloads) << c.what;
    }
}

// The base folders come from the environment when they are absolute paths, in one place, so
// every user of a freedesktop home (scanners, Trash, autostart) finds the same folders.
TEST(HomeLayout, FreedesktopStyleReadsTheXdgBaseFolders)
{
    FakeHome h;
    kelvra::test::ScopedEnv env;
    env.set("XDG_CACHE_HOME", (h / "xdg/cache").native())
        .set("XDG_CONFIG_HOME", (h / "xdg/config/").native())
        .set("XDG_DATA_HOME", "relative/share");   // not absolute: the default holds
    const auto base = Platform::XdgBaseDirs::of(h.root());
    EXPECT_EQ(base.cache, h / "xdg/cache");
    // The variable ended in a slash and the result must not: std::filesystem::path treats
    // "config/" and "config" as different paths.
    EXPECT_EQ(base.config, h / "xdg/config");
    EXPECT_EQ(base.data, h / ".local/share");

    h.file("xdg/config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Tải\"\n");
    const auto l = HomeLayout::of(h.root(), HomeStyle::freedesktop);
    EXPECT_EQ(l.caches, h / "xdg/cache");
    EXPECT_EQ(l.thumbnailFailures, h / "xdg/cache/thumbnails/fail");
    // The field names are shared by both styles, so some hold this desktop's counterpart:
    // launchAgents is the autostart folder, and further down quickLook is the thumbnailers folder
    // and services the file manager's scripts.
    EXPECT_EQ(l.launchAgents, h / "xdg/config/autostart");
    EXPECT_EQ(l.chromeProfiles, h / "xdg/config/google-chrome");
    EXPECT_EQ(l.downloads, h / "Tải");   // user-dirs.dirs is read from the XDG config folder
    EXPECT_EQ(l.trash, h / ".local/share/Trash/files");
    EXPECT_EQ(l.userApplications, h / ".local/share/applications");
    EXPECT_EQ(l.userMimeTypes, h / ".local/share/mime");

    // The environment is read on each call of of(): the layout made next sees the new data folder,
    // while the one above keeps the paths it was built with.
    env.set("XDG_DATA_HOME", (h / "xdg/data").native());
    const auto moved = HomeLayout::of(h.root(), HomeStyle::freedesktop);
    EXPECT_EQ(moved.trash, h / "xdg/data/Trash/files");
    EXPECT_EQ(moved.trashInfo, h / "xdg/data/Trash/info");
    EXPECT_EQ(moved.quickLook, h / "xdg/data/thumbnailers");
    EXPECT_EQ(moved.services, h / "xdg/data/nautilus/scripts");
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(moved.moreServices,
              (std::vector<std::filesystem::path>{h / "xdg/data/kio/servicemenus", h / "xdg/data/kservices5/ServiceMenus"}));
    EXPECT_EQ(moved.vst3PlugIns, h / ".vst3");
    // The bundle style has no desktop add-on folders, but the maintenance tasks' folders
    // are this desktop's, at their default places inside the home.
    const auto bundle = HomeLayout::of(h.root(), HomeStyle::bundle);
    // XDG_CACHE_HOME still points to xdg/cache at this moment, so this also shows that the bundle
    // style does not follow the variables.
    EXPECT_EQ(bundle.thumbnailFailures, h / ".cache/thumbnails/fail");
    EXPECT_EQ(bundle.userApplications, h / ".local/share/applications");
    EXPECT_EQ(bundle.userMimeTypes, h / ".local/share/mime");
    EXPECT_TRUE(bundle.moreServices.empty());
}

TEST(HomeLayout, SystemAutostartFoldersFollowXdgConfigDirs)
{
    kelvra::test::ScopedEnv env;
    env.set("XDG_CONFIG_DIRS", std::nullopt);
    EXPECT_EQ(Platform::systemAutostartFolders(), std::vector<std::filesystem::path>{"/etc/xdg/autostart"});
    // The list is split at the colons. The relative entry and the empty one between "::" are
    // dropped, and the slash at the end of "/etc/xdg/" is not doubled. The order is kept, since
    // earlier folders take precedence in the XDG rules.
    env.set("XDG_CONFIG_DIRS", "/opt/xdg:relative::/etc/xdg/");
    EXPECT_EQ(Platform::systemAutostartFolders(),
              (std::vector<std::filesystem::path>{"/opt/xdg/autostart", "/etc/xdg/autostart"}));
}
