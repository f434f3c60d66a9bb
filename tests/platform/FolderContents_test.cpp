#include "platform/FolderContents.h"
#include "support/FakeHome.h"
#include "support/FolderChain.h"
#include "support/Outcomes.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

using namespace kelvra;
using kelvra::test::FakeHome;
using kelvra::test::FolderChain;

// A chain far deeper than the descriptors at hand is emptied out; the folder, and the link
// to a file outside it, are all that is touched.
TEST(FolderContents, EmptiesAChainOfAnyDepth)
{
    FakeHome h;
    const auto outside = h.file("Documents/keep.txt", 300);
    const auto folder = h.dir("cache/failed");
    h.file("cache/failed/a.png", 100);
    h.symlink("cache/failed/to-keep", outside);
    FolderChain chain(folder, 3000, 5000);
    // Deep down, folders holding more than one entry: each is gone back to after a subfolder.
    std::filesystem::path branch = "cache/failed/w";
    for (int i = 0; i < 100; ++i, branch /= "d") {
        h.file(branch / "side/g", 10);
        h.file(branch / "z", 10);
    }

    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit low = old;
    low.rlim_cur = 256;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    const Platform::EmptiedFolder emptied = Platform::emptyFolder(folder);
    ::setrlimit(RLIMIT_NOFILE, &old);

    EXPECT_EQ(emptied.error, 0);
    EXPECT_EQ(emptied.removed, 203);   // a.png, the link, the chain's file and the branch's
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_EQ(std::filesystem::file_size(outside), 300u);
}

// A deep folder that may be read but not passed through (mode 600) cannot lead back up by
// its "..": it is reached again from the nearest open folder above and still removed.
TEST(FolderContents, DeepFolderWithoutSearchPermission)
{
    FakeHome h;
    std::filesystem::path deep = "cache/locked";
    for (int i = 0; i < 100; ++i)
        deep /= "d";
    const auto bottom = h.dir(deep);
    h.file("cache/locked/top.txt", 10);
    kelvra::test::handToUnprivilegedUser(h / "cache");
    ASSERT_EQ(::chmod(bottom.c_str(), 0600), 0);

    const int result = kelvra::test::withoutPrivileges([&] {
        const Platform::EmptiedFolder emptied = Platform::emptyFolder(h / "cache/locked");
        return emptied.error == 0 && emptied.removed == 1 && std::filesystem::is_empty(h / "cache/locked") ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
}
