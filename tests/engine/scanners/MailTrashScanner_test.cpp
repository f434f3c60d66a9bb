/*
 * Checks what the Mail attachment and Trash scanners report for a home built file by file, in both
 * the macOS layout and the freedesktop one. A test lays out files through FakeHome, runs a scanner
 * with a ScanContext and compares the returned categories, items and paths; the context also
 * carries the cancel request and the byte count. The freedesktop tests change a home style that is
 * held outside the test, so it is set before the scan and reset before the first assertion that
 * can leave the test. One test goes on to hand the items to the Cleaner and looks at the disk
 * afterwards.
 */
#include "engine/Cleaner.h"
#include "engine/HomeRoots.h"
#include "engine/scanners/Scanners.h"
#include "support/FakeHome.h"
#include "support/ScopedEnv.h"
#include "support/Outcomes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {
// Relative to the home, so the same value serves to create files through h.file() and to build the
// expected absolute paths with h / mailDownloads.
const std::filesystem::path mailDownloads = "Library/Containers/com.apple.mail/Data/Library/Mail Downloads";

// ASSERT_TRUE returns from this helper only, so after a null category the calling test still goes
// on with its next line. An empty item list passes, which is why the callers compare the item
// names themselves.
void expectAllDeletedAndPreselected(const ScanCategory* c)
{
    ASSERT_TRUE(c);
    for (const auto& i : c->items) {
        EXPECT_EQ(i.mode, RemovalMode::delete_);
        EXPECT_TRUE(i.preselected);
        EXPECT_FALSE(i.date);
        EXPECT_FALSE(i.requiresQuit);
    }
}
} // namespace

TEST(MailScanner, MissingFolderGivesNothingAndNoAccessRequest)
{
    FakeHome h;
    ScanContext ctx;
    const auto o = Scanners::mail(ctx);
    EXPECT_TRUE(o.categories.empty());
    EXPECT_FALSE(o.needsFullDiskAccess);
}

TEST(MailScanner, OneItemPerAttachmentFolderLargestFirst)
{
    FakeHome h;
    h.file(mailDownloads / "A1B2/invoice.pdf", 40 * 1024);
    h.file(mailDownloads / "C3D4/photo.jpg", 90 * 1024);
    h.dir(mailDownloads / "E5F6");                       // lists nothing: its own name
    h.file(mailDownloads / "stray", 0);                  // no blocks: no item
    ScanContext ctx;
    const auto o = Scanners::mail(ctx);
    ASSERT_EQ(categoryIds(o), QStringList{"mail"});
    const auto* c = category(o, "mail");
    EXPECT_EQ(c->title, QString("Tệp đính kèm đã mở"));
    EXPECT_EQ(c->detail, QString("Bản sao tạo ra khi bạn mở tệp đính kèm trong Mail."));
    EXPECT_EQ(c->symbol, QString("paperclip"));
    // The folders are called A1B2 and C3D4, yet their items carry the name of the file inside. The
    // 90 KiB photo comes before the 40 KiB invoice, and the empty folder is last.
    EXPECT_EQ(itemNames(c), (QStringList{"photo.jpg", "invoice.pdf", "E5F6"}));
    // The path is the attachment's whole folder, not the file the item is named after. The size is
    // therefore that of the tree, which is what a removal frees.
    EXPECT_EQ(c->items[1].paths, std::vector{h / mailDownloads / "A1B2"});
    EXPECT_EQ(c->items[1].detail, QString("Bản sao cục bộ, email gốc vẫn còn"));
    EXPECT_EQ(c->items[1].size, allocatedTree(h / mailDownloads / "A1B2"));
    expectAllDeletedAndPreselected(c);
    EXPECT_EQ(ctx.bytes(), totalSize(o));
    expectRemovable(o, h.root());
}

// The scanner looks where the cleaner trashes to: $XDG_DATA_HOME/Trash when that is set.
TEST(TrashScanner, FreedesktopTrashFollowsXdgDataHome)
{
    FakeHome h;
    ScopedEnv env;
    env.set("XDG_DATA_HOME", (h / "data").native());
    HomeRoots::setStyleForTesting(Platform::HomeStyle::freedesktop);
    // The entry and its record lie under the folder named by the variable. The third file, in the
    // default place, must not appear once XDG_DATA_HOME points elsewhere.
    h.file("data/Trash/files/report.pdf", 7000);
    h.file("data/Trash/info/report.pdf.trashinfo", "[Trash Info]\nPath=/x/report.pdf\n");
    h.file(".local/share/Trash/files/not-this-one", 10);
    ScanContext ctx;
    const auto o = Scanners::trash(ctx);
    // Reset before the checks: ASSERT_TRUE below returns at once on failure, and a reset placed
    // after it would be skipped, leaving later tests with the freedesktop style.
    HomeRoots::setStyleForTesting(std::nullopt);
    const auto* c = category(o, "trash");
    ASSERT_TRUE(c);
    EXPECT_EQ(itemNames(c), QStringList{"report.pdf"});
    // The order counts in this comparison: first the trashed file, then its record.
    EXPECT_EQ(item(c, "report.pdf")->paths,
              (std::vector{h / "data/Trash/files/report.pdf", h / "data/Trash/info/report.pdf.trashinfo"}));
    EXPECT_FALSE(o.needsFullDiskAccess);
}

TEST(TrashScanner, EntriesOfTheTrash)
{
    FakeHome h;
    h.file(".Trash/.DS_Store", 10);
    // A file without content is still an entry of the Trash and is listed with size 0, whereas the
    // Mail scanner drops an empty stray file.
    h.file(".Trash/empty.txt", 0);
    h.file(".Trash/old report.pdf", 50 * 1024);
    h.file(".Trash/Folder/a", 20 * 1024);
    h.file(".Trash/Folder/b", 20 * 1024);
    ScanContext ctx;
    const auto o = Scanners::trash(ctx);
    ASSERT_EQ(categoryIds(o), QStringList{"trash"});
    const auto* c = category(o, "trash");
    EXPECT_EQ(c->title, QString("Thùng rác trên máy tính"));
    EXPECT_EQ(c->detail, QString("Các mục này sẽ bị xoá vĩnh viễn."));
    EXPECT_EQ(c->symbol, QString("trash.fill"));
    // Largest first, with a folder counted as a whole: 50 KiB for the report, then 2 x 20 = 40 KiB
    // for Folder, then the empty file. The .DS_Store is left out although it has content.
    EXPECT_EQ(itemNames(c), (QStringList{"old report.pdf", "Folder", "empty.txt"}));
    EXPECT_EQ(item(c, "empty.txt")->size, 0);
    EXPECT_EQ(item(c, "Folder")->paths, std::vector{h / ".Trash/Folder"});
    EXPECT_EQ(item(c, "Folder")->detail, QString("Xoá vĩnh viễn"));
    expectAllDeletedAndPreselected(c);
    EXPECT_EQ(ctx.bytes(), totalSize(o));
    expectRemovable(o, h.root());
    EXPECT_FALSE(o.needsFullDiskAccess);
}

TEST(TrashScanner, MissingEmptyOrStoreOnlyTrashIsEmptyWithoutAccessRequest)
{
    // Variant 0 has no .Trash, 1 an empty one, 2 one with just a .DS_Store. The home is built anew
    // in each round, so no variant sees the files of the one before.
    for (int variant = 0; variant < 3; ++variant) {
        FakeHome h;
        if (variant == 1)
            h.dir(".Trash");
        if (variant == 2)
            h.file(".Trash/.DS_Store", 10);
        ScanContext ctx;
        const auto o = Scanners::trash(ctx);
        EXPECT_TRUE(o.categories.empty()) << variant;
        EXPECT_FALSE(o.needsFullDiskAccess) << variant;
    }
}

TEST(TrashScanner, RefusedListingAsksForAccess)
{
    FakeHome h;
    // The modes set below open the way down to the home with 0755 and close .Trash alone with
    // 0700, so that a refusal comes from listing the Trash and not from a folder above it.
    h.file(".Trash/secret", 10);
    ::chmod(h.root().parent_path().c_str(), 0755);
    ::chmod(h.root().c_str(), 0755);
    ::chmod((h / ".Trash").c_str(), 0700);
    // Permissions do not hold back the administrator, so the scan runs with those rights dropped.
    // The result comes back as a number: 0 if nothing was listed and access was asked for,
    // otherwise 1.
    const int result = withoutPrivileges([] {
        ScanContext ctx;
        const auto o = Scanners::trash(ctx);
        return o.categories.empty() && o.needsFullDiskAccess ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
}

TEST(TrashScanner, TrashLinkedOutOfTheHomeIsNotListed)
{
    FakeHome h;
    // Beside the home, not in it. The 40 KiB file would make an item if the link were followed,
    // and a link leading out must not be taken for a refused listing either.
    const auto outside = h.root().parent_path() / "elsewhere";
    h.file(outside / "precious.doc", 40 * 1024);
    h.symlink(".Trash", outside);
    ScanContext ctx;
    const auto o = Scanners::trash(ctx);
    EXPECT_TRUE(o.categories.empty());
    EXPECT_FALSE(o.needsFullDiskAccess);
}

TEST(TrashScanner, FreedesktopTrashTakesEachEntrysRecordAlong)
{
    FakeHome h;
    HomeRoots::setStyleForTesting(Platform::HomeStyle::freedesktop);
    h.file(".local/share/Trash/files/notes.txt", 5000);
    h.file(".local/share/Trash/info/notes.txt.trashinfo", "[Trash Info]\nPath=/x/notes.txt\n");
    h.file(".local/share/Trash/files/orphan", 10);
    // The macOS Trash folder plays no part in this style, so this file must not show up among the
    // names.
    h.file(".Trash/not-this-one", 10);
    ScanContext ctx;
    const auto o = Scanners::trash(ctx);
    HomeRoots::setStyleForTesting(std::nullopt);
    const auto* c = category(o, "trash");
    ASSERT_TRUE(c);
    EXPECT_EQ(itemNames(c), (QStringList{"notes.txt", "orphan"}));
    EXPECT_EQ(item(c, "notes.txt")->paths,
              (std::vector{h / ".local/share/Trash/files/notes.txt", h / ".local/share/Trash/info/notes.txt.trashinfo"}));
    // Without a record the entry stands alone; no path is made up for a record that does not
    // exist.
    EXPECT_EQ(item(c, "orphan")->paths, std::vector{h / ".local/share/Trash/files/orphan"});
    // The record is removed with its entry, so its bytes count in the entry's size.
    const std::int64_t notes = allocated(h / ".local/share/Trash/files/notes.txt")
        + allocated(h / ".local/share/Trash/info/notes.txt.trashinfo");
    EXPECT_EQ(item(c, "notes.txt")->size, notes);
    EXPECT_EQ(item(c, "orphan")->size, allocated(h / ".local/share/Trash/files/orphan"));
    EXPECT_EQ(ctx.bytes(), notes + item(c, "orphan")->size);
    expectRemovable(o, h.root());
}

TEST(MailTrashScanners, CancelledScanGivesNothing)
{
    FakeHome h;
    h.file(".Trash/a", 10);
    h.file(mailDownloads / "X/a.pdf", 10);
    ScanContext ctx;
    // Cancelled before either scan starts. Both folders hold something that would be listed
    // otherwise, so the empty results and the zero byte count come from the cancellation.
    ctx.cancel();
    EXPECT_TRUE(Scanners::trash(ctx).categories.empty());
    EXPECT_TRUE(Scanners::mail(ctx).categories.empty());
    EXPECT_EQ(ctx.bytes(), 0);
}

// A move to the Trash cut short between writing the record and moving the entry leaves a
// record without its entry (complete or empty): it is part of the Trash, and emptying the
// Trash removes it while the file it names stays where it is.
TEST(TrashScanner, RecordsWithoutTheirEntryArePartOfTheTrash)
{
    FakeHome h;
    HomeRoots::setStyleForTesting(Platform::HomeStyle::freedesktop);
    const auto inPlace = h.file("Documents/still-here.txt", 100);
    h.file(".local/share/Trash/files/kept.txt", 5000);
    h.file(".local/share/Trash/info/kept.txt.trashinfo", "[Trash Info]\nPath=/x/kept.txt\n");
    const auto stray = h.file(".local/share/Trash/info/still-here.txt.trashinfo",
                              "[Trash Info]\nPath=" + inPlace.native() + "\nDeletionDate=2026-01-01T00:00:00\n");
    const auto empty = h.file(".local/share/Trash/info/cut.bin.trashinfo", "");
    // Lacks the .trashinfo suffix, so it is not listed. The record of kept.txt gets no item of its
    // own either, since its entry takes it along.
    h.file(".local/share/Trash/info/not-a-record", 10);
    ScanContext ctx;
    const auto o = Scanners::trash(ctx);
    HomeRoots::setStyleForTesting(std::nullopt);
    const auto* c = category(o, "trash");
    ASSERT_TRUE(c);
    QStringList names = itemNames(c);
    // Sorted by name so that the check does not depend on how the small records rank by size.
    names.sort();
    EXPECT_EQ(names, (QStringList{"cut.bin.trashinfo", "kept.txt", "still-here.txt.trashinfo"}));
    ASSERT_TRUE(item(c, "still-here.txt.trashinfo"));
    EXPECT_EQ(item(c, "still-here.txt.trashinfo")->paths, std::vector{stray});
    EXPECT_EQ(item(c, "cut.bin.trashinfo")->paths, std::vector{empty});
    expectRemovable(o, h.root());

    // The entry with its record and both lone records are cleaned in one call. The cleaning has
    // its own context, apart from the one the scan counted in.
    std::vector<ScanItem> all(c->items.begin(), c->items.end());
    ScanContext cleaning;
    const auto r = Cleaner::clean(all, cleaning, Cleaner::FinderFallback::no);
    EXPECT_TRUE(r.failures.empty());
    EXPECT_FALSE(std::filesystem::exists(stray));
    EXPECT_FALSE(std::filesystem::exists(empty));
    EXPECT_TRUE(std::filesystem::exists(inPlace));
}
