/*
 * Exercises FS::walk, FS::parallelMap and the test-home settings of Env. Most walk tests pass a
 * Recorder's two callbacks to the walk and compare what they saw, and the returned total, with
 * sizes measured separately by allocated() and allocatedTree(). Visits report what lies below the
 * root, or the root itself if it is a file; leaves report folders, the root last. The last Env
 * test changes a process-wide variable and has to reload after each change.
 */
#include "engine/Env.h"
#include "engine/FS.h"
#include "support/FakeHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <map>
#include <thread>

using namespace kelvra;
using kelvra::test::allocated;
using kelvra::test::allocatedTree;
using kelvra::test::FakeHome;

namespace {
// Both returned functions capture this, so a Recorder must stay in place and alive until the walk
// is over. Its lists grow from walk to walk and are not cleared.
struct Recorder {
    std::vector<std::pair<std::string, bool>> visits;
    std::vector<std::pair<std::string, std::int64_t>> leaves;
    FS::Visit answer(const FS::Entry& e) const
    {
        return skip.count(e.path.filename().native()) ? FS::Visit::skip : FS::Visit::descend;
    }
    std::set<std::string> skip;
    FS::VisitFn visitFn()
    {
        return [this](const FS::Entry& e) {
            visits.emplace_back(e.path.native(), e.isDirectory);
            return answer(e);
        };
    }
    FS::LeaveFn leaveFn()
    {
        return [this](const auto& path, std::int64_t size) { leaves.emplace_back(path().native(), size); };
    }
};
} // namespace

TEST(Walk, MissingRootAndFileRoot)
{
    FakeHome h;
    ScanContext ctx;
    Recorder r;
    EXPECT_EQ(FS::walk(h / "missing", ctx, r.visitFn(), r.leaveFn()), 0);
    EXPECT_TRUE(r.visits.empty());
    EXPECT_TRUE(r.leaves.empty());

    const auto f = h.file("f.bin", 10000);
    // The Recorder can be reused because the missing root added nothing to it. A file root is
    // visited, yet nothing is left, since only folders are.
    EXPECT_EQ(FS::walk(f, ctx, r.visitFn(), r.leaveFn()), allocated(f));
    ASSERT_EQ(r.visits.size(), 1u);
    EXPECT_FALSE(r.visits[0].second);
    EXPECT_TRUE(r.leaves.empty());
}

TEST(Walk, EmptyDirectoryLeavesRootOnly)
{
    FakeHome h;
    const auto d = h.dir("empty");
    ScanContext ctx;
    Recorder r;
    EXPECT_EQ(FS::walk(d, ctx, r.visitFn(), r.leaveFn()), allocated(d));
    EXPECT_TRUE(r.visits.empty());
    ASSERT_EQ(r.leaves.size(), 1u);
    EXPECT_EQ(r.leaves[0], std::make_pair(d.native(), allocated(d)));
}

TEST(Walk, DirectoryBeforeFilesAndSizesAddUp)
{
    FakeHome h;
    const auto root = h.dir("root");
    const auto a = h.file("root/d/a", 5000);
    const auto b = h.file("root/d/b", 9000);
    ScanContext ctx;
    Recorder r;
    const auto total = FS::walk(root, ctx, r.visitFn(), r.leaveFn());
    ASSERT_EQ(r.visits.size(), 3u);
    EXPECT_EQ(r.visits[0], std::make_pair((root / "d").native(), true));
    // The order of the two files within their folder is not fixed, so they are compared as a set.
    std::set<std::string> files{r.visits[1].first, r.visits[2].first};
    EXPECT_EQ(files, (std::set<std::string>{a.native(), b.native()}));
    ASSERT_EQ(r.leaves.size(), 2u);
    EXPECT_EQ(r.leaves[0].second, allocated(root / "d") + allocated(a) + allocated(b));
    EXPECT_EQ(r.leaves[1], std::make_pair(root.native(), total));
    EXPECT_EQ(total, allocatedTree(root));
}

TEST(Walk, SkipCountsDirectoryOwnEntryOnly)
{
    FakeHome h;
    const auto root = h.dir("root");
    h.file("root/d/a", 5000);
    ScanContext ctx;
    Recorder r;
    r.skip = {"d"};
    const auto total = FS::walk(root, ctx, r.visitFn(), r.leaveFn());
    EXPECT_EQ(r.visits.size(), 1u);
    // A skipped folder is still left, with its own entry's size; the 5000 bytes of "a" appear
    // nowhere.
    EXPECT_EQ(r.leaves[0], std::make_pair((root / "d").native(), allocated(root / "d")));
    EXPECT_EQ(total, allocated(root) + allocated(root / "d"));
}

TEST(Walk, SymlinksHardLinksOddNamesAndUnreadable)
{
    FakeHome h;
    const auto root = h.dir("root");
    const auto big = h.file("big", 1 << 20);
    h.symlink("root/link", big);
    const auto f = h.file("root/x", 4096);
    h.hardlink("root/x2", f);
    // The byte 0xFF cannot occur in UTF-8, so this name comes back intact only if the walk passes
    // its bytes through unconverted.
    const std::string odd = (root / "t\xC3\xAAp").native() + char(0xFF);
    h.file(odd, 100);
    ScanContext ctx;
    Recorder r;
    const auto total = FS::walk(root, ctx, r.visitFn(), r.leaveFn());
    // The link counts as itself and is never visited; hard links count once per name.
    EXPECT_EQ(total, allocated(root) + allocated(root / "link") + 2 * allocated(f) + allocated(odd));
    std::set<std::string> visited;
    for (auto& v : r.visits) visited.insert(v.first);
    EXPECT_FALSE(visited.count((root / "link").native()));
    EXPECT_TRUE(visited.count(odd));

    if (::geteuid() != 0) {   // root reads everything
        const auto locked = h.dir("root/locked");
        h.file("root/locked/inner", 8192);
        ::chmod(locked.c_str(), 0);
        Recorder r2;
        FS::walk(root, ctx, r2.visitFn(), r2.leaveFn());
        bool left = false;
        // The folder cannot be listed, but it must still be left with its own size, without the
        // 8192 bytes inside.
        for (auto& l : r2.leaves)
            if (l.first == locked.native()) { left = true; EXPECT_EQ(l.second, allocated(locked)); }
        EXPECT_TRUE(left);
    }
}

TEST(Walk, CancelledStopsAt256thEntry)
{
    FakeHome h;
    const auto small = h.dir("small");
    for (int i = 0; i < 10; ++i) h.file("small/f" + std::to_string(i), 10);
    const auto large = h.dir("large");
    for (int i = 0; i < 600; ++i) h.file("large/f" + std::to_string(i), 10);
    ScanContext ctx;
    ctx.cancel();
    // Although cancelled before it starts, this walk finishes: the root and ten files make 11
    // reports, short of the 256th, at which the cancel takes effect.
    EXPECT_EQ(FS::walk(small, ctx), allocatedTree(small));
    int visits = 0;
    const auto partial = FS::walk(large, ctx, [&](const FS::Entry&) { ++visits; return FS::Visit::descend; });
    EXPECT_EQ(visits, 254);   // root report + 254 files, the 256th report stops it
    EXPECT_LT(partial, allocatedTree(large));
}

TEST(Walk, AccessedIsNeverBeforeModified)
{
    FakeHome h;
    const auto f = h.file("root/f", 10);
    const QDateTime m = QDateTime::fromSecsSinceEpoch(2'000'000'000, Qt::UTC);
    h.setTimes(f, m, m.addDays(-30));
    ScanContext ctx;
    FS::Entry seen;
    FS::walk(h / "root", ctx, [&](const FS::Entry& e) { if (!e.isDirectory) seen = e; return FS::Visit::descend; });
    EXPECT_EQ(seen.modified, m);
    // The file's access time was set 30 days before m; the walk raises it to the modification
    // time.
    EXPECT_EQ(seen.accessed, m);
}

TEST(ParallelMap, KeepsInputOrder)
{
    EXPECT_TRUE(FS::parallelMap(std::vector<int>{}, [](int x) { return x; }).empty());
    std::vector<int> in{9, 1, 8, 2, 7, 3, 6, 4, 5, 0};
    // The sleeps make items finish out of input order when they run side by side: 9 sleeps
    // longest, yet its 90 must stay at index 0.
    const auto out = FS::parallelMap(in, [](int x) {
        std::this_thread::sleep_for(std::chrono::milliseconds(x));
        return x * 10;
    });
    ASSERT_EQ(out.size(), in.size());
    for (std::size_t i = 0; i < in.size(); ++i)
        EXPECT_EQ(out[i], in[i] * 10);
}

TEST(Env, TestHomeTakesOver)
{
    FakeHome h;
    EXPECT_TRUE(Env::isTestMode());
    EXPECT_EQ(Env::home(), h.root());
    EXPECT_TRUE(Env::hasFullDiskAccess());
    EXPECT_FALSE(Env::testHomeIsUnsafe());
}

TEST(Env, UnsafeTestHomes)
{
    // Dots and doubled slashes count by where they lead: "/tmp/x/.." and "//tmp//" both mean
    // "/tmp", a folder directly below the root. Such a home is reported as unsafe but still counts
    // as test mode.
    for (const char* v : {"", "relative/dir", "/", "//", "/tmp/..", "/./", "/tmp", "/home/", "/tmp/x/..",
                          "//tmp//"}) {
        qputenv("KELVRA_HOME", v);
        Env::reloadForTesting();
        EXPECT_TRUE(Env::isTestMode()) << v;
        EXPECT_TRUE(Env::testHomeIsUnsafe()) << v;
    }
    qputenv("KELVRA_HOME", "/tmp/x");
    Env::reloadForTesting();
    EXPECT_FALSE(Env::testHomeIsUnsafe());
    // Without the variable test mode is off; unsetting it also keeps "/tmp/x" from reaching later
    // tests in this process.
    qunsetenv("KELVRA_HOME");
    Env::reloadForTesting();
    EXPECT_FALSE(Env::isTestMode());
}
