/*
 * Checks the scan for large or long unused files, and the helpers that classify names and shorten
 * paths. Files are given real disk blocks without writing data, because the scanner goes by
 * allocated size, and their times are set back to make them look old. The outcomes are then
 * reduced to a map from category to paths relative to the fake home. The helper functions are
 * tested directly, without a home.
 */
#include "engine/scanners/FileKinds.h"
#include "engine/scanners/Scanners.h"
#include "support/FakeHome.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <map>

using namespace kelvra;
using kelvra::test::allocated;
using kelvra::test::allocatedTree;
using kelvra::test::FakeHome;
namespace fs = std::filesystem;

namespace {

// The limits are decimal megabytes: 50,000,000 / 4,096 is 12,207.03, so 12,208 blocks pass and
// 12,207 don't. Likewise 10,000,000 / 4,096 is 2,441.4. Whole blocks keep the allocated size equal
// to the requested one.
constexpr std::int64_t block = 4096;
constexpr std::int64_t just50 = 12'208 * block;    // 50,003,968: the first size at or above 50 MB
constexpr std::int64_t under50 = 12'207 * block;   // 49,999,872
constexpr std::int64_t just10 = 2'442 * block;     // 10,002,432
constexpr std::int64_t under10 = 2'441 * block;    // 9,998,336

// A file with exactly `bytes` allocated (no data written).
fs::path allocate(FakeHome& h, const fs::path& rel, std::int64_t bytes)
{
    const fs::path p = h / rel;
    fs::create_directories(p.parent_path());
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    // Reserves the blocks for real, so the disk needs that much free space. Merely setting the
    // length would leave a sparse file with almost nothing allocated. The call returns its error
    // code directly, hence the comparison with 0.
    EXPECT_EQ(::posix_fallocate(fd, 0, bytes), 0);
    ::close(fd);
    return p;
}

QDateTime daysAgo(int days)
{
    return QDateTime::currentDateTimeUtc().addDays(-days);
}

// category id -> item ids, in outcome order
std::map<QString, QStringList> byKind(const ScanOutcome& out)
{
    // The map sorts by category id and has no entry for a category without items. Tests that care
    // about category order must look at the outcome itself.
    std::map<QString, QStringList> m;
    for (const auto& c : out.categories)
        for (const auto& i : c.items)
            m[c.id] << i.id();
    return m;
}

QString rel(const FakeHome& h, const fs::path& p)
{
    // Works on the text of the path only, so links are not resolved.
    return QString::fromStdString(p.lexically_relative(h.root()).native());
}

QStringList relIds(const FakeHome& h, const QStringList& ids)
{
    QStringList out;
    for (const auto& id : ids)
        out << rel(h, id.toStdString());
    return out;
}

} // namespace

TEST(Large, SizeAndAgeLimits)
{
    FakeHome h;
    allocate(h, "Downloads/big.mp4", just50);
    allocate(h, "Downloads/almost.mkv", under50);
    const auto old = allocate(h, "Downloads/Old/old.zip", just10);
    // Kept in a variable because the reported date is compared with it later; a second call to
    // daysAgo could give another second.
    const QDateTime longAgo = daysAgo(400);
    h.setTimes(old, longAgo);
    const auto smallOld = allocate(h, "Downloads/small-old.zip", under10);
    h.setTimes(smallOld, daysAgo(400));
    const auto recent = allocate(h, "Downloads/recent.zip", just10);
    // One day short of a year. At 10 MB the file needs age to qualify, so it must be left out.
    h.setTimes(recent, daysAgo(364));
    allocate(h, "Movie.MP4", just50);

    ScanContext ctx;
    const ScanOutcome out = Scanners::large(ctx);
    const auto m = byKind(out);
    ASSERT_EQ(m.size(), 2u);
    // Both videos have the same size, so the checks look for each path and assume no order.
    EXPECT_EQ(relIds(h, m.at("video")).size(), 2);
    EXPECT_TRUE(relIds(h, m.at("video")).contains("Movie.MP4"));
    EXPECT_TRUE(relIds(h, m.at("video")).contains("Downloads/big.mp4"));
    EXPECT_EQ(relIds(h, m.at("archive")), QStringList{"Downloads/Old/old.zip"});

    // Category order follows the fixed table; details use "~" for the home.
    ASSERT_EQ(out.categories.size(), 2u);
    EXPECT_EQ(out.categories[0].title, "Video");
    EXPECT_EQ(out.categories[1].title, QString::fromUtf8("Tệp nén"));
    EXPECT_EQ(out.categories[1].detail, QString::fromUtf8("Từ 50 MB, hoặc từ 10 MB và hơn một năm chưa mở."));
    EXPECT_EQ(out.categories[1].symbol, "doc.zipper");
    const ScanItem& oldItem = out.categories[1].items[0];
    EXPECT_EQ(oldItem.name, "old.zip");
    EXPECT_EQ(oldItem.detail, "~/Downloads/Old");
    EXPECT_EQ(oldItem.size, just10);
    EXPECT_FALSE(oldItem.preselected);
    EXPECT_EQ(oldItem.mode, RemovalMode::trash);
    ASSERT_TRUE(oldItem.date);
    EXPECT_EQ(oldItem.date->toSecsSinceEpoch(), longAgo.toSecsSinceEpoch());
    for (const auto& i : out.categories[0].items) {
        if (i.name == "Movie.MP4") {
            EXPECT_EQ(i.detail, "~");
        }
    }
    // Only listed files count as progress: 2 * 50,003,968 + 10,002,432 = 110,010,368 bytes. The
    // three rejected files add nothing.
    EXPECT_EQ(ctx.bytes(), 2 * just50 + just10);
    EXPECT_FALSE(out.needsFullDiskAccess);
}

TEST(Large, TopLevelUsesAccessTimeDeeperTheLaterOfBoth)
{
    FakeHome h;
    // 20 MB lies between the two limits, so age alone decides. The top-level file counts as 500
    // days old by its access time, the deeper one as 10 days old by its later change.
    const auto top = allocate(h, "top.iso", 20'000'000);
    const auto deep = allocate(h, "Documents/deep.iso", 20'000'000);
    for (const auto& p : {top, deep})
        h.setTimes(p, daysAgo(10), daysAgo(500));   // opened long ago, changed lately
    ScanContext ctx;
    const auto m = byKind(Scanners::large(ctx));
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(relIds(h, m.at("image")), QStringList{"top.iso"});
}

TEST(Large, BundlesLibrariesAndSkippedFolders)
{
    FakeHome h;
    // A bundle is listed as one item with the size of its whole tree, and the files inside never
    // appear on their own.
    allocate(h, "Tool.app/Contents/MacOS/tool", just50);
    allocate(h, "Documents/Deep.app/Contents/blob", just50);
    allocate(h, "Documents/Talk.key/Data/movie.mov", just50);
    // Photo libraries are skipped at both levels, neither listed nor entered.
    allocate(h, "Pictures/P.photoslibrary/huge.mov", just50);
    allocate(h, "Top.photoslibrary/huge.mov", just50);
    allocate(h, "node_modules/big.bin", just50);               // top level: walked
    allocate(h, "node_modules/pkg/node_modules/big.bin", just50);
    allocate(h, "Documents/web/node_modules/big.bin", just50);
    allocate(h, "Library/big.bin", just50);
    allocate(h, ".hidden/big.bin", just50);
    // Hidden files are skipped at the top level only; compare .h.bin below.
    allocate(h, ".top.bin", just50);
    allocate(h, "Documents/.cache/big.bin", just50);
    allocate(h, "Documents/.h.bin", just50);                    // hidden file: tested
    // Lies in Library, which is not walked, so it could only be reported through one of the links.
    const auto target = allocate(h, "Library/target.bin", just50);
    h.symlink("link.bin", target);
    h.symlink("Documents/link.bin", target);

    ScanContext ctx;
    const ScanOutcome out = Scanners::large(ctx);
    const auto m = byKind(out);
    // Falls back to an empty list when the category is missing, so the test fails with a readable
    // comparison instead of an exception from at().
    QStringList other = relIds(h, m.count("other") ? m.at("other") : QStringList{});
    other.sort();
    // Sorted by character code, so capitals come before lower case and node_modules is last.
    EXPECT_EQ(other, (QStringList{"Documents/.h.bin", "Documents/Deep.app", "Tool.app", "node_modules/big.bin"}));
    EXPECT_EQ(relIds(h, m.at("document")), QStringList{"Documents/Talk.key"});
    // No video category exists, so the movie inside Talk.key was not reported separately.
    EXPECT_EQ(m.size(), 2u);
    for (const auto& c : out.categories) {
        for (const auto& i : c.items) {
            if (i.name == "Tool.app") {
                EXPECT_EQ(i.size, allocatedTree(h / "Tool.app"));
            }
        }
    }
}

TEST(Large, NothingFound)
{
    FakeHome h;
    h.file("Documents/small.txt", 1000);
    ScanContext ctx;
    const ScanOutcome out = Scanners::large(ctx);
    EXPECT_TRUE(out.categories.empty());
    EXPECT_FALSE(out.needsFullDiskAccess);
    EXPECT_EQ(ctx.bytes(), 0);
}

TEST(FileKinds, KindsByExtension)
{
    // Extensions are given without the dot and in any case. Unknown and empty ones fall back to
    // other.
    const std::pair<const char*, const char*> cases[] = {
        {"MP4", "video"},    {"mts", "video"},     {"raw", "image"},   {"sparsebundle", "image"},
        {"cr2", "photo"},    {"PSD", "photo"},     {"key", "document"}, {"csv", "document"},
        {"zst", "archive"},  {"aiff", "audio"},    {"app", "other"},   {"", "other"},
        {"xyz", "other"},
    };
    for (const auto& [ext, kind] : cases)
        EXPECT_EQ(Scanners::kind(ext), kind) << ext;
    EXPECT_TRUE(Scanners::packages().contains("xcodeproj"));
    // Exact counts: adding or removing an entry in these sets means changing the numbers here as
    // well.
    EXPECT_EQ(Scanners::packages().size(), 17);
    EXPECT_EQ(Scanners::opaque().size(), 5);
}

TEST(FileKinds, ExtensionsAndHomeLocations)
{
    EXPECT_EQ(Scanners::lowerExtension("Movie.MP4"), "mp4");
    EXPECT_EQ(Scanners::lowerExtension("/a.b/archive.tar.GZ"), "gz");
    EXPECT_EQ(Scanners::lowerExtension(".profile"), "");
    EXPECT_EQ(Scanners::lowerExtension("/x.app/noext"), "");
    EXPECT_EQ(Scanners::lowerExtension("trailing."), "");
    // Lower-casing must work beyond ASCII, which a byte-wise conversion would not do.
    EXPECT_EQ(Scanners::lowerExtension("Ảnh.ÉPS"), QString::fromUtf8("éps"));

    // "~" only for the home itself or a folder inside it.
    EXPECT_EQ(Scanners::homeRelative("/home/u", "/home/u"), "~");
    EXPECT_EQ(Scanners::homeRelative("/home/u/Downloads/Old", "/home/u"), "~/Downloads/Old");
    // "/home/u" is a textual prefix of "/home/user2", so the comparison has to go by whole path
    // components.
    EXPECT_EQ(Scanners::homeRelative("/home/user2/Downloads", "/home/u"), "/home/user2/Downloads");
    EXPECT_EQ(Scanners::homeRelative("/mnt/home/u/x", "/home/u"), "/mnt/home/u/x");
}
