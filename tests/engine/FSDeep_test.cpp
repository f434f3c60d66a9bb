#include "engine/FS.h"
#include "engine/HomeRoots.h"
#include "engine/ParallelWalk.h"
#include "engine/scanners/Scanners.h"
#include "support/ChildProgram.h"
#include "support/FakeHome.h"
#include "support/FolderChain.h"

#include <QString>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

using namespace kelvra;
using kelvra::test::allocated;
using kelvra::test::allocatedTree;
using kelvra::test::FakeHome;
using kelvra::test::FolderChain;

// A tree far deeper than the descriptors a process may hold is still walked whole.
TEST(Walk, DeepTreeWithFewDescriptors)
{
    FakeHome h;
    std::filesystem::path deep = "deep";
    for (int i = 0; i < 400; ++i)
        deep /= "d";
    h.file(deep / "bottom.bin", 5000);
    const std::int64_t expected = allocatedTree(h / "deep");

    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit low = old;
    low.rlim_cur = 200;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    ScanContext ctx;
    std::int64_t leaves = 0;
    const std::int64_t total = FS::walk(h / "deep", ctx, {}, [&](const auto&, std::int64_t) { ++leaves; });
    ::setrlimit(RLIMIT_NOFILE, &old);

    EXPECT_EQ(total, expected);
    EXPECT_EQ(leaves, 401);
}

namespace {

// A chain of `levels` folders "d" below `top`, built with *at calls (its paths run far past
// PATH_MAX), with `file` (a path outside) copied into the deepest one as "deep.bin" and its
// times set to `when`. Returns the chain's allocated size as du counts it.
std::int64_t buildChain(const std::filesystem::path& top, int levels, const std::filesystem::path& file,
                        const timespec& when)
{
    std::int64_t total = 0;
    int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY);
    struct stat st;
    for (int i = 0; i < levels && fd >= 0; ++i) {
        ::mkdirat(fd, "d", 0755);
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
        if (fd >= 0 && ::fstat(fd, &st) == 0)
            total += std::int64_t(st.st_blocks) * 512;
    }
    if (fd < 0)
        return -1;
    const int in = ::open(file.c_str(), O_RDONLY);
    const int out = ::openat(fd, "deep.bin", O_WRONLY | O_CREAT | O_EXCL, 0644);
    char buf[65536];
    for (ssize_t n; (n = ::read(in, buf, sizeof buf)) > 0;)
        if (::write(out, buf, std::size_t(n)) != n)
            break;
    const timespec times[2] = {when, when};
    ::futimens(out, times);
    ::fsync(out);
    ::fstat(out, &st);
    total += std::int64_t(st.st_blocks) * 512;
    ::close(in);
    ::close(out);
    ::close(fd);
    return total;
}

// Takes the chain apart from the top (moving each grandchild up), so no path is ever long
// and the temporary folder can go.
void removeChain(const std::filesystem::path& top)
{
    const int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY);
    while (::renameat(fd, "d/d", fd, "next") == 0) {
        ::unlinkat(fd, "d/deep.bin", 0);
        ::unlinkat(fd, "d", AT_REMOVEDIR);
        ::renameat(fd, "next", fd, "d");
    }
    ::unlinkat(fd, "d/deep.bin", 0);
    ::unlinkat(fd, "d", AT_REMOVEDIR);
    ::close(fd);
}

std::int64_t duTotal(const std::filesystem::path& p)
{
    const auto out = kelvra::test::runProgram("du", {"-s", "-l", "-x", "-B1", p.native()});
    if (!out)
        return -1;
    return QString::fromStdString(*out).section(QLatin1Char('\t'), 0, 0).toLongLong();
}

} // namespace

// Past PATH_MAX every walk still measures the whole tree, and the scanners find the file at
// the bottom.
TEST(Walk, TreeFarPastPathMaxIsWalkedWhole)
{
    FakeHome h;
    const auto top = h.dir("Documents/deep");
    const auto copy = h.file("Documents/copy.bin", 12'000'000);
    const timespec twoYearsAgo{::time(nullptr) - 2 * 365 * 86400, 0};
    const int levels = 3000;
    const std::int64_t chain = buildChain(top, levels, copy, twoYearsAgo);
    ASSERT_GT(chain, 0);
    const std::int64_t expected = chain + kelvra::test::allocated(top);

    ScanContext ctx;
    std::int64_t leaves = 0;
    EXPECT_EQ(FS::walk(top, ctx, {}, [&](const auto&, std::int64_t) { ++leaves; }), expected);
    EXPECT_EQ(leaves, levels + 1);
    EXPECT_EQ(FS::parallelWalk({top}, ctx), std::vector<std::int64_t>{expected});
    EXPECT_EQ(duTotal(top), expected);

    std::filesystem::path deepest = top;
    for (int i = 0; i < levels; ++i)
        deepest /= "d";
    deepest /= "deep.bin";
    const ScanOutcome large = Scanners::large(ctx);
    ASSERT_EQ(large.categories.size(), 1u);
    ASSERT_EQ(large.categories[0].items.size(), 1u);
    EXPECT_EQ(large.categories[0].items[0].paths, std::vector{deepest});
    const ScanOutcome dups = Scanners::duplicates(ctx);
    ASSERT_EQ(dups.categories.size(), 1u);
    ASSERT_EQ(dups.categories[0].items.size(), 2u);
    EXPECT_EQ(dups.categories[0].items[0].paths, std::vector{deepest});   // the older copy
    EXPECT_EQ(dups.categories[0].items[1].paths, std::vector{copy});
    removeChain(top);
}

namespace {

const ScanItem* itemNamed(const ScanOutcome& o, const QString& name)
{
    for (const auto& c : o.categories)
        for (const auto& i : c.items)
            if (i.name == name)
                return &i;
    return nullptr;
}

struct FreedesktopHome {
    FreedesktopHome() { HomeRoots::setStyleForTesting(Platform::HomeStyle::freedesktop); }
    ~FreedesktopHome() { HomeRoots::setStyleForTesting(std::nullopt); }
};

} // namespace

// A chain far deeper than a thread's stack could follow by recursion: measuring, the junk
// scan and the Trash scan count all of it.
TEST(Walk, ChainFarDeeperThanAStackCanRecurse)
{
    FakeHome h;
    const FreedesktopHome style;
    const int levels = 40'000;
    const std::int64_t bottom = 1'100'000;
    FolderChain chain(h.dir("Documents/chain"), levels, bottom);
    h.file("Documents/twin.bin", std::string(std::size_t(bottom), 'x'));   // the bottom file's contents

    ScanContext ctx;
    std::int64_t leaves = 0;
    EXPECT_EQ(FS::walk(chain.top(), ctx, {}, [&](const auto&, std::int64_t) { ++leaves; }), chain.allocated());
    EXPECT_EQ(leaves, levels);
    EXPECT_EQ(FS::walk(h / "Documents/chain", ctx), allocated(h / "Documents/chain") + chain.allocated());
    EXPECT_EQ(FS::parallelWalk({chain.top()}, ctx), std::vector<std::int64_t>{chain.allocated()});
    std::string deepest = chain.top().native();
    for (int i = 1; i < levels; ++i)
        deepest += "/d";
    deepest += "/f";
    const ScanOutcome dups = Scanners::duplicates(ctx);
    ASSERT_EQ(dups.categories.size(), 1u);
    ASSERT_EQ(dups.categories[0].items.size(), 2u);
    EXPECT_TRUE(std::any_of(dups.categories[0].items.begin(), dups.categories[0].items.end(),
                            [&](const ScanItem& i) { return i.paths.front().native() == deepest; }));

    chain.moveTo(h.dir(".cache/app"));
    ScanContext junkContext;
    const ScanOutcome junk = Scanners::junk(junkContext);
    const ScanItem* app = itemNamed(junk, "app");
    ASSERT_TRUE(app);
    EXPECT_EQ(app->size, allocated(h / ".cache/app") + chain.allocated());

    chain.moveTo(h.dir(".local/share/Trash/files"));
    ScanContext trashContext;
    const ScanOutcome trash = Scanners::trash(trashContext);
    const ScanItem* inTrash = itemNamed(trash, "d");
    ASSERT_TRUE(inTrash);
    EXPECT_EQ(inTrash->size, chain.allocated());
}
