// The walks, the removal of a folder's contents, the content digest and the command runner
// give back every descriptor they open, on their ways out of trouble too: a folder moved or
// swapped while they are below it, a cancelled walk, a file deeper than a path can say, a
// program that cannot start or overruns.

#include "engine/FS.h"
#include "engine/ParallelWalk.h"
#include "engine/ScanContext.h"
#include "engine/Shell.h"
#include "engine/Workers.h"
#include "engine/scanners/ContentDigest.h"
#include "platform/Fd.h"
#include "platform/FolderContents.h"
#include "support/FakeHome.h"
#include "support/FolderChain.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <filesystem>
#include <functional>
#include <latch>
#include <string>

using namespace kelvra;
using kelvra::test::FakeHome;
using kelvra::test::FolderChain;

namespace {

int openDescriptors()
{
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

constexpr int forkLevel = 70;   // below the levels whose folders stay open throughout

std::filesystem::path nested(const std::filesystem::path& top, int levels)
{
    std::filesystem::path p = top;
    for (int i = 0; i < levels; ++i)
        p /= "d";
    return p;
}

// top/d/.../d, forkLevel deep, forking into x and y (files in each, a further chain below x
// ending in `files` more files).
std::filesystem::path forkedChain(FakeHome& h, int files = 0)
{
    const auto top = h.dir("fork");
    const auto fork = nested(top, forkLevel);
    h.file(fork / "x" / "d" / "d" / "f", 3000);
    h.file(fork / "y" / "f", 3000);
    for (int i = 0; i < files; ++i)
        h.file(fork / "x" / "d" / "d" / std::to_string(i));
    return top;
}

// What happens to the tree, or the walk, on the way.
enum class Change { none, moved, swapped, cancelled };

// Enough entries below the point of cancelling for a walk to look at its cancellation there.
constexpr int filesPastCancel = 300;

// Once x or y is met, moves the forking folder away (and with `swapped` puts an empty one of
// the same name in its place), so the walk cannot reopen it when it comes back up.
std::function<void(const std::filesystem::path&)> changer(const std::filesystem::path& top, Change change)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    return [=](const std::filesystem::path& path) {
        const auto name = path.filename();
        const bool moves = change == Change::moved || change == Change::swapped;
        if (!moves || (name != "x" && name != "y") || done->exchange(true))
            return;
        const auto fork = nested(top, forkLevel);
        ASSERT_EQ(::rename(fork.c_str(), (fork.parent_path() / "moved").c_str()), 0);
        if (change == Change::swapped) {
            ASSERT_EQ(::mkdir(fork.c_str(), 0755), 0);
        }
    };
}

// Cancelled at the fork, with `filesPastCancel` entries still ahead.
void oneThreadWalk(FakeHome& h, Change change)
{
    const auto top = forkedChain(h, change == Change::cancelled ? filesPastCancel : 0);
    const auto changed = changer(top, change);
    ScanContext ctx;
    int seen = 0;
    FS::walk(top, ctx, [&](const FS::Entry& e) {
        if (++seen == forkLevel && change == Change::cancelled)
            ctx.cancel();
        if (e.isDirectory)
            changed(e.path);
        return FS::Visit::descend;
    });
    if (change == Change::cancelled) {
        EXPECT_LT(seen, forkLevel + filesPastCancel);   // stopped below the fork
    }
}

void emptyFolder(FakeHome& h, Change change)
{
    const auto top = forkedChain(h);
    const auto changed = changer(top, change);
    const Platform::Fd fd(::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(fd.valid());
    // Swapped at the first removal, deep down below x or y.
    Platform::removeFolderContents(fd.get(), [&](const struct stat&) { changed(top / "x"); });
}

void parallelWalk(FakeHome& h, Change change)
{
    const auto top = forkedChain(h, change == Change::cancelled ? filesPastCancel : 0);
    h.file("fork/side/f", 1000);
    const auto changed = changer(top, change);
    ScanContext ctx;
    std::atomic<int> seen = 0;
    FS::parallelWalk({top}, ctx, [&](const std::filesystem::path& p) {
        if (change == Change::cancelled && ++seen == forkLevel / 2)
            ctx.cancel();
        changed(p);
        return false;
    });
}

struct Case {
    const char* name;
    std::function<void(FakeHome&)> run;
};

const Case cases[] = {
    {"one-thread walk", [](FakeHome& h) { oneThreadWalk(h, Change::none); }},
    {"one-thread walk, folder moved", [](FakeHome& h) { oneThreadWalk(h, Change::moved); }},
    {"one-thread walk, folder swapped", [](FakeHome& h) { oneThreadWalk(h, Change::swapped); }},
    {"one-thread walk, cancelled", [](FakeHome& h) { oneThreadWalk(h, Change::cancelled); }},
    {"parallel walk", [](FakeHome& h) { parallelWalk(h, Change::none); }},
    {"parallel walk, folder moved", [](FakeHome& h) { parallelWalk(h, Change::moved); }},
    {"parallel walk, folder swapped", [](FakeHome& h) { parallelWalk(h, Change::swapped); }},
    {"parallel walk, cancelled", [](FakeHome& h) { parallelWalk(h, Change::cancelled); }},
    {"emptying a folder", [](FakeHome& h) { emptyFolder(h, Change::none); }},
    {"emptying a folder, one level moved", [](FakeHome& h) { emptyFolder(h, Change::moved); }},
    {"emptying a folder, one level swapped", [](FakeHome& h) { emptyFolder(h, Change::swapped); }},
    {"collect", [](FakeHome& h) {
         const auto top = forkedChain(h);
         ScanContext ctx;
         FS::collect({top}, ctx, FS::Selection{});
     }},
    {"digest past PATH_MAX, missing, FIFO, changed since seen", [](FakeHome& h) {
         const std::string longName(200, 'n');
         const FolderChain chain(h.dir("deep"), 25, 5000, longName);
         std::filesystem::path file = chain.top();
         for (int i = 1; i < 25; ++i)
             file /= longName;
         ASSERT_GT(file.native().size(), std::size_t(PATH_MAX));
         ScanContext ctx;
         EXPECT_TRUE(Scanners::digest(file / "f", std::nullopt, ctx));
         EXPECT_FALSE(Scanners::digest(h / "missing", std::nullopt, ctx));
         ASSERT_EQ(::mkfifo((h / "fifo").c_str(), 0644), 0);
         EXPECT_FALSE(Scanners::digest(h / "fifo", std::nullopt, ctx));
         const auto grown = h.file("grown", 4000);
         struct stat st;
         ASSERT_EQ(::stat(grown.c_str(), &st), 0);
         Scanners::ContentHash hash(grown, {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), 3000, 0});
         EXPECT_FALSE(hash.readTo(3000, ctx));
     }},
    {"commands that run, cannot start, overrun", [](FakeHome&) {
         EXPECT_EQ(Shell::runBytes("/bin/sh", {"-c", "echo hi; exit 3"}).status, 3);
         EXPECT_EQ(Shell::runBytes("/nonexistent/kelvra-program", {}).status, -1);
         Shell::Limits brief;
         brief.deadline = std::chrono::milliseconds(50);
         EXPECT_EQ(Shell::runBytes("/bin/sleep", {"5"}, brief).stoppedBy, Shell::Stop::deadline);
         Shell::Limits small;
         small.outputCap = 10;
         EXPECT_EQ(Shell::runBytes("/bin/sh", {"-c", "yes"}, small).stoppedBy, Shell::Stop::outputCap);
     }},
};

} // namespace

TEST(Descriptors, EveryWayOutGivesThemBack)
{
    // Each pool thread holds descriptors of its own: all of them are started now and kept, so
    // a walk that draws more helpers than the one before adds none.
    QThreadPool& pool = FS::workerPool();
    pool.setExpiryTimeout(-1);
    std::latch started(pool.maxThreadCount());
    for (int i = 0; i < pool.maxThreadCount(); ++i)
        pool.start([&started] { started.arrive_and_wait(); });
    started.wait();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            FakeHome warm;   // first calls may set up what stays for the process
            c.run(warm);
        }
        const int before = openDescriptors();
        {
            FakeHome h;
            c.run(h);
        }
        EXPECT_EQ(openDescriptors(), before);
    }
}
