/*
 * Holds the parallel walks to the sequential FS::walk, which serves as the reference for totals,
 * left folders and collected entries. buildTree() lays out one varied tree, a Collector gathers
 * leaves from whichever thread reports them, and sequentialEntries() replays a Selection through a
 * plain visit callback. Leaves may arrive in any order and are sorted before comparing, whereas
 * FS::collect must match entry for entry. Other tests cover cancelling, paths beyond PATH_MAX and
 * the number of threads two simultaneous walks use.
 */
#include "engine/ParallelWalk.h"

#include "support/FakeHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <mutex>
#include <set>
#include <thread>

using namespace kelvra;
using kelvra::test::allocated;
using kelvra::test::FakeHome;

namespace {

using Leaves = std::vector<std::pair<std::string, std::int64_t>>;

// The leave callback may run on several threads at once, so the lock guards the list. sorted()
// takes no lock and reorders the list in place: call it only after the walk has returned.
struct Collector {
    std::mutex m;
    Leaves leaves;
    FS::LeaveFn fn()
    {
        return [this](const auto& path, std::int64_t size) {
            std::lock_guard g(m);
            leaves.emplace_back(path().native(), size);
        };
    }
    Leaves sorted()
    {
        std::sort(leaves.begin(), leaves.end());
        return leaves;
    }
};

// Nested folders with files of many sizes, a symlink, a hard link, a sparse file, a
// Unicode name and a name that is not UTF-8.
void buildTree(FakeHome& h)
{
    // Makes 120 files, from 2000 bytes (all indexes 0) to 48291 (1000 * 6 * 6 + 3 * 4097); the
    // step of 4097 moves sizes across block boundaries.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 5; ++j)
            for (int k = 0; k < 4; ++k)
                h.file("t/d" + std::to_string(i) + "/e" + std::to_string(j) + "/f" + std::to_string(k),
                       std::int64_t(1000 * (i + 1) * (j + 2) + k * 4097));
    h.dir("t/d0/empty");
    h.file("t/Tiếng Việt/x", 7000);
    h.file(std::string("t/bad\xff") + "name/y", 3000);
    h.symlink("t/link", h / "t/d1");
    h.hardlink("t/d2/hard", h / "t/d1/e1/f1");
    h.sparse("t/d3/sparse", 10'000'000);
    h.file("lone", 5000);
}

} // namespace

TEST(ParallelWalk, SameSizesAndLeavesAsTheSequentialWalk)
{
    FakeHome h;
    buildTree(h);
    // The third-level case matters here: "t/d1" lies inside "t", so its folders are counted and
    // left twice, once for each root.
    const std::vector<std::filesystem::path> roots{h / "t", h / "t/d1", h / "lone", h / "missing"};
    for (unsigned threads : {1u, 3u, 8u}) {
        Collector seq, par;
        std::vector<std::int64_t> expected;
        for (const auto& r : roots) {
            ScanContext ctx;
            expected.push_back(FS::walk(r, ctx, {}, seq.fn()));
        }
        ScanContext ctx;
        EXPECT_EQ(FS::parallelWalk(roots, ctx, {}, par.fn(), threads), expected) << threads;
        EXPECT_EQ(par.sorted(), seq.sorted()) << threads;
    }
}

TEST(ParallelWalk, SkippedFolderCountsWithItsOwnEntry)
{
    FakeHome h;
    buildTree(h);
    const auto skipped = h / "t/d4";
    Collector seq, par;
    ScanContext c1, c2;
    const auto expected = FS::walk(h / "t", c1,
        [&](const FS::Entry& e) { return e.path == skipped ? FS::Visit::skip : FS::Visit::descend; },
        seq.fn());
    const auto got = FS::parallelWalk({h / "t"}, c2,
        [&](const std::filesystem::path& p) { return p == skipped; }, par.fn(), 4);
    EXPECT_EQ(got, std::vector<std::int64_t>{expected});
    const auto leaves = par.sorted();
    EXPECT_EQ(leaves, seq.sorted());
    EXPECT_NE(std::find(leaves.begin(), leaves.end(), std::make_pair(skipped.native(), allocated(skipped))),
              leaves.end());
}

TEST(ParallelWalk, CancelledWalkReportsOnlyFinishedFolders)
{
    FakeHome h;
    for (int i = 0; i < 600; ++i)
        h.file("big/f" + std::to_string(i), 100);
    h.file("small/a", 100);
    ScanContext ctx;
    ctx.cancel();
    Collector c;
    // One worker: it handles the small tree (under 256 entries) to its end, then stops
    // inside the big folder.
    const auto totals = FS::parallelWalk({h / "big", h / "small"}, ctx, {}, c.fn(), 1);
    // At one 4096-byte block per file the whole folder would hold at least 2,457,600 bytes; a walk
    // that stops early stays below that.
    EXPECT_LT(totals[0], 600 * 4096);
    // A folder stopped halfway has only a partial size, so it must not be reported as left.
    for (const auto& [path, size] : c.leaves)
        EXPECT_NE(path, (h / "big").native());
}

TEST(ParallelWalk, FoldersDeeperThanAPathCanSay)
{
    // 60 levels of 100-character names: the deepest paths are far longer than PATH_MAX.
    FakeHome h;
    const auto root = h.dir("deep");
    const std::string name(100, 'd');
    std::int64_t expected = allocated(root);
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    // Each folder is made and opened relative to its parent's descriptor, because the full path
    // grows by 101 characters a level, to over 6000, and calls taking it whole would fail.
    for (int i = 0; i < 60; ++i) {
        ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
        struct stat st;
        ASSERT_EQ(::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW), 0);
        expected += std::int64_t(st.st_blocks) * 512;
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        ASSERT_GE(next, 0);
        fd = next;
    }
    const int file = ::openat(fd, "f", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(file, 0);
    const std::string data(10000, 'x');
    ASSERT_EQ(::write(file, data.data(), data.size()), ssize_t(data.size()));
    ::fsync(file);
    // The flush above settles st_blocks, which a file system with delayed allocation may report
    // too low for data just written.
    struct stat st;
    ::fstat(file, &st);
    expected += std::int64_t(st.st_blocks) * 512;
    ::close(file);
    ::close(fd);

    Collector c;
    ScanContext ctx;
    EXPECT_EQ(FS::parallelWalk({root}, ctx, {}, c.fn(), 4), std::vector<std::int64_t>{expected});
    EXPECT_EQ(c.leaves.size(), 61u);
    // Remove it the same way: the fake home's own clean-up cannot reach that deep.
    std::string rm = "rm -rf '" + root.native() + "'";
    EXPECT_EQ(std::system(rm.c_str()), 0);
}

namespace {

// What FS::walk's visit meets with the same choices, in its order.
std::vector<FS::Entry> sequentialEntries(const std::filesystem::path& root, const FS::Selection& s)
{
    std::vector<FS::Entry> out;
    ScanContext ctx;
    FS::walk(root, ctx, [&](const FS::Entry& e) {
        const std::string name = e.path.filename().native();
        if (!e.isDirectory) {
            if (!s.file || s.file({name, e.size, e.length, e.isDataless}))
                out.push_back(e);
            return FS::Visit::descend;
        }
        // Without a directory choice every folder is descended into. Folders descended into or
        // skipped are not listed themselves; only files and whole folders are.
        const FS::Pick pick = s.directory ? s.directory(name) : FS::Pick::descend;
        if (pick == FS::Pick::whole) {
            // The entry's own size covers just the folder, so a second walk measures its full
            // tree. Returning skip below then keeps the contents from being listed as well.
            ScanContext own;
            FS::Entry whole = e;
            whole.size = FS::walk(e.path, own);
            out.push_back(whole);
        }
        return pick == FS::Pick::descend ? FS::Visit::descend : FS::Visit::skip;
    });
    return out;
}

} // namespace

// The ordered parallel walk hands back exactly the entries of the sequential walk, in its
// order, with skipped folders, folders kept whole and filtered files.
TEST(ParallelWalk, CollectsTheSequentialWalksEntriesInItsOrder)
{
    FakeHome h;
    buildTree(h);
    FS::Selection selection;
    selection.directory = [](std::string_view name) {
        return name == "d4" ? FS::Pick::skip : name == "e3" ? FS::Pick::whole : FS::Pick::descend;
    };
    // This is three blocks of 4096. With such blocks the 5000-byte "lone" takes two, 8192, and
    // drops out.
    selection.file = [](const FS::Candidate& c) { return c.size >= 12288; };
    const std::vector<std::filesystem::path> roots{h / "t", h / "lone", h / "missing", h / "t/d1"};
    // A first listing sets the new folders' access times; from then on they stay.
    sequentialEntries(h / "t", {});
    std::vector<std::vector<FS::Entry>> expected;
    for (const auto& r : roots)
        expected.push_back(sequentialEntries(r, selection));
    ASSERT_GT(expected[0].size(), 20u);
    ASSERT_EQ(expected[1].size(), 0u);   // 5000 bytes: filtered out
    for (unsigned threads : {1u, 3u, 8u}) {
        ScanContext ctx;
        EXPECT_EQ(FS::collect(roots, ctx, selection, threads), expected) << threads;
    }
    // Everything, unfiltered.
    ScanContext ctx;
    EXPECT_EQ(FS::collect({h / "t"}, ctx, {}, 4), std::vector<std::vector<FS::Entry>>{sequentialEntries(h / "t", {})});
}

TEST(ParallelWalk, PlainMeasureOfABranchingFolderEqualsTheSequentialWalk)
{
    FakeHome h;
    buildTree(h);
    ScanContext a, b;
    const std::int64_t sequential = FS::walk(h / "t", a, {}, [](const auto&, std::int64_t) {});
    // This call has no callbacks at all, the one above a leave callback that does nothing: asking
    // for reports must not change the total.
    EXPECT_EQ(FS::walk(h / "t", b), sequential);
    EXPECT_EQ(sequential, kelvra::test::allocatedTree(h / "t"));
}

TEST(ParallelWalk, ConcurrentWalksShareOneBudgetOfThreads)
{
    FakeHome h;
    for (const char* tree : {"a/d", "b/d"})
        for (int i = 0; i < 64; ++i)
            for (int j = 0; j < 8; ++j)
                h.dir(tree + std::to_string(i) + "/e" + std::to_string(j));
    // Each walk asks for more threads than there are processors; together they may still
    // only use the callers and the shared pool's threads.
    const unsigned asked = 2 * FS::workerCount() + 1;
    std::mutex m;
    std::set<std::thread::id> seen;
    // Skips nothing; it is a probe that notes which threads do the walking. Both walks share it,
    // hence the lock.
    const FS::SkipFn note = [&](const std::filesystem::path&) {
        const std::lock_guard g(m);
        seen.insert(std::this_thread::get_id());
        return false;
    };
    std::int64_t totals[2] = {};
    std::thread::id callers[2];
    {
        // Each thread writes only its own slots, and both are joined at the closing brace, so the
        // reads below need no lock.
        std::jthread first([&] {
            callers[0] = std::this_thread::get_id();
            ScanContext ctx;
            totals[0] = FS::parallelWalk({h / "a"}, ctx, note, {}, asked).front();
        });
        std::jthread second([&] {
            callers[1] = std::this_thread::get_id();
            ScanContext ctx;
            totals[1] = FS::parallelWalk({h / "b"}, ctx, note, {}, asked).front();
        });
    }
    ScanContext ctx;
    EXPECT_EQ(totals[0], FS::walk(h / "a", ctx, [](const FS::Entry&) { return FS::Visit::descend; }));
    // Both trees have the same folder names and shape, so one sequential walk serves as the
    // reference for both.
    EXPECT_EQ(totals[1], totals[0]);
    // The callers walk too but are not pool threads. With a workerCount() of 8 each walk asks for
    // 17 threads, yet once the callers are removed at most 8 may remain.
    seen.erase(callers[0]);
    seen.erase(callers[1]);
    EXPECT_LE(seen.size(), FS::workerCount());
}
