#include "services/LensIndex.h"

#include "support/FakeHome.h"
#include "support/FolderChain.h"
#include "support/Outcomes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

using namespace kelvra;
using kelvra::test::allocated;
using kelvra::test::allocatedTree;
using kelvra::test::FakeHome;
using kelvra::test::FolderChain;

namespace {

struct LensTree : ::testing::Test {
    FakeHome h;
    std::filesystem::path root;
    void SetUp() override
    {
        root = h.dir("root");
        h.file("root/big/a", 700'000);
        h.file("root/big/b", 700'000);
        h.file("root/big/inner/c", 1'200'000);
        h.file("root/small/a", 600'000);
        h.file("root/small/b", 300'000);        // just under a million with the folders
        h.file("root/Tool.app/Contents/bin", 2'000'000);
        h.symlink("root/link", h / "root/big");
        h.file("root/file", 50'000);
    }
};

} // namespace

TEST_F(LensTree, RemembersBigFoldersAndListsLargestFirst)
{
    LensIndex index;
    ScanContext ctx;
    index.scan(root, ctx);
    EXPECT_EQ(index.size((root / "big").native()), allocatedTree(root / "big"));
    EXPECT_EQ(index.size((root / "big/inner").native()), allocatedTree(root / "big/inner"));
    ASSERT_LT(allocatedTree(root / "small"), LensIndex::rememberedMinimum);
    EXPECT_FALSE(index.size((root / "small").native()));
    EXPECT_FALSE(index.size(root.native()));

    const auto nodes = index.children(root);
    const std::vector<LensNode> expected{
        {root / "big", allocatedTree(root / "big"), true},
        {root / "Tool.app", allocatedTree(root / "Tool.app"), false},
        {root / "small", allocatedTree(root / "small"), true},   // measured on the spot
        {root / "file", allocated(root / "file"), false},
        {root / "link", allocated(root / "link"), false},
    };
    EXPECT_EQ(nodes, expected);
}

TEST_F(LensTree, ForgetDropsTheSubtreeAndLowersAncestors)
{
    h.file("root/big/innerX/d", 1'100'000);   // a sibling whose name starts the same
    LensIndex index;
    ScanContext ctx;
    index.scan(root, ctx);
    const auto inner = (root / "big/inner").native();
    const auto bigTotal = *index.size((root / "big").native());
    index.forget(inner, 1000);
    EXPECT_FALSE(index.size(inner));
    EXPECT_TRUE(index.size((root / "big/innerX").native()));
    EXPECT_EQ(index.size((root / "big").native()), bigTotal - 1000);
    index.forget((root / "big/innerX").native() + "/", bigTotal * 2);   // a trailing slash is the same path
    EXPECT_FALSE(index.size((root / "big/innerX").native()));
    EXPECT_EQ(index.size((root / "big").native()), 0);   // never below 0
}

TEST(LensIndex, UnreadableRootAndCancelledScan)
{
    FakeHome h;
    LensIndex index;
    ScanContext ctx;
    index.scan(h / "missing", ctx);
    EXPECT_TRUE(index.children(h / "missing").empty());

    // Cancelled from inside the walk, as "many" opens a folder of its own: the walk notices
    // within the 600 entries of that folder, so neither it nor "many" is finished.
    for (int i = 0; i < 600; ++i)
        h.file("root/many/inner/f" + std::to_string(i), 4000);
    h.file("root/done/a", 1'500'000);
    ScanContext cancelled;
    std::atomic<bool> reached{false};
    LensIndex::setBeforeFolderForTesting([&](const std::filesystem::path& p) {
        if (p == h / "root/many/inner") {
            reached = true;
            cancelled.cancel();
        }
    });
    index.scan(h / "root", cancelled);
    LensIndex::setBeforeFolderForTesting({});
    EXPECT_TRUE(reached);   // the scan was under way when it was cancelled
    EXPECT_FALSE(index.size((h / "root/many").native()));   // unfinished when cancelled
    EXPECT_FALSE(index.size((h / "root/many/inner").native()));
}

TEST(LensIndex, ExcludedPaths)
{
    for (const char* p : {"/Volumes", "/System/Volumes", "/proc", "/sys", "/dev", "/run"})
        EXPECT_TRUE(LensIndex::isExcluded(p)) << p;
    for (const char* p : {"/Volumes/x", "/volumes", "/System", "/proc2", "/usr"})
        EXPECT_FALSE(LensIndex::isExcluded(p)) << p;
}

// A mount point among the root's entries is not walked: nothing on the other file system is
// remembered, and the listing measures the mount point's own entry only.
TEST(LensIndex, MountPointsAtTheRootAreNotWalked)
{
    FakeHome h;
    const auto root = h.dir("root");
    const auto mnt = h.dir("root/mnt");
    h.file("root/big/a", 1'500'000);
    const int result = kelvra::test::inOwnMountNamespace([&] {
        if (::mount("none", mnt.c_str(), "tmpfs", 0, nullptr) != 0)
            return 77;
        std::filesystem::create_directories(mnt / "deep");
        std::ofstream(mnt / "deep/x") << std::string(3'000'000, 'x');
        LensIndex index;
        ScanContext ctx;
        index.scan(root, ctx);
        int bad = 0;
        if (index.size(mnt.native()) || index.size((mnt / "deep").native())) bad |= 1;
        if (!index.size((root / "big").native())) bad |= 2;
        for (const auto& n : index.children(root))
            if (n.url == mnt && n.size >= 3'000'000) bad |= 4;
        return bad;
    });
    if (result == 77)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(result, 0) << "failed checks (bits)";
}

// A chain far past PATH_MAX: the index remembers every level's total as the walk measures
// it, the listing measures an unremembered chain whole, and forgetting a level lowers every
// level above it.
TEST(LensIndex, DeepChainSizesAndRemoval)
{
    FakeHome h;
    const auto root = h.dir("root");
    const int levels = 5'000;
    FolderChain chain(root, levels, 2'000'000);
    h.file("root/other/x", 10'000);

    LensIndex unscanned;
    const auto listed = unscanned.children(root);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].url, chain.top());
    EXPECT_EQ(listed[0].size, chain.allocated());

    LensIndex index;
    ScanContext ctx;
    index.scan(root, ctx);
    EXPECT_EQ(index.size(chain.top().native()), chain.allocated());
    std::string middle = chain.top().native();
    for (int i = 1; i < levels / 2; ++i)
        middle += "/d";
    std::string below = middle + "/d";
    // Every folder of the chain holds one name: each is one block, as the top is.
    const std::int64_t middleSize = chain.allocated() - std::int64_t(levels / 2 - 1) * allocated(chain.top());
    EXPECT_EQ(index.size(middle), middleSize);
    ASSERT_TRUE(index.size(below));

    index.forget(middle, 1'000'000);
    EXPECT_FALSE(index.size(middle));
    EXPECT_FALSE(index.size(below));
    EXPECT_EQ(index.size(chain.top().native()), chain.allocated() - 1'000'000);
    EXPECT_EQ(index.children(root).front().size, chain.allocated() - 1'000'000);
}
