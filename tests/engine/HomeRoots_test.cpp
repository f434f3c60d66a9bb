#include "engine/HomeRoots.h"
#include "platform/Platform.h"
#include "platform/Trash.h"
#include "support/FakeHome.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

using namespace kelvra;
using Platform::HomeStyle;
using kelvra::test::FakeHome;

TEST(HomeRoots, TestHomeIsBundleStyledUnlessForced)
{
    FakeHome h;
    EXPECT_EQ(HomeRoots::current().caches, h / "Library/Caches");
    HomeRoots::setStyleForTesting(HomeStyle::freedesktop);
    EXPECT_EQ(HomeRoots::current().caches, h / ".cache");
    HomeRoots::setStyleForTesting(std::nullopt);
    EXPECT_EQ(HomeRoots::current().style, HomeStyle::bundle);
}

// Under a test home an XDG folder outside it would reach the real user's files: its default
// inside the test home is taken instead. One inside it is followed.
TEST(HomeRoots, TestHomeKeepsXdgFoldersInsideIt)
{
    FakeHome h;
    kelvra::test::ScopedEnv env;
    env.set("XDG_DATA_HOME", "/elsewhere/share")
        .set("XDG_CACHE_HOME", (h / "cache").native())
        .set("XDG_CONFIG_DIRS", "/etc/xdg:" + (h / "etc/xdg").native());
    HomeRoots::setStyleForTesting(HomeStyle::freedesktop);
    const auto l = HomeRoots::current();
    HomeRoots::setStyleForTesting(std::nullopt);
    EXPECT_EQ(l.trash, h / ".local/share/Trash/files");
    EXPECT_EQ(l.caches, h / "cache");
    EXPECT_EQ(HomeRoots::xdgBaseDirs().data, h / ".local/share");
    EXPECT_EQ(HomeRoots::systemAutostartFolders(), std::vector<std::filesystem::path>{h / "etc/xdg/autostart"});
}

// Outside a test home the cleaner's Trash and the Trash scanner's folder are the same one.
TEST(HomeRoots, CleanerAndScannerShareTheTrash)
{
    kelvra::test::ScopedEnv env;
    env.set("XDG_DATA_HOME", "/nonexistent/kelvra-test/share");
    const auto layout = Platform::HomeLayout::of(Platform::userHome(), HomeStyle::freedesktop);
    EXPECT_EQ(Platform::homeTrash(), "/nonexistent/kelvra-test/share/Trash");
    EXPECT_EQ(layout.trash, Platform::homeTrash() / "files");
    EXPECT_EQ(layout.trashInfo, Platform::homeTrash() / "info");
}
