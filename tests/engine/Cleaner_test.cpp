/*
 * Runs the Cleaner on real files below a FakeHome and compares its report with what is left on
 * disk. Cleaning tests hand items to Cleaner::clean(); DesktopTrash tests call
 * moveToDesktopTrash() with a Trash folder of their own; CleanerMounts tests fork, so that their
 * mounts stay in the child. Hooks, the list of running applications, the file manager program and
 * KELVRA_HOME are shared by the whole process, so a test that sets one puts it back. Checks made
 * in a child or without privileges come back as bits of one number, which the parent expects to be
 * 0.
 */
#include "engine/Cleaner.h"
#include "engine/Env.h"
#include "engine/FS.h"
#include "platform/RunningApplications.h"
#include "platform/Trash.h"
#include "support/FakeHome.h"
#include "support/Outcomes.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

using namespace kelvra;
using kelvra::test::allocated;
using kelvra::test::allocatedTree;
using kelvra::test::FakeHome;
using kelvra::test::handToUnprivilegedUser;
using kelvra::test::withoutPrivileges;
namespace fs = std::filesystem;

namespace {
// The reasons are compared word for word, so a change to the Cleaner's wording has to be made here
// too.
const QString protectedText = QStringLiteral("Thư mục được bảo vệ");
const QString outsideText = QStringLiteral("Ngoài thư mục kiểm thử");
const QString runningText = QStringLiteral("Ứng dụng đang chạy, hãy thoát rồi thử lại");
const QString permissionText = QStringLiteral("Không đủ quyền (hệ thống hoặc quản trị viên đang bảo vệ mục này)");

// Deletes for good unless a test asks for the Trash. requiresQuit keeps its default, and a test
// that needs it sets it afterwards.
ScanItem item(const QString& name, std::vector<fs::path> paths, RemovalMode mode = RemovalMode::delete_)
{
    ScanItem i;
    i.name = name;
    i.paths = std::move(paths);
    i.mode = mode;
    return i;
}

// lstat() does not follow links, so a dangling link is present and a link is judged apart from its
// target. Every failure reads as absent, lack of permission included; a file in a folder that
// cannot be searched has to be checked after the folder is opened again.
bool present(const fs::path& p)
{
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

// With the error code a missing .Trash gives an empty list instead of an exception. The names are
// raw bytes in no particular order.
std::vector<std::string> trashNames(const FakeHome& h)
{
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(h / ".Trash", ec))
        out.push_back(e.path().filename().native());
    return out;
}

// A missing file reads as an empty string, so a comparison with some text also proves that the
// file is there.
std::string readAll(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One "name: reason" text per failure in the report's order, so a single comparison covers which
// items failed, why and in what order.
std::vector<QString> reasons(const CleanReport& r)
{
    std::vector<QString> out;
    for (const auto& f : r.failures)
        out.push_back(f.name + ": " + f.reason);
    return out;
}

// GoogleTest builds a new fixture for each test, so the home and the context start fresh. Within
// one test ctx is shared by all calls of clean(), and its cancellation and byte count carry over.
struct Cleaning : ::testing::Test {
    FakeHome h;
    ScanContext ctx;
    CleanReport clean(const std::vector<ScanItem>& items, Cleaner::FinderFallback fallback = Cleaner::FinderFallback::no)
    {
        return Cleaner::clean(items, ctx, fallback);
    }
};
} // namespace

TEST_F(Cleaning, CancelledBeforeTheRunTouchesNothing)
{
    const auto f = h.file("Downloads/a.bin", 5000);
    ctx.cancel();
    // Comparing with a default report covers all its fields at once: no failure, no bytes and
    // nothing listed as removed.
    EXPECT_EQ(clean({item("a", {f})}), CleanReport{});
    EXPECT_TRUE(present(f));
}

TEST_F(Cleaning, RunningApplicationStopsItsItem)
{
    const auto a = h.file("Library/Caches/com.example.App/x", 5000);
    const auto b = h.file("Library/Caches/com.other/x", 5000);
    const auto c = h.file("Library/Caches/lower/x", 5000);
    // Replaces the system's process list, so the outcome does not depend on what happens to run on
    // the machine.
    Platform::setRunningApplicationsSourceForTesting([] {
        Platform::RunningApplication app;
        app.pid = 42;
        app.bundleIdentifier = QStringLiteral("com.example.App");
        return std::vector<Platform::RunningApplication>{app};
    });
    // Only the first identifier equals the running one. The second is another application, and the
    // third differs from it in the case of one letter, which is enough for its item to go.
    auto ia = item("App", {a.parent_path()});
    ia.requiresQuit = QStringLiteral("com.example.App");
    auto ib = item("Other", {b.parent_path()});
    ib.requiresQuit = QStringLiteral("com.other");
    auto ic = item("Lower", {c.parent_path()});
    ic.requiresQuit = QStringLiteral("com.example.app");   // exact text only
    const auto r = clean({ia, ib, ic});
    Platform::setRunningApplicationsSourceForTesting({});

    EXPECT_EQ(reasons(r), std::vector<QString>{"App: " + runningText});
    EXPECT_TRUE(present(a));
    EXPECT_FALSE(present(b.parent_path()));
    EXPECT_FALSE(present(c.parent_path()));
    // The report lists removed items by path, here the cache folders, and not by the item's name.
    EXPECT_EQ(r.removed, (QSet<QString>{pathText(b.parent_path()), pathText(c.parent_path())}));
}

TEST_F(Cleaning, TrashModeMovesIntoTheTestHomesTrash)
{
    const auto big = h.dir("Downloads/big");
    h.file("Downloads/big/part1", 6 << 20);
    h.file("Downloads/big/part2", 4 << 20);
    const auto r1 = h.file("Documents/one/report.pdf", 3000);
    const auto r2 = h.file("Documents/two/report.pdf", 3000);
    // Sizes have to be taken before the cleaning, because the measured paths are gone afterwards.
    const std::int64_t size = allocatedTree(big);
    const std::int64_t reportSize = allocated(r1);
    // Equal sizes allow the expected total below to count one report twice.
    ASSERT_EQ(reportSize, allocated(r2));
    // 6 MiB and 4 MiB of content make 10 MiB, which the folder's allocated size has to reach.
    ASSERT_GE(size, 10 << 20);
    // Shows that the cleaning itself creates .Trash in the test home.
    ASSERT_FALSE(present(h / ".Trash"));

    const auto r = clean({item("big", {big}, RemovalMode::trash),
                          item("r1", {r1}, RemovalMode::trash), item("r2", {r2}, RemovalMode::trash)});
    EXPECT_TRUE(r.failures.empty());
    // Trashed files still occupy the disk, so their size is reported as trashed and does not count
    // as freed.
    EXPECT_EQ(r.freed, 0);
    EXPECT_EQ(r.trashed, size + 2 * reportSize);
    EXPECT_EQ(ctx.bytes(), r.trashed);
    EXPECT_FALSE(present(big));
    EXPECT_EQ(r.removed.size(), 3);

    // A stored name is an upper-case UUID, a dash and the original name, so "big" becomes 36
    // characters followed by "-big".
    const QRegularExpression uuidName("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}-(big|report\\.pdf)$");
    const auto names = trashNames(h);
    ASSERT_EQ(names.size(), 3u);
    int reports = 0;
    for (const auto& n : names) {
        EXPECT_TRUE(uuidName.match(QString::fromStdString(n)).hasMatch()) << n;
        reports += n.ends_with("report.pdf");
    }
    EXPECT_EQ(reports, 2);   // the same name twice gives two different names
}

TEST_F(Cleaning, DeleteRemovesTheTreeButNothingALinkPointsTo)
{
    const auto keep = h.file("Documents/keep/precious.txt", 4000);
    const auto d = h.dir("Library/Caches/com.example");
    h.file("Library/Caches/com.example/a/b/c.bin", 20000);
    h.file("Library/Caches/com.example/a/d.bin", 7000);
    // Three ways out of the tree to the same document: a link to its folder, a link to the file
    // and a second name for its inode.
    h.symlink("Library/Caches/com.example/to-docs", h / "Documents/keep");
    h.symlink("Library/Caches/com.example/a/to-file", keep);
    h.hardlink("Library/Caches/com.example/hard", keep);
    // The tree's size takes in the blocks of the hard link, which is why the expectations below
    // subtract them again.
    const std::int64_t size = allocatedTree(d);

    const auto r = clean({item("cache", {d})});
    EXPECT_TRUE(r.failures.empty()) << reasons(r).size();
    EXPECT_FALSE(present(d));
    EXPECT_TRUE(present(keep));
    // The length shows that the content survived, which the mere presence of the name would not.
    EXPECT_EQ(readAll(keep).size(), 4000u);
    // The hard link's other name stays, so its blocks did not leave the disk.
    EXPECT_EQ(r.freed, size - allocated(keep));
    EXPECT_EQ(r.trashed, 0);
    EXPECT_EQ(ctx.bytes(), size - allocated(keep));
    EXPECT_EQ(r.removed, QSet<QString>{pathText(d)});
}

TEST_F(Cleaning, VanishedPathsAndItemsWithoutPaths)
{
    // The / operator only builds the path; unlike h.file() it creates nothing.
    const auto gone = h / "Downloads/gone.bin";
    const auto r = clean({item("gone", {gone}), item("nothing", {})});
    EXPECT_TRUE(r.failures.empty());
    EXPECT_EQ(r.freed + r.trashed + ctx.bytes(), 0);
    // A vanished path still counts its item as removed; an item without paths removed nothing.
    EXPECT_EQ(r.removed, QSet<QString>{pathText(gone)});
}

TEST_F(Cleaning, RefusedPathsFailTheirItemOnly)
{
    const auto a = h.file("Downloads/a.bin", 9000);
    const auto key = h.file(".ssh/id_rsa", "secret");
    // Beside the home folder and not in it, so it meets the refusal for paths outside the test
    // home rather than the one for protected folders.
    const auto outside = h.root().parent_path() / "outside.txt";
    std::ofstream(outside) << "x";
    const auto docs = h.dir("Documents");
    const std::int64_t aSize = allocated(a);

    // One item mixes an allowed path with a protected one, and the others have one refused path
    // each. A refusal stops neither the other path of its item nor the items after it.
    const auto r = clean({item("mixed", {a, key}), item("out", {outside}), item("docs", {docs}),
                          item("home", {h.root()})});
    EXPECT_EQ(reasons(r), (std::vector<QString>{"mixed: " + protectedText, "out: " + outsideText,
                                                "docs: " + protectedText, "home: " + protectedText}));
    EXPECT_FALSE(present(a));
    EXPECT_TRUE(present(key));
    EXPECT_TRUE(present(outside));
    EXPECT_TRUE(present(docs));
    EXPECT_EQ(r.freed, aSize);
    // Even the mixed item is not listed as removed, though one of its files went and its size
    // counts as freed: a single refused path is enough.
    EXPECT_TRUE(r.removed.isEmpty());
}

TEST_F(Cleaning, LinkAndDotDotRemoveWhatTheGuardJudged)
{
    const auto key = h.file(".ssh/id_rsa", "secret");
    // The kernel would follow the link and then go up from .ssh, arriving at H/id_rsa, while
    // folding the text of the path arrives at H/Downloads/id_rsa. Both readings have to be kept
    // apart for the checks below to mean anything.
    h.symlink("Downloads/lnk", h / ".ssh");
    // Judged as H/Downloads/id_rsa, which does not exist: nothing happens to the key.
    for (auto mode : {RemovalMode::delete_, RemovalMode::trash}) {
        const auto r = clean({item("swap", {h / "Downloads/lnk/../id_rsa"}, mode)});
        EXPECT_TRUE(r.failures.empty());
        EXPECT_TRUE(present(key));
    }
    // When the judged file exists, it is the one removed.
    const auto decoy = h.file("Downloads/id_rsa", "decoy");
    auto r = clean({item("swap", {h / "Downloads/lnk/../id_rsa"})});
    EXPECT_FALSE(present(decoy));
    EXPECT_TRUE(present(key));
    // Through the link itself the key is protected; the link alone may go.
    r = clean({item("through", {h / "Downloads/lnk/id_rsa"}), item("link", {h / "Downloads/lnk"})});
    EXPECT_EQ(reasons(r), std::vector<QString>{"through: " + protectedText});
    EXPECT_TRUE(present(key));
    EXPECT_FALSE(present(h / "Downloads/lnk"));
    EXPECT_TRUE(present(h / ".ssh"));
}

TEST_F(Cleaning, NamesThatAreNotUtf8)
{
    // A lone E9 byte and the pair FF FE are not valid UTF-8, yet Linux accepts them in names. A
    // hex escape swallows every hex digit after it, so the character that follows must not be one.
    const auto del = h.file("Downloads/caf\xe9.bin", 5000);
    const auto tr = h.file("Downloads/\xff\xfe-notes", 5000);
    const auto r = clean({item("del", {del}), item("tr", {tr}, RemovalMode::trash)});
    EXPECT_TRUE(r.failures.empty());
    EXPECT_FALSE(present(del));
    EXPECT_FALSE(present(tr));
    EXPECT_EQ(r.removed, (QSet<QString>{pathText(del), pathText(tr)}));
    ASSERT_EQ(trashNames(h).size(), 1u);
    // The stored name ends in the original bytes, with no replacement characters in their place.
    EXPECT_TRUE(trashNames(h)[0].ends_with("-\xff\xfe-notes"));
    EXPECT_GT(r.freed, 0);
    EXPECT_GT(r.trashed, 0);
}

TEST_F(Cleaning, TrashFailureKeepsItsReason)
{
    const auto f = h.file("Downloads/a.bin", 5000);
    // A plain file where the folder belongs makes trashing fail with ENOTDIR for every user, root
    // included.
    h.file(".Trash", "not a folder");
    const auto r = clean({item("a", {f}, RemovalMode::trash)});
    ASSERT_EQ(r.failures.size(), 1u);
    EXPECT_EQ(r.failures[0].reason, Cleaner::describe(ENOTDIR));
    EXPECT_TRUE(present(f));
    EXPECT_EQ(r.trashed, 0);
    EXPECT_TRUE(r.removed.isEmpty());
}

TEST_F(Cleaning, PermissionFailuresAndPartialDeletion)
{
    const auto d = h.dir("Downloads/tree");
    const auto free1 = h.file("Downloads/tree/a.bin", 40000);
    h.file("Downloads/tree/locked/b.bin", 40000);
    const auto stuck = h.file("Downloads/ro/c.bin", 5000);
    // Root is not held back by permission bits. So the files get another owner, and the cleaning
    // below runs without privileges.
    handToUnprivilegedUser(h.root());
    ::chmod((d / "locked").c_str(), 0500);
    ::chmod((h / "Downloads/ro").c_str(), 0500);
    // Measured after the modes are set but before anything is deleted; mode 0500 still allows
    // listing and examining the entries.
    const std::int64_t lockedSize = allocatedTree(d / "locked");
    const std::int64_t size = allocatedTree(d);

    // Each check sets a bit of its own: a result of 5 would mean that the reasons (1) and the
    // freed size (4) were wrong.
    const int bad = withoutPrivileges([&] {
        const auto r = clean({item("tree", {d}), item("stuck", {stuck}, RemovalMode::trash)});
        int bits = 0;
        if (reasons(r) != std::vector<QString>{"tree: " + permissionText, "stuck: " + permissionText}) bits |= 1;
        if (present(free1)) bits |= 2;
        // What could not go is the locked folder with its file, and the tree's own folder, which
        // is not empty because of it. That leaves the blocks of a.bin as freed.
        if (r.freed != size - lockedSize - allocated(d)) bits |= 4;
        if (!present(stuck)) bits |= 8;
        if (r.trashed != 0) bits |= 16;
        return bits;
    });
    EXPECT_EQ(bad, 0) << "failed checks (bits)";
    ::chmod((d / "locked").c_str(), 0700);
    ::chmod((h / "Downloads/ro").c_str(), 0700);
}

// A path that cannot be examined (its folder may be read but not searched) is a failure, not
// a path that vanished.
TEST_F(Cleaning, UnexaminablePathFailsInsteadOfVanishing)
{
    const auto f = h.file("Downloads/closed/a.bin", 4000);
    handToUnprivilegedUser(h.root());
    ::chmod((h / "Downloads/closed").c_str(), 0600);
    const int bad = withoutPrivileges([&] {
        // Both ways of removal have to tell EACCES from ENOENT, since a path that is missing would
        // count as removed.
        const auto r = clean({item("a", {f}), item("b", {f}, RemovalMode::trash)});
        int bits = 0;
        if (reasons(r) != std::vector<QString>{"a: " + permissionText, "b: " + permissionText}) bits |= 1;
        if (!r.removed.isEmpty()) bits |= 2;
        return bits;
    });
    EXPECT_EQ(bad, 0) << "failed checks (bits)";
    ::chmod((h / "Downloads/closed").c_str(), 0700);
    // Checked only now that the folder can be searched again; before that, present() would have
    // said no in any case.
    EXPECT_TRUE(present(f));
}

// Two cleanings of overlapping items: what the other one removed first is gone as asked,
// not a failure, and its space is not counted twice.
TEST_F(Cleaning, PathRemovedMeanwhileCountsAsRemoved)
{
    for (auto mode : {RemovalMode::delete_, RemovalMode::trash}) {
        // Made anew in each round, because the round before used them up.
        const auto f = h.file("Downloads/shared.bin", 4000);
        const auto d = h.dir("Downloads/shared-dir");
        h.file("Downloads/shared-dir/x", 4000);
        // Takes each path away at the last moment, after the Cleaner has looked at it and before
        // it removes it.
        Cleaner::setBeforeRemovalForTesting([](const fs::path& p) { fs::remove_all(p); });
        const auto r = clean({item("f", {f}, mode), item("d", {d}, mode)});
        Cleaner::setBeforeRemovalForTesting({});
        EXPECT_TRUE(r.failures.empty()) << (r.failures.empty() ? "" : r.failures[0].reason.toStdString());
        EXPECT_EQ(r.removed, (QSet<QString>{pathText(f), pathText(d)}));
        EXPECT_EQ(r.freed + r.trashed, 0);
    }
}

TEST_F(Cleaning, UnusableTestHomeRefusesEverything)
{
    const auto f = h.file("Downloads/a.bin", 5000);
    // A single folder below "/" holding the test home (such as "/tmp") confines nothing either.
    const std::string top = "/" + h.root().relative_path().begin()->native();
    // Empty, the root, a relative path, a path that folds to the root, and the single top folder.
    // All of them must refuse a file that does exist.
    for (const char* value : {"", "/", "relative/home", "/tmp/..", top.c_str()}) {
        qputenv("KELVRA_HOME", value);
        // Changing the variable is not enough: the new value counts only after Env has read it
        // again.
        Env::reloadForTesting();
        const auto r = clean({item("a", {f})});
        EXPECT_EQ(reasons(r), std::vector<QString>{"a: " + outsideText}) << value;
        EXPECT_TRUE(present(f)) << value;
    }
    // Puts the real test home back, so that nothing running later in this process sees the last
    // refused value.
    qputenv("KELVRA_HOME", QByteArray::fromStdString(h.root().native()));
    Env::reloadForTesting();
}

TEST(CleanerReasons, PermissionReadOnlyAndMissing)
{
    // Both errors share one text, because to the user they mean the same refusal.
    EXPECT_EQ(Cleaner::describe(EACCES), permissionText);
    EXPECT_EQ(Cleaner::describe(EPERM), permissionText);
    EXPECT_EQ(Cleaner::describe(EROFS), QStringLiteral("Ổ đĩa chỉ cho phép đọc"));
    EXPECT_EQ(Cleaner::describe(ENOENT), QStringLiteral("Không tìm thấy tệp hoặc thư mục"));
    EXPECT_FALSE(Cleaner::describe(EOVERFLOW).isEmpty());
}

// Every error gets a Vietnamese reason: a text of its own, or the system's name for the
// error in brackets, never the system's English sentence.
TEST(CleanerReasons, EveryErrorInVietnamese)
{
    EXPECT_EQ(Cleaner::describe(EOVERFLOW), QStringLiteral("Lỗi hệ thống (EOVERFLOW)"));
    EXPECT_EQ(Cleaner::describe(EINVAL), QStringLiteral("Thao tác không hợp lệ với mục này"));
    EXPECT_EQ(Cleaner::describe(100000), QStringLiteral("Lỗi hệ thống (mã 100000)"));
    // 1 to 133 are the error numbers of Linux. Some of them, such as 41, are unassigned; for those
    // strerrorname_np() returns null and only the comparison with strerror() applies.
    for (int e = 1; e < 134; ++e) {
        const QString text = Cleaner::describe(e);
        EXPECT_NE(text, QString::fromLocal8Bit(std::strerror(e))) << e;
        if (const char* name = ::strerrorname_np(e); name && text.startsWith(QStringLiteral("Lỗi hệ thống"))) {
            EXPECT_EQ(text, QStringLiteral("Lỗi hệ thống (%1)").arg(QString::fromLatin1(name))) << e;
        }
    }
}

namespace {
// The members are initialised in the order they are declared, so h has to stay first: the other
// two paths are built from it. The Trash lies beside the home, not in it.
struct DesktopTrash : ::testing::Test {
    FakeHome h;
    fs::path trash = h.root().parent_path() / "xdg/Trash";
    fs::path marker = h.root().parent_path() / "gio-called";
    // Writes a shell script that stands in for the file manager's program. It puts each argument
    // in brackets into the marker file and ends with the given status, so the marker shows whether
    // it ran and how the arguments were divided.
    fs::path fakeGio(int status)
    {
        const auto p = h.root().parent_path() / ("gio-" + std::to_string(status));
        std::ofstream(p) << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > '" << marker.native()
                         << "'\nexit " << status << "\n";
        ::chmod(p.c_str(), 0700);
        Platform::setFileManagerTrashProgramForTesting(p.native());
        return p;
    }
    // Runs even when an ASSERT has ended the test early, so the fake program does not reach the
    // next test.
    void TearDown() override { Platform::setFileManagerTrashProgramForTesting({}); }
};
} // namespace

TEST_F(DesktopTrash, FreedesktopTrashWithItsRecord)
{
    // Two files of the same name from different folders, told apart by their content, and one
    // whose name needs encoding in the record.
    const auto a = h.file("Downloads/report.pdf", "one");
    const auto b = h.file("Documents/report.pdf", "two");
    const auto odd = h.file("Downloads/caf\xe9 #1.txt", "three");
    ASSERT_EQ(Cleaner::moveToDesktopTrash(a, false, trash), 0);
    ASSERT_EQ(Cleaner::moveToDesktopTrash(b, false, trash), 0);
    ASSERT_EQ(Cleaner::moveToDesktopTrash(odd, false, trash), 0);
    EXPECT_FALSE(present(a));
    EXPECT_EQ(readAll(trash / "files/report.pdf"), "one");
    // The second one gets its number before the extension, and its record is named after the
    // stored name, while Path keeps the original.
    EXPECT_EQ(readAll(trash / "files/report.2.pdf"), "two");
    EXPECT_EQ(readAll(trash / "files/caf\xe9 #1.txt"), "three");

    const QString info = QString::fromStdString(readAll(trash / "info/report.2.pdf.trashinfo"));
    const QRegularExpression record("^\\[Trash Info\\]\nPath=(.*)\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n$");
    const auto m = record.match(info);
    ASSERT_TRUE(m.hasMatch()) << info.toStdString();
    // Compared without decoding, as nothing in this path needs percent-encoding; the next record
    // covers the encoded case.
    EXPECT_EQ(m.captured(1).toStdString(), b.native());
    const std::string oddInfo = readAll(trash / "info/caf\xe9 #1.txt.trashinfo");
    // The name is encoded byte by byte: E9 becomes %E9, the space %20 and "#" %23.
    EXPECT_NE(oddInfo.find("/caf%E9%20%231.txt\n"), std::string::npos) << oddInfo;

    // Here a missing file is an error, whereas clean() counts a vanished path as removed.
    EXPECT_EQ(Cleaner::moveToDesktopTrash(h / "Downloads/missing", false, trash), ENOENT);
    EXPECT_FALSE(present(marker));
}

TEST_F(DesktopTrash, FileManagerFallback)
{
    const auto f = h.file("Downloads/app.bin", "x");
    // The Trash would have to be created below a plain file, so moving there fails and only the
    // file manager's program is left.
    const auto blocked = h.root().parent_path() / "blocker";
    std::ofstream(blocked) << "a file where the Trash should be";
    const auto badTrash = blocked / "Trash";

    fakeGio(0);
    // Kept for comparison: every later failure has to return this same error.
    const int first = Cleaner::moveToDesktopTrash(f, false, badTrash);
    EXPECT_NE(first, 0);
    EXPECT_FALSE(present(marker));   // no fallback asked for: nothing run

    // The script's exit status alone counts as success. It moves nothing, so f is still there for
    // the calls that follow.
    EXPECT_EQ(Cleaner::moveToDesktopTrash(f, true, badTrash), 0);
    // The "--" ends the options, so a path starting with a dash could not be read as one.
    EXPECT_EQ(readAll(marker), "[trash][--][" + f.native() + "]");

    // Without this the marker of the first script would still be there, and finding it below would
    // prove nothing.
    fs::remove(marker);
    fakeGio(1);
    EXPECT_EQ(Cleaner::moveToDesktopTrash(f, true, badTrash), first);   // the first error, not the script's
    EXPECT_TRUE(present(marker));

    // A program that cannot be started is treated like one that fails: the first error is
    // returned.
    Platform::setFileManagerTrashProgramForTesting((h.root().parent_path() / "no-gio").native());
    EXPECT_EQ(Cleaner::moveToDesktopTrash(f, true, badTrash), first);
}

// Deleting never reaches into another file system, a bind mount of the same one included.
// Runs in a child with its own mount namespace, so the mounts vanish with it; skipped where
// mounting is not allowed.
TEST(CleanerMounts, DeletionStopsAtMountPoints)
{
    FakeHome h;
    const auto tree = h.dir("Downloads/tree");
    h.file("Downloads/tree/a.bin", 5000);
    const auto mnt = h.dir("Downloads/tree/mnt");
    const auto bind = h.dir("Downloads/tree/deep/bind");
    const auto kept = h.file("Documents/kept/precious.txt", "precious");

    const pid_t pid = ::fork();
    if (pid == 0) {
        // The new namespace starts with shared mounts on many systems; making them private keeps
        // the mounts below from spreading to the parent's. Status 77 reports that mounting is not
        // allowed, and _exit() leaves without running destructors, so the child does not clean up
        // the parent's FakeHome.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("none", mnt.c_str(), "tmpfs", 0, nullptr) != 0
            || ::mount(kept.parent_path().c_str(), bind.c_str(), nullptr, MS_BIND, nullptr) != 0)
            ::_exit(77);
        // Written after the mount, so it lies on the tmpfs and not in the folder underneath.
        std::ofstream(mnt / "other-fs.txt") << "other";
        ScanContext ctx;
        const auto r = Cleaner::clean({item("tree", {tree})}, ctx, Cleaner::FinderFallback::no);
        int bad = 0;
        // Has to be checked here in the child, since the parent does not see these mounts.
        if (!present(mnt / "other-fs.txt")) bad |= 1;
        if (!present(bind / "precious.txt") || !present(kept)) bad |= 2;
        if (present(tree / "a.bin")) bad |= 4;
        // Two mount points stand in the way, but the item reports a single failure, with EXDEV.
        if (r.failures.size() != 1 || r.failures[0].reason != Cleaner::describe(EXDEV)) bad |= 8;
        // a.bin went, so some space was freed, yet the item is not removed because its tree
        // remains.
        if (!r.removed.isEmpty() || r.freed <= 0) bad |= 16;
        ::_exit(bad);
    }
    // A failed fork() returns -1, and there would be no child to wait for.
    ASSERT_GT(pid, 0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal has no exit status; without this its bits would be read from a
    // meaningless value.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks (bits): " << WEXITSTATUS(status);
    EXPECT_TRUE(present(kept));
}

// A folder on the judged path swapped for a link into a protected tree after the checks:
// what goes is still the entry that was judged, and the protected file stays.
TEST_F(Cleaning, FolderSwappedForALinkAfterTheCheck)
{
    const auto key = h.file(".ssh/id_rsa", "secret");
    const auto victim = h.file("Downloads/cache/id_rsa", "junk");
    const auto tree = h.dir("Library/Caches/com.example");
    h.file("Library/Caches/com.example/sub/id_rsa", "junk");
    // Renames the folder to ".old" and puts a link to .ssh under its name, so that the same path
    // now leads to the protected key. A second call for the same folder would throw, as the link
    // cannot be renamed over the existing ".old" folder.
    auto swap = [&](const fs::path& folder) {
        fs::rename(folder, fs::path(folder.native() + ".old"));
        fs::create_directory_symlink(h / ".ssh", folder);
    };

    for (auto mode : {RemovalMode::delete_, RemovalMode::trash}) {
        // The first round finds this file already there; the second needs it again after the
        // clean-up at the end of the loop.
        h.file("Downloads/cache/id_rsa", "junk");
        Cleaner::setBeforeRemovalForTesting([&](const fs::path&) { swap(h / "Downloads/cache"); });
        const auto r = clean({item("swapped parent", {victim}, mode)});
        Cleaner::setBeforeRemovalForTesting({});
        EXPECT_TRUE(r.failures.empty());
        EXPECT_EQ(readAll(key), "secret");
        EXPECT_FALSE(present(h / "Downloads/cache.old/id_rsa"));   // the judged file went
        // fs::remove() takes the link and not its target, which frees the name for a real folder
        // in the next round.
        fs::remove(h / "Downloads/cache");
        fs::remove_all(h / "Downloads/cache.old");
    }

    // Inside a tree being deleted: the link is removed as a link.
    Cleaner::setBeforeRemovalForTesting([&](const fs::path&) { swap(tree / "sub"); });
    const auto r = clean({item("tree", {tree})});
    Cleaner::setBeforeRemovalForTesting({});
    EXPECT_TRUE(r.failures.empty());
    // Both the renamed folder and the link left in its place have gone with the tree.
    EXPECT_FALSE(present(tree));
    EXPECT_EQ(readAll(key), "secret");
    EXPECT_TRUE(present(h / ".ssh"));
}

// Cancelling during an item lets that item finish, all its paths included, and stops there.
TEST_F(Cleaning, CancelledDuringARunFinishesTheCurrentItem)
{
    const auto a1 = h.file("Downloads/a1", 4000);
    const auto a2 = h.file("Downloads/a2", 4000);
    const auto b = h.file("Downloads/b", 4000);
    // Cancels when the first path is about to go, with a second path of the same item and a whole
    // further item still waiting.
    Cleaner::setBeforeRemovalForTesting([&](const fs::path&) { ctx.cancel(); });
    const auto r = clean({item("a", {a1, a2}), item("b", {b})});
    Cleaner::setBeforeRemovalForTesting({});
    EXPECT_FALSE(present(a1));
    EXPECT_FALSE(present(a2));
    EXPECT_TRUE(present(b));
    // An item of two paths is listed once, by its first path.
    EXPECT_EQ(r.removed, QSet<QString>{pathText(a1)});
    // The context still names the first item, so the second was not even begun.
    EXPECT_EQ(ctx.currentPath(), "a");
}

// Emptying a freedesktop Trash: an entry that could not be deleted keeps its record, so it
// can still be restored; an entry that went takes its record along, and a record whose entry
// is missing goes on its own.
TEST_F(Cleaning, TrashRecordStaysWhileItsEntryStays)
{
    const auto files = h.dir(".local/share/Trash/files");
    // The file lies two levels below the entry, so deleting the entry fails only deep inside it.
    const auto stuck = h.file(".local/share/Trash/files/stuck/locked/a.bin", 4000);
    const auto stuckInfo = h.file(".local/share/Trash/info/stuck.trashinfo", "[Trash Info]\nPath=/x/stuck\n");
    const auto gone = h.file(".local/share/Trash/files/gone.txt", 100);
    const auto goneInfo = h.file(".local/share/Trash/info/gone.txt.trashinfo", "[Trash Info]\nPath=/x/gone.txt\n");
    const auto stray = h.file(".local/share/Trash/info/stray.trashinfo", "");
    handToUnprivilegedUser(h.root());
    ::chmod(stuck.parent_path().c_str(), 0500);

    const int bad = withoutPrivileges([&] {
        // Each item names the entry first and its record second; only the outcome for the entry
        // tells whether the record may go.
        const auto r = clean({item("stuck", {files / "stuck", stuckInfo}), item("gone", {gone, goneInfo}),
                              item("stray", {stray})});
        int bits = 0;
        if (!present(stuckInfo)) bits |= 1;
        if (!present(stuck)) bits |= 2;
        if (present(gone) || present(goneInfo) || present(stray)) bits |= 4;
        if (reasons(r) != std::vector<QString>{"stuck: " + permissionText}) bits |= 8;
        // The completed item is listed by its entry, and the lone record by itself, being its
        // item's only path.
        if (r.removed != QSet<QString>{pathText(gone), pathText(stray)}) bits |= 16;
        return bits;
    });
    EXPECT_EQ(bad, 0) << "failed checks (bits)";
    ::chmod(stuck.parent_path().c_str(), 0700);
}

// Trashing leaves the modes of existing Trash folders as their owner set them, and refuses a
// Trash (or its files/, info/) that is a link or someone else's before anything moves.
TEST_F(DesktopTrash, ExistingTrashFoldersKeepTheirModeAndLinksAreRefused)
{
    // Returns all the mode bits including set-id and sticky, or -1 for a missing path, which
    // equals no mode. A link is reported with its own mode, not its target's.
    auto mode = [](const fs::path& p) {
        struct stat st;
        return ::lstat(p.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    const auto a = h.file("Downloads/a.txt", "a");
    fs::create_directories(trash / "files");
    fs::create_directories(trash / "info");
    ::chmod(trash.c_str(), 0755);
    ::chmod((trash / "files").c_str(), 0750);
    ::chmod((trash / "info").c_str(), 0751);
    // None of the three modes set above is 0700, so a reset to the mode of new folders would show
    // in each of them.
    ASSERT_EQ(Cleaner::moveToDesktopTrash(a, false, trash), 0);
    EXPECT_EQ(mode(trash), 0755);
    EXPECT_EQ(mode(trash / "files"), 0750);
    EXPECT_EQ(mode(trash / "info"), 0751);

    // A Trash created here gets 0700 throughout.
    const auto fresh = h.root().parent_path() / "fresh/share/Trash";
    const auto b = h.file("Downloads/b.txt", "b");
    ASSERT_EQ(Cleaner::moveToDesktopTrash(b, false, fresh), 0);
    // The parent folder was missing too, so it is held to the same mode as the Trash.
    for (const auto& p : {fresh.parent_path(), fresh, fresh / "files", fresh / "info"})
        EXPECT_EQ(mode(p), 0700) << p;

    // files/ linked to the user's Public folder: refused, and Public keeps its mode.
    const auto pub = h.dir("Public");
    ::chmod(pub.c_str(), 0755);
    const auto c = h.file("Downloads/c.txt", "c");
    const auto linked = h.root().parent_path() / "linked/Trash";
    fs::create_directories(linked / "info");
    fs::create_directory_symlink(pub, linked / "files");
    // A link is answered with ELOOP. The same file c serves the refusals that follow, since a
    // refused file stays where it is.
    EXPECT_EQ(Cleaner::moveToDesktopTrash(c, false, linked), ELOOP);
    EXPECT_EQ(mode(pub), 0755);
    EXPECT_TRUE(present(c));
    EXPECT_TRUE(fs::is_empty(pub));
    // An empty info/ shows that no record was written before the refusal.
    EXPECT_TRUE(fs::is_empty(linked / "info"));

    // The Trash itself a link.
    const auto whole = h.root().parent_path() / "whole";
    fs::create_directories(whole);
    fs::create_directory_symlink(pub, whole / "Trash");
    EXPECT_EQ(Cleaner::moveToDesktopTrash(c, false, whole / "Trash"), ELOOP);
    EXPECT_TRUE(present(c));
    EXPECT_TRUE(fs::is_empty(pub));

    // Someone else's info/ (only root can set that up).
    if (::geteuid() == 0) {
        const auto foreign = h.root().parent_path() / "foreign/Trash";
        fs::create_directories(foreign / "info");
        // Makes info/ belong to a user other than the one running the test, while the Trash around
        // it keeps its owner.
        ASSERT_EQ(::chown((foreign / "info").c_str(), 65534, 65534), 0);
        EXPECT_EQ(Cleaner::moveToDesktopTrash(c, false, foreign), EPERM);
        EXPECT_TRUE(present(c));
    }
}

// Names too long to be stored beside their record are shortened in files/ (extension kept,
// no UTF-8 sequence cut, each one unique); the record keeps the full original path.
TEST_F(DesktopTrash, LongNamesAreShortenedInTheTrash)
{
    std::string vn;
    // Ends at exactly 246 bytes, which is 82 characters of three bytes; ".pdf" brings the name to
    // 250.
    while (vn.size() < 246)
        vn += "\xe1\xba\xa3";   // "ả", three bytes
    // The names have 254, 255, 250 and 255 bytes. Each fits the limit of 255 itself, but not with
    // the 10 bytes of ".trashinfo" added.
    const std::string names[] = {std::string(250, 'x') + ".txt", std::string(248, 'x') + ".txt.gz", vn + ".pdf",
                                 std::string(255, 'y')};
    std::vector<fs::path> originals;
    int n = 0;
    for (const auto& name : names) {
        // A numbered folder for each file keeps the originals apart whatever their names.
        originals.push_back(h.file("Downloads/" + std::to_string(n++) + "/" + name, "z"));
        ASSERT_EQ(Cleaner::moveToDesktopTrash(originals.back(), false, trash), 0) << name.size();
    }
    // The same long name once more from another folder: a name of its own.
    originals.push_back(h.file("Downloads/again/" + names[0], "z"));
    ASSERT_EQ(Cleaner::moveToDesktopTrash(originals.back(), false, trash), 0);

    std::vector<std::string> stored;
    for (const auto& e : fs::directory_iterator(trash / "files"))
        stored.push_back(e.path().filename().native());
    ASSERT_EQ(stored.size(), 5u);
    std::set<std::string> paths;
    for (const auto& s : stored) {
        // This leaves 245 bytes for the stored name.
        EXPECT_LE(s.size() + std::string(".trashinfo").size(), 255u) << s;
        // Decoding replaces a broken sequence with U+FFFD, so a name cut inside a character would
        // not come back the same.
        EXPECT_EQ(QString::fromUtf8(s).toUtf8().toStdString(), s) << "cut inside a character";
        const auto record = readAll(trash / "info" / (s + ".trashinfo"));
        const auto at = record.find("Path=");
        ASSERT_NE(at, std::string::npos);
        // Takes the text from behind the 5 characters of "Path=" up to the end of the line, and
        // decodes it, as "ả" is stored percent-encoded.
        paths.insert(QByteArray::fromPercentEncoding(QByteArray::fromStdString(
                         record.substr(at + 5, record.find('\n', at) - at - 5))).toStdString());
    }
    std::set<std::string> expected;
    for (const auto& o : originals)
        expected.insert(o.native());
    // Compared as sets because the directory lists its entries in no fixed order. Equality also
    // shows that no two records name the same original.
    EXPECT_EQ(paths, expected);
    int txt = 0, gz = 0, pdf = 0;
    for (const auto& s : stored) {
        txt += s.ends_with(".txt");
        gz += s.ends_with(".gz");
        pdf += s.ends_with(".pdf");
    }
    // The .txt name was trashed twice. The one ending in ".txt.gz" counts only as .gz, and the
    // name of 255 "y" has no extension.
    EXPECT_EQ(txt, 2);
    EXPECT_EQ(gz, 1);
    EXPECT_EQ(pdf, 1);
}

// Test mode's Trash: a name too long to take the UUID in front is shortened (extension kept),
// and a .Trash that is a link is refused, so nothing leaves the test home through it.
TEST_F(Cleaning, TestHomeTrashTakesLongNamesAndRefusesALink)
{
    // The name has 244 bytes; with the 37 of the UUID and its dash it would reach 281.
    const auto longName = h.file("Downloads/" + std::string(240, 'n') + ".pdf", 3000);
    auto r = clean({item("long", {longName}, RemovalMode::trash)});
    EXPECT_TRUE(r.failures.empty()) << (r.failures.empty() ? "" : r.failures[0].reason.toStdString());
    EXPECT_FALSE(present(longName));
    ASSERT_EQ(trashNames(h).size(), 1u);
    EXPECT_LE(trashNames(h)[0].size(), 255u);
    EXPECT_TRUE(trashNames(h)[0].ends_with("nnn.pdf"));

    // The folder from the first half has to go before a link can take its name.
    fs::remove_all(h / ".Trash");
    const auto outside = h.root().parent_path() / "outside";
    fs::create_directories(outside);
    fs::create_directory_symlink(outside, h / ".Trash");
    const auto f = h.file("Downloads/a.bin", 3000);
    r = clean({item("a", {f}, RemovalMode::trash)});
    EXPECT_EQ(reasons(r), std::vector<QString>{"a: " + Cleaner::describe(ELOOP)});
    EXPECT_TRUE(present(f));
    EXPECT_TRUE(fs::is_empty(outside));
}

// A $topdir Trash serves only file systems other than the home Trash's: an entry reached
// through a bind mount of that file system is not moved, and no .Trash-$uid appears at its
// top; an entry on another file system goes to that one's own .Trash-$uid. Runs in a child
// with its own mount namespace; skipped where mounting is not allowed.
TEST(CleanerMounts, TopDirectoryTrashOnlyForAnotherFileSystem)
{
    FakeHome h;
    const auto disk = h.dir("disk");     // the home Trash's file system
    const auto other = h.dir("other");   // another one
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("none", disk.c_str(), "tmpfs", 0, nullptr) != 0
            || ::mount("none", other.c_str(), "tmpfs", 0, nullptr) != 0)
            ::_exit(77);
        // Created after mounting, so these folders belong to the new file systems and not to the
        // home underneath.
        fs::create_directories(disk / "data");
        fs::create_directories(disk / "user/bind");
        fs::create_directories(other / "sub");
        if (::mount((disk / "data").c_str(), (disk / "user/bind").c_str(), nullptr, MS_BIND, nullptr) != 0)
            ::_exit(77);
        // The file is now reachable by two paths, through data and through user/bind.
        std::ofstream(disk / "data/x.txt") << "x";
        std::ofstream(other / "sub/y.txt") << "y";
        const auto homeTrash = disk / "user/.local/share/Trash";
        const std::string own = ".Trash-" + std::to_string(::getuid());
        int bad = 0;
        // Both paths are on one file system, but a rename between two mounts fails with EXDEV all
        // the same.
        if (Cleaner::moveToDesktopTrash(disk / "user/bind/x.txt", false, homeTrash) != EXDEV) bad |= 1;
        if (!present(disk / "data/x.txt")) bad |= 2;
        // Looks at the top of the mounted disk and in the user folder, the places where a stray
        // Trash might have been made.
        if (present(disk / own) || present(disk / "user" / own)) bad |= 4;
        if (Cleaner::moveToDesktopTrash(other / "sub/y.txt", false, homeTrash) != 0) bad |= 8;
        if (!present(other / own / "files/y.txt")) bad |= 16;
        // In a Trash at the top of a file system the path is recorded relative to that top, unlike
        // the absolute path in the home Trash.
        if (readAll(other / own / "info/y.txt.trashinfo").find("\nPath=sub/y.txt\n") == std::string::npos) bad |= 32;
        ::_exit(bad);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks (bits): " << WEXITSTATUS(status);
}
