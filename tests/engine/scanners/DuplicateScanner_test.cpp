/*
 * Checks the search for files with equal contents, and the digest it relies on, against real files
 * in a temporary home. The scenarios follow the stages of a scan: which folders are walked, which
 * files are large enough, a first comparison of the leading 64 KiB, then one of the whole
 * contents. Each group of equal files becomes a category with the oldest copy first, and the
 * context counts the bytes that could be freed while one copy stays. Allocated sizes are measured,
 * not assumed, since they vary with the file system. Overrides of the home style and the read hook
 * are process-wide and are reset by the test that sets them.
 */
#include "engine/FS.h"
#include "engine/HomeRoots.h"
#include "engine/scanners/ContentDigest.h"
#include "engine/scanners/Scanners.h"
#include "support/FakeHome.h"
#include "support/Outcomes.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <mutex>

using namespace kelvra;
using kelvra::test::allocated;
using kelvra::test::FakeHome;
namespace fs = std::filesystem;

namespace {

// Decimal, not 1,048,576. Files allocated below this size are not considered, so the tests put
// their files clearly on one side of it.
constexpr std::int64_t MB = 1'000'000;

// Creates the folders it needs. An existing target makes copy_file throw, so a test cannot
// overwrite one of its own files by mistake.
fs::path copy(FakeHome& h, const fs::path& from, const fs::path& rel)
{
    const fs::path to = h / rel;
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to);
    return to;
}

// Flips one byte at offset (negative: from the end).
void flip(const fs::path& p, std::int64_t offset)
{
    std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(offset, offset < 0 ? std::ios::end : std::ios::beg);
    // The position is kept because the read moves it on by one, and because a stream needs a seek
    // between reading and writing. With offset -1 in a file of 4,000,000 bytes it is 3,999,999.
    const auto at = f.tellg();
    char c = 0;
    f.read(&c, 1);
    // The complement differs from the old value for every byte, so the contents surely change.
    c = char(~c);
    f.seekp(at);
    f.write(&c, 1);
}

QDateTime daysAgo(int days)
{
    return QDateTime::currentDateTimeUtc().addDays(-days);
}

// Keeps the order of the category, which the tests compare as well.
std::vector<fs::path> paths(const ScanCategory& c)
{
    std::vector<fs::path> out;
    for (const auto& i : c.items)
        out.push_back(i.paths.at(0));
    return out;
}

} // namespace

TEST(Duplicates, PairAcrossFoldersOldestFirst)
{
    FakeHome h;
    const auto a = h.file("Downloads/copy.bin", 2 * MB);
    const auto b = copy(h, a, "Documents/Old/report.bin");
    const QDateTime older = daysAgo(20);
    h.setTimes(a, daysAgo(10));
    // b was created after a but is dated ten days earlier, so it must lead by its time and not by
    // order of creation.
    h.setTimes(b, older);
    // The equal size makes this file a candidate, so only its contents can keep it out of the
    // group.
    h.file("Documents/other.bin", 2 * MB);   // same size, other contents

    ScanContext ctx;
    const ScanOutcome out = Scanners::duplicates(ctx);
    ASSERT_EQ(out.categories.size(), 1u);
    const ScanCategory& c = out.categories[0];
    EXPECT_EQ(paths(c), (std::vector<fs::path>{b, a}));
    // The group takes both its id and its title from the oldest copy.
    EXPECT_EQ(c.id, pathText(b));
    EXPECT_EQ(c.title, "report.bin");
    EXPECT_EQ(c.detail, QString::fromUtf8("2 bản giống hệt nhau. Luôn giữ lại ít nhất một bản."));
    EXPECT_EQ(c.symbol, "doc.on.doc.fill");
    EXPECT_TRUE(c.keepOne);
    EXPECT_EQ(c.items[0].detail, QString::fromUtf8("Bản cũ nhất · ~/Documents/Old"));
    EXPECT_EQ(c.items[1].detail, "~/Downloads");
    EXPECT_EQ(c.items[1].name, "copy.bin");
    for (const auto& i : c.items) {
        EXPECT_FALSE(i.preselected);
        EXPECT_EQ(i.mode, RemovalMode::trash);
        EXPECT_EQ(i.size, allocated(a));
        ASSERT_TRUE(i.date);
    }
    EXPECT_EQ(c.items[0].date->toSecsSinceEpoch(), older.toSecsSinceEpoch());
    // Two copies are listed but one has to stay, so only one counts as space to be freed.
    EXPECT_EQ(ctx.bytes(), allocated(a));
    EXPECT_FALSE(out.needsFullDiskAccess);
}

// Copies whose allocation differs (one has a hole where the other holds zeros) are still
// one group; each copy keeps its own allocated size, and a copy allocated below the minimum
// is never considered.
TEST(Duplicates, EqualContentsOfDifferentAllocationMeet)
{
    FakeHome h;
    const std::string data(MB, 'k');
    const std::string zeros(MB, '\0');
    const auto dense = h.file("Documents/dense.bin", data + zeros + data);
    const auto holed = h.dir("Downloads") / "holed.bin";
    {
        const int fd = ::open(holed.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, data.data(), data.size(), 0), ssize_t(MB));
        // Writing at 2,000,000 skips the million bytes before it. They read as zeros, so the file
        // equals dense.bin byte for byte while taking up less space.
        ASSERT_EQ(::pwrite(fd, data.data(), data.size(), 2 * MB), ssize_t(MB));
        ::close(fd);
    }
    // A file system that fills holes would make both copies alike and leave the test without
    // meaning, so that is ruled out first.
    ASSERT_LT(allocated(holed), allocated(dense)) << "no holes on this file system";
    h.setTimes(holed, daysAgo(5));
    // Both shorter than the minimum once allocated, though 1,200,000 bytes long.
    const auto small = h.dir("Music") / "small.bin";
    {
        const int fd = ::open(small.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        // A single byte at offset 1,199,999 gives a length of 1,200,000 with hardly anything
        // allocated.
        ASSERT_EQ(::pwrite(fd, "x", 1, 1'199'999), 1);
        ::close(fd);
    }
    const auto small2 = copy(h, small, "Music/small2.bin");

    ScanContext ctx;
    const ScanOutcome out = Scanners::duplicates(ctx);
    ASSERT_EQ(out.categories.size(), 1u);
    const ScanCategory& c = out.categories[0];
    EXPECT_EQ(paths(c), (std::vector<fs::path>{holed, dense}));
    EXPECT_EQ(c.items[0].size, allocated(holed));
    EXPECT_EQ(c.items[1].size, allocated(dense));
    // The two sizes differ, and what counts as space to be freed is the smaller one, that of
    // holed.bin.
    EXPECT_EQ(ctx.bytes(), allocated(holed));
}

// Every pair here has a size of its own, so files can only meet their intended partner. Each pair
// fails for a different reason, and no group may remain.
TEST(Duplicates, ContentMustMatchWholly)
{
    FakeHome h;
    const auto head = h.file("Documents/head.bin", 3 * MB);
    flip(copy(h, head, "Music/head.bin"), 100);                // differs in the first 64 KiB
    const auto tail = h.file("Documents/tail.bin", 4 * MB);
    flip(copy(h, tail, "Music/tail.bin"), -1);                 // equal first 64 KiB, last byte differs
    const auto mid = h.file("Documents/mid.bin", 5 * MB);
    flip(copy(h, mid, "Music/mid.bin"), 65'536);               // first byte past the first pass
    const auto small = h.file("Documents/small.bin", 900'000);
    ASSERT_LT(allocated(small), MB);
    copy(h, small, "Music/small.bin");
    const auto linked = h.file("Documents/linked.bin", 2 * MB);
    // Two names of one inode share the same data, so removing one would free nothing, and they are
    // not duplicates.
    h.hardlink("Pictures/linked.bin", linked);

    ScanContext ctx;
    EXPECT_TRUE(Scanners::duplicates(ctx).categories.empty());
    EXPECT_EQ(ctx.bytes(), 0);
}

TEST(Duplicates, ExcludedPlacesAndHiddenFiles)
{
    FakeHome h;
    const auto src = h.file("src.bin", 2 * MB);   // directly in the home: never searched
    // All copies share the contents of src.bin, so any folder searched by mistake would add
    // members to the single group expected below.
    for (const char* rel : {"Documents/Tool.app/a.bin", "Documents/Tool.app/b.bin",
                            "Pictures/P.photoslibrary/a.bin", "Pictures/P.photoslibrary/b.bin",
                            "Documents/web/node_modules/a.bin", "Documents/web/node_modules/b.bin",
                            "Documents/.cache/a.bin", "Documents/.cache/b.bin", "Library/a.bin"})
        copy(h, src, rel);
    const auto hidden = copy(h, src, "Movies/.hidden.bin");
    const auto visible = copy(h, src, "Movies/Clips/visible.bin");
    const QDateTime same = daysAgo(5);
    h.setTimes(hidden, same);
    h.setTimes(visible, same);

    ScanContext ctx;
    const ScanOutcome out = Scanners::duplicates(ctx);
    ASSERT_EQ(out.categories.size(), 1u);
    // Equal times: the smaller path (".hidden.bin" sorts before "Clips/") is the oldest.
    EXPECT_EQ(paths(out.categories[0]), (std::vector<fs::path>{hidden, visible}));
}

TEST(Duplicates, GroupsOrderedBySumAndCopiesStayOrdered)
{
    FakeHome h;
    // Three copies of 1,200,000 bytes make 3,600,000 and two of 1,440,000 make 2,880,000. The
    // group of three must lead by its sum although its files are smaller.
    const auto three = h.file("Desktop/three.bin", 1'200'000);
    copy(h, three, "Desktop/three-2.bin");
    copy(h, three, "Desktop/three-3.bin");
    const auto two = h.file("Desktop/two.bin", 1'440'000);
    copy(h, two, "Desktop/two-2.bin");

    ScanContext ctx;
    const ScanOutcome out = Scanners::duplicates(ctx);
    ASSERT_EQ(out.categories.size(), 2u);
    EXPECT_EQ(out.categories[0].items.size(), 3u);
    EXPECT_EQ(out.categories[1].items.size(), 2u);
    EXPECT_TRUE(out.categories[0].detail.startsWith("3 "));
    // One copy of each group stays: two of the small files and one of the larger are counted,
    // about 2,400,000 + 1,440,000 bytes before rounding to blocks.
    EXPECT_EQ(ctx.bytes(), 2 * allocated(three) + allocated(two));
}

TEST(Duplicates, ReadingLeavesAccessTimesAlone)
{
    FakeHome h;
    const auto a = h.file("Documents/a.bin", 2 * MB);
    const auto b = copy(h, a, "Downloads/b.bin");
    // On a relatime mount, the usual one on Linux, a read refreshes an access time more than a day
    // old. At 800 days an ordinary read would therefore show up.
    const QDateTime old = daysAgo(800);
    h.setTimes(a, old);
    h.setTimes(b, old);

    ScanContext ctx;
    ASSERT_EQ(Scanners::duplicates(ctx).categories.size(), 1u);
    for (const auto& p : {a, b}) {
        struct stat st;
        ASSERT_EQ(::stat(p.c_str(), &st), 0);
        EXPECT_EQ(st.st_atim.tv_sec, old.toSecsSinceEpoch()) << p;
    }
}

TEST(Duplicates, CancelledScanFindsNothing)
{
    FakeHome h;
    const auto a = h.file("Documents/a.bin", 2 * MB);
    // This pair would be found by a normal scan, so the empty result is due to the cancellation.
    copy(h, a, "Downloads/b.bin");
    ScanContext ctx;
    ctx.cancel();
    EXPECT_TRUE(Scanners::duplicates(ctx).categories.empty());
}

// A file that changed between the walk and its reading is not the one that was grouped: a
// pair that grew (by a hole, as a file that keeps growing does) and a pair of which one copy
// was rewritten in place (same length, new time) drop out, an untouched pair stays. Nothing
// past the length seen is read, so a file that keeps growing cannot hold the scan.
TEST(Duplicates, FilesChangedSinceTheWalkDropOut)
{
    FakeHome h;
    const auto grownA = h.file("Documents/grown-a.bin", 2 * MB);
    const auto grownB = copy(h, grownA, "Downloads/grown-b.bin");
    const auto touchedA = h.file("Documents/touched-a.bin", 3 * MB);
    const auto touchedB = copy(h, touchedA, "Downloads/touched-b.bin");
    const auto keptA = h.file("Documents/kept-a.bin", 4 * MB);
    const auto keptB = copy(h, keptA, "Downloads/kept-b.bin");
    std::once_flag once;
    // The hook is told the file and how far it will be read. A bound above 65,536 marks the second
    // pass, when the walk and the first comparison have already seen the files unchanged.
    Scanners::ContentHash::setBeforeReadForTesting([&](const fs::path&, std::int64_t upTo) {
        if (upTo <= 65'536)
            return;   // between the two passes
        // The hook is called for more than one file, but the changes must happen once. Any other
        // caller arriving meanwhile waits in call_once until they are complete.
        std::call_once(once, [&] {
            for (const auto& p : {grownA, grownB})
                ASSERT_EQ(::truncate(p.c_str(), std::int64_t(1) << 30), 0);
            // The first entry leaves the access time as it is; the second moves the modification
            // time ten seconds ahead, so it differs from the recorded one even with coarse time
            // stamps.
            const timespec later[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 10, 0}};
            // A fatal assertion leaves only this lambda, so the scan goes on and the hook is still
            // removed below.
            ASSERT_EQ(::utimensat(AT_FDCWD, touchedB.c_str(), later, 0), 0);
        });
    });
    ScanContext ctx;
    const ScanOutcome o = Scanners::duplicates(ctx);
    // The hook refers to local variables of this test, so it must be gone before they are.
    Scanners::ContentHash::setBeforeReadForTesting({});
    ASSERT_EQ(o.categories.size(), 1u);
    std::vector<fs::path> paths;
    for (const auto& item : o.categories[0].items)
        paths.push_back(item.paths.front());
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector{keptA, keptB}));
}

TEST(Digest, KnownValuesLimitsAndRefusals)
{
    FakeHome h;
    const auto abc = h.file("abc", std::string("abc"));
    ScanContext ctx;
    const auto d = Scanners::digest(abc, std::nullopt, ctx);
    ASSERT_TRUE(d);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(d->data()), 32).toHex(),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Scanners::digest(abc, 65'536, ctx), d);            // shorter than the limit
    const auto ab = h.file("ab", std::string("ab"));
    // With a limit of 2 only "ab" is read from "abc". The equal digests show that the limit cuts
    // the input and does not otherwise enter the result.
    EXPECT_EQ(Scanners::digest(abc, 2, ctx), Scanners::digest(ab, std::nullopt, ctx));

    // A file that was swapped for a FIFO, a link or another file must not hang or redirect.
    const auto fifo = h / "fifo";
    // Nothing ever writes to this FIFO, so a plain blocking open for reading would wait forever.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(Scanners::digest(fifo, std::nullopt, ctx));
    EXPECT_FALSE(Scanners::digest(h.symlink("link", abc), std::nullopt, ctx));
    EXPECT_FALSE(Scanners::digest(h.symlink("zero", "/dev/zero"), std::nullopt, ctx));
    // Here the device is named directly, so refusing links would not be enough: the kind of file
    // has to be checked too.
    EXPECT_FALSE(Scanners::digest("/dev/zero", std::nullopt, ctx));
    EXPECT_FALSE(Scanners::digest(h / "missing", std::nullopt, ctx));
    struct stat st;
    ASSERT_EQ(::stat(ab.c_str(), &st), 0);
    // Device and inode together name the file that the caller saw earlier. Both have to match:
    // another file is refused, and so is the right inode on a different device.
    EXPECT_TRUE(Scanners::digest(ab, std::nullopt, ctx, st.st_dev, st.st_ino));
    EXPECT_FALSE(Scanners::digest(abc, std::nullopt, ctx, st.st_dev, st.st_ino));
    EXPECT_FALSE(Scanners::digest(ab, std::nullopt, ctx, st.st_dev + 1, st.st_ino));

    ScanContext cancelled;
    cancelled.cancel();
    EXPECT_FALSE(Scanners::digest(abc, std::nullopt, cancelled));
}

TEST(Duplicates, FreedesktopHomeSearchesTheUserDirs)
{
    FakeHome h;
    HomeRoots::setStyleForTesting(Platform::HomeStyle::freedesktop);
    // Only the documents folder is configured. Videos has no entry and is still searched under its
    // usual name.
    h.file(".config/user-dirs.dirs", std::string("XDG_DOCUMENTS_DIR=\"$HOME/Tài liệu\"\n"));
    const auto a = h.file("Videos/a.bin", 2 * MB);
    const auto b = copy(h, a, "Tài liệu/b.bin");
    copy(h, a, "Movies/c.bin");      // not a user dir here
    copy(h, a, "Documents/d.bin");   // replaced by the configured folder
    ScanContext ctx;
    const ScanOutcome out = Scanners::duplicates(ctx);
    // Reset before the first assertion that could end the test early, or later tests would run
    // with this style.
    HomeRoots::setStyleForTesting(std::nullopt);
    ASSERT_EQ(out.categories.size(), 1u);
    auto got = paths(out.categories[0]);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<fs::path>{b, a}));
}

// Files on two file systems can share an inode number and are still two files: equal
// contents there make a pair. Skipped where mounting is not allowed or the numbers differ.
TEST(Duplicates, SameInodeOnTwoFileSystemsIsTwoFiles)
{
    FakeHome h;
    const auto docs = h.dir("Documents");
    const auto music = h.dir("Music");
    // The lambda answers with a number: 0 for the expected result, 1 for a wrong one, 77 when the
    // situation cannot be set up here, which becomes a skip.
    const int result = kelvra::test::inOwnMountNamespace([&] {
        // Two fresh tmpfs mounts usually number their files alike, which gives the shared inode
        // number; the stat calls below confirm it.
        if (::mount("none", docs.c_str(), "tmpfs", 0, nullptr) != 0
            || ::mount("none", music.c_str(), "tmpfs", 0, nullptr) != 0)
            return 77;
        const std::string content(2 * MB, 'k');
        // The temporary stream is destroyed at the end of the statement, so the data is flushed
        // and the file closed before anything looks at it.
        std::ofstream(docs / "a.bin") << content;
        std::ofstream(music / "a.bin") << content;
        struct stat a, b;
        if (::stat((docs / "a.bin").c_str(), &a) != 0 || ::stat((music / "a.bin").c_str(), &b) != 0
            || a.st_ino != b.st_ino)
            return 77;
        ScanContext ctx;
        const auto o = Scanners::duplicates(ctx);
        std::size_t items = 0;
        for (const auto& c : o.categories)
            items += c.items.size();
        // Telling files apart by inode alone would take the two for one file with two names and
        // find no group.
        return o.categories.size() == 1 && items == 2 ? 0 : 1;
    });
    if (result == 77)
        GTEST_SKIP() << "no mount namespace here, or inode numbers differ";
    EXPECT_EQ(result, 0);
}
