#include "platform/HomeLayout.h"
#include "support/FakeHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

using namespace kelvra;
using Platform::HomeLayout;
using Platform::HomeStyle;
using kelvra::test::FakeHome;

TEST(HomeLayout, BundleStyleKeepsTheLibraryShape)
{
    const std::filesystem::path h = "/x/home";
    const auto l = HomeLayout::of(h, HomeStyle::bundle);
    EXPECT_EQ(l.caches, h / "Library/Caches");
    EXPECT_EQ(l.applicationSupport, h / "Library/Application Support");
    EXPECT_EQ(l.trash, h / ".Trash");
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
    for (const auto* p : {&l.logs, &l.mailDownloads, &l.safari, &l.derivedData, &l.deviceBackups,
                          &l.recentItemsFolder, &l.quickLook, &l.simulatorCaches})
        EXPECT_TRUE(p->empty()) << *p;
}

TEST(HomeLayout, UserDirsFollowTheirFileOnlyInsideTheHome)
{
    FakeHome h;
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
        std::function<void(FakeHome&)> make;
        const char* downloads;
    };
    const std::string line = "XDG_DOWNLOAD_DIR=\"$HOME/Tải\"\n";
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
        FakeHome h;
        c.make(h);
        EXPECT_EQ(HomeLayout::of(h.root(), HomeStyle::freedesktop).downloads, h / c.downloads) << c.what;
    }
}
