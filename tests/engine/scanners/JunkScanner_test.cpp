/*
 * Checks the junk scanner, which sorts removable files into caches, logs, developer leftovers,
 * installers and device backups. A fixture supplies a fake home and a fake list of running
 * applications; each test writes files, scans, and compares names, paths, sizes, removal mode and
 * preselection. Sizes are chosen around a 100,000-byte minimum and usually differ, because items
 * are expected largest first. The home style, the running applications and the bundle table are
 * global state, so the fixture puts them back after each test.
 */
#include "engine/BundleLookup.h"
#include "engine/Env.h"
#include "engine/HomeRoots.h"
#include "engine/scanners/ScannerRoutines.h"
#include "engine/scanners/Scanners.h"
#include "platform/RunningApplications.h"
#include "support/FakeHome.h"
#include "support/Outcomes.h"

#include <gtest/gtest.h>

#include <thread>

using namespace kelvra;
using namespace kelvra::test;

namespace {

constexpr std::int64_t KB = 1024;

// A fake home plus a controllable list of running applications.
class Junk : public ::testing::Test {
protected:
    // Starts with no application running, so programs open on the test machine can't change what
    // is preselected.
    void SetUp() override { setRunning({}); }
    // Runs even when an ASSERT ends a test early, so no override reaches the next test. The member
    // home is destroyed only after this.
    void TearDown() override
    {
        Platform::setRunningApplicationsSourceForTesting({});
        HomeRoots::setStyleForTesting(std::nullopt);
        BundleLookup::resetForTesting();
    }
    // Replaces the whole list rather than adding to it. The lambda keeps its own copy of the ids,
    // because it is called during later scans, after this function has returned.
    void setRunning(std::vector<QString> ids)
    {
        Platform::setRunningApplicationsSourceForTesting([ids] {
            std::vector<Platform::RunningApplication> apps;
            for (const auto& id : ids) {
                Platform::RunningApplication a;
                a.bundleIdentifier = id;
                apps.push_back(a);
            }
            return apps;
        });
    }
    // Scans the current home and checks that the bytes reported as progress equal the sum of the
    // listed items. Items that are left out must therefore not be counted.
    ScanOutcome scan()
    {
        ScanContext ctx;
        auto o = Scanners::junk(ctx);
        EXPECT_EQ(ctx.bytes(), totalSize(o));
        expectRemovable(o, Env::home());
        return o;
    }
    FakeHome h;
};

} // namespace

TEST_F(Junk, EmptyHomeGivesNothing)
{
    const auto o = scan();
    EXPECT_TRUE(o.categories.empty());
    EXPECT_FALSE(o.needsFullDiskAccess);   // a test home counts as having access
}

TEST_F(Junk, CacheEntriesLeaveOutToolSystemAppleHiddenAndOwnFolders)
{
    // Each name gets 8 KB more than the one before, from 200 KB for the first to 264 KB for Other.
    // cloudkit has 256 KB, so the expected order is Other, cloudkit. The Apple prefix is matched
    // without regard to case, as Com.Apple.x shows, but CloudKit is matched exactly. The test
    // needs a case-sensitive file system to hold both spellings.
    int n = 0;
    for (const char* name : {"com.apple.Safari", "Com.Apple.x", ".hidden", "CloudKit", "Homebrew", "node-gyp",
                             "com.kelvra.app", "cloudkit", "Other"})
        h.file(std::filesystem::path("Library/Caches") / name / "data", 200 * KB + (n++) * 8 * KB);
    const auto o = scan();
    const auto* caches = category(o, "caches");
    ASSERT_TRUE(caches);
    EXPECT_EQ(caches->title, QString("Bộ nhớ đệm ứng dụng"));
    EXPECT_EQ(caches->symbol, QString("shippingbox.fill"));
    EXPECT_EQ(itemNames(caches), (QStringList{"Other", "cloudkit"}));   // largest first
    for (const auto& i : caches->items) {
        EXPECT_EQ(i.mode, RemovalMode::delete_);
        EXPECT_TRUE(i.preselected);
        EXPECT_EQ(i.detail, QString("Tự tạo lại khi cần"));
        EXPECT_FALSE(i.requiresQuit);
        EXPECT_EQ(i.size, allocatedTree(i.paths[0]));
    }
    const auto* dev = category(o, "dev");
    ASSERT_TRUE(dev);
    EXPECT_EQ(itemNames(dev), QStringList{"Cache Homebrew"});   // node-gyp is listed nowhere
    EXPECT_EQ(dev->items[0].paths, std::vector{h / "Library/Caches/Homebrew"});
}

TEST_F(Junk, NamesThatAreNotUtf8KeepTheirBytes)
{
    // The bytes 0xFF and 0xFE never occur in valid UTF-8, so a path that passed through a QString
    // would come back changed and no longer name the file. The checks compare native bytes for
    // that reason.
    const std::string name = "bad\xff\xfename";
    h.file(std::filesystem::path("Library/Caches") / name / "data", 200 * KB);
    h.file(std::filesystem::path("Downloads") / (name + ".dmg"), 200 * KB);
    const auto o = scan();
    ASSERT_TRUE(category(o, "caches") && category(o, "installers"));
    EXPECT_EQ(category(o, "caches")->items[0].paths[0].filename().native(), name);
    EXPECT_EQ(category(o, "installers")->items[0].paths[0].filename().native(), name + ".dmg");
}

TEST_F(Junk, MinimumSizesAreInclusive)
{
    h.file("Library/Caches/Small", 96 * KB);          // 98,304 bytes: too small
    // 98,304 bytes plus a 4,096-byte folder block make 102,400, just over the minimum of 100,000.
    h.file("Library/Caches/Folder/f", 96 * KB);       // plus the folder's own block: enough
    h.file("Library/Logs/one.log", 1);                // one block: 4,096 bytes
    // Logs have a far lower limit than caches: a single block is enough, but an empty file takes
    // no blocks and is dropped.
    h.file("Library/Logs/empty.log", 0);
    const auto o = scan();
    // These two check the premise, not the scanner: on a file system with other block sizes the
    // files might not fall on either side of the limit.
    ASSERT_GE(allocatedTree(h / "Library/Caches/Folder"), 100'000);
    ASSERT_LT(allocatedTree(h / "Library/Caches/Small"), 100'000);
    EXPECT_EQ(itemNames(category(o, "caches")), QStringList{"Folder"});
    const auto* logs = category(o, "logs");
    ASSERT_TRUE(logs);
    EXPECT_EQ(itemNames(logs), QStringList{"one.log"});
    EXPECT_EQ(logs->items[0].size, 4096);
    EXPECT_EQ(logs->items[0].detail, QString("Nhật ký hoạt động"));
    EXPECT_TRUE(logs->items[0].preselected);
}

TEST_F(Junk, CachesOfOpenApplicationsAreListedButNotPreselected)
{
    // Each row gives a cache folder, the running ids and whether the cache counts as open. A
    // folder may be named after the id itself, or be tied to an application under another name,
    // such as Google or Code. Ids must match in full, so com.google.chromex does not open Google,
    // but case is ignored, as com.example.notes shows.
    struct Case {
        const char* folder;
        std::vector<QString> running;
        bool open;
    } cases[] = {
        {"Library/Caches/com.google.Chrome", {"com.google.Chrome"}, true},
        {"Library/Caches/com.google.Chrome", {}, false},
        {"Library/Caches/Google", {"com.google.Chrome"}, true},
        {"Library/Caches/Google", {"com.google.chromex"}, false},
        {"Library/Application Support/Code/Cache", {"com.microsoft.VSCode"}, true},
        {"Library/Application Support/Code/Cache", {"com.google.Chrome"}, false},
        {"Library/Containers/com.example.Notes/Data/Library/Caches/x", {"com.example.notes"}, true},
    };
    for (const auto& c : cases) {
        // A fresh home for each row keeps the files of earlier rows out of the scan, so exactly
        // one item is expected.
        FakeHome home;
        home.file(std::filesystem::path(c.folder) / "blob", 300 * KB);
        setRunning(c.running);
        const auto o = scan();
        const auto* caches = category(o, "caches");
        ASSERT_TRUE(caches && caches->items.size() == 1) << c.folder;
        const auto& i = caches->items[0];
        EXPECT_EQ(i.preselected, !c.open) << c.folder;
        // Only the closed text depends on where the cache lies; an open application gives the same
        // text everywhere.
        const QString closed = QString(c.folder).contains("Containers") ? "Cache trong sandbox" : "Tự tạo lại khi cần";
        EXPECT_EQ(i.detail, c.open ? QString("Ứng dụng đang mở") : closed) << c.folder;
    }
}

TEST_F(Junk, SupportFolderCachesAndSandboxes)
{
    h.file("Library/Application Support/Slack/Cache/a", 120 * KB);
    // At 40 KB this folder is below the minimum by itself. It is still listed, because the cache
    // folders of one application form a single item and are judged together.
    h.file("Library/Application Support/Slack/GPUCache/b", 40 * KB);
    // The largest folder of Slack is not a cache folder, so it must neither be listed nor add to
    // the size.
    h.file("Library/Application Support/Slack/Other/c", 900 * KB);
    h.file("Library/Application Support/Tiny/Cache/a", 8 * KB);
    // Two files of 150 KB make 300 KB for the container, which puts it ahead of Slack with about
    // 160 KB.
    h.file("Library/Containers/com.example.Reader/Data/Library/Caches/one", 150 * KB);
    h.file("Library/Containers/com.example.Reader/Data/Library/Caches/two", 150 * KB);
    h.dir("Library/Containers/com.example.Empty/Data/Library/Caches");
    // Both Apple containers are well over the minimum, so only their names can keep them out, with
    // or without the group prefix.
    h.file("Library/Containers/com.apple.mail/Data/Library/Caches/x", 500 * KB);
    h.file("Library/Containers/group.com.apple.notes/Data/Library/Caches/x", 500 * KB);
    const auto o = scan();
    const auto* caches = category(o, "caches");
    ASSERT_TRUE(caches);
    EXPECT_EQ(itemNames(caches), (QStringList{"com.example.Reader", "Slack (cache nội bộ)"}));
    const auto* slack = item(caches, "Slack (cache nội bộ)");
    EXPECT_EQ(slack->paths, (std::vector{h / "Library/Application Support/Slack/Cache",
                                         h / "Library/Application Support/Slack/GPUCache"}));
    EXPECT_EQ(slack->size, allocatedTree(slack->paths[0]) + allocatedTree(slack->paths[1]));
    const auto* reader = item(caches, "com.example.Reader");
    ASSERT_EQ(reader->paths.size(), 2u);   // the Caches folder's entries, never the folder itself
    for (const auto& p : reader->paths)
        EXPECT_EQ(p.parent_path(), h / "Library/Containers/com.example.Reader/Data/Library/Caches");
}

TEST_F(Junk, DisplayNamesComeFromInstalledBundles)
{
    // The plist holds only an identifier, so the display name Reader Pro has to come from the
    // bundle's folder name.
    h.file("Applications/Reader Pro.app/Contents/Info.plist",
           std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
                       "<string>com.example.Reader</string></dict></plist>"));
    // Must come after the bundle is written: a table built earlier would not know it, and the raw
    // identifier would be shown.
    BundleLookup::resetForTesting();
    h.file("Library/Caches/com.example.Reader/x", 200 * KB);
    h.file("Library/Application Support/com.example.Reader/Cache/x", 300 * KB);
    h.file("Library/Logs/com.example.Reader/x.log", 10);
    const auto o = scan();
    // The support folder has 300 KB and the plain cache 200 KB, so the item with the suffix comes
    // first. Both resolve to the same application.
    EXPECT_EQ(itemNames(category(o, "caches")), (QStringList{"Reader Pro (cache nội bộ)", "Reader Pro"}));
    EXPECT_EQ(itemNames(category(o, "logs")), QStringList{"Reader Pro"});
}

TEST_F(Junk, DisplayNameIsSafeFromManyThreads)
{
    h.file("Applications/Reader Pro.app/Contents/Info.plist",
           std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
                       "<string>com.example.Reader</string></dict></plist>"));
    BundleLookup::resetForTesting();   // the first lookups race to build the table
    // One counter per thread, so the threads never write to the same element and the test adds no
    // data race of its own.
    std::vector<int> wrong(8, 0);
    {
        // The jthreads join when this block ends. Without the block, the counters would be read
        // while threads may still be writing.
        std::vector<std::jthread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&wrong, t] {
                for (int n = 0; n < 200; ++n)
                    wrong[t] += Scanners::displayName("com.example.Reader") != QString("Reader Pro");
            });
    }
    EXPECT_EQ(wrong, std::vector<int>(8, 0));
}

TEST_F(Junk, EqualSizesKeepSourceOrder)
{
    // Same shape, same size: a folder holding one 200 KB file.
    h.file("Library/Application Support/Zed/Cache/f", 200 * KB);
    // Written second but expected first: ties follow the order in which the scanner visits its
    // sources, not the order of creation.
    h.file("Library/Caches/Zed/f", 200 * KB);
    const auto o = scan();
    EXPECT_EQ(itemNames(category(o, "caches")), (QStringList{"Zed", "Zed (cache nội bộ)"}));
}

TEST_F(Junk, DeveloperJunk)
{
    // The sizes fall from 400 KB to 210 KB in the order expected below, so each entry's place is
    // fixed by size alone.
    h.file("Library/Developer/Xcode/DerivedData/App-abc/x", 400 * KB);
    h.file("Library/Developer/Xcode/iOS DeviceSupport/17.2 (21C62)/x", 300 * KB);
    h.file("Library/Caches/pip/x", 210 * KB);
    h.file(".npm/_cacache/x", 220 * KB);
    h.file(".gradle/caches/x", 230 * KB);
    h.file("Library/Caches/ms-playwright/x", 240 * KB);
    h.file("Library/Developer/CoreSimulator/Caches/x", 250 * KB);
    setRunning({"com.apple.dt.Xcode"});
    const auto o = scan();
    const auto* dev = category(o, "dev");
    ASSERT_TRUE(dev);
    EXPECT_EQ(itemNames(dev), (QStringList{"App-abc", "Device Support 17.2 (21C62)", "Cache trình giả lập iOS",
                                           "Trình duyệt Playwright", "Cache Gradle", "Cache npm", "Cache pip"}));
    const auto* derived = item(dev, "App-abc");
    EXPECT_FALSE(derived->preselected);   // Xcode runs
    // Unlike an application cache, this item keeps its usual text while its application is open;
    // only the preselection changes.
    EXPECT_EQ(derived->detail, QString("Xcode DerivedData"));
    EXPECT_FALSE(item(dev, "Device Support 17.2 (21C62)")->preselected);
    EXPECT_EQ(item(dev, "Device Support 17.2 (21C62)")->detail, QString("Tạo lại khi cắm thiết bị"));
    for (const char* heavy : {"Cache Gradle", "Trình duyệt Playwright", "Cache trình giả lập iOS"}) {
        EXPECT_FALSE(item(dev, heavy)->preselected) << heavy;
        EXPECT_EQ(item(dev, heavy)->detail, QString("Phải tải lại khá nhiều, nên cân nhắc"));
    }
    EXPECT_TRUE(item(dev, "Cache npm")->preselected);
    EXPECT_EQ(item(dev, "Cache npm")->detail, QString("Sẽ tải lại khi cần"));
    EXPECT_EQ(item(dev, "Cache npm")->paths, std::vector{h / ".npm/_cacache"});
    for (const auto& i : dev->items)
        EXPECT_EQ(i.mode, RemovalMode::delete_);

    // Same files, nothing running: the choice flips back, which shows that the running Xcode was
    // the reason.
    setRunning({});
    // The outcome is a temporary that lives until the end of this statement, so a pointer into it
    // must not be kept for later.
    EXPECT_TRUE(item(category(scan(), "dev"), "App-abc")->preselected);
}

TEST_F(Junk, InstallersGoToTheTrashUnselected)
{
    // Only the last extension counts, in any case. Setup.DMG matches, setup.dmg.zip is a zip, and
    // .dmg is a hidden name without an extension.
    h.file("Downloads/Setup.DMG", 300 * KB);
    h.file("Downloads/setup.dmg.zip", 300 * KB);
    h.file("Downloads/.dmg", 300 * KB);
    h.file("Desktop/Tool.pkg/Contents/x", 200 * KB);   // a folder with an installer extension
    // The right extension, but 10 KB is below the minimum.
    h.file("Desktop/small.iso", 10 * KB);
    const auto o = scan();
    const auto* inst = category(o, "installers");
    ASSERT_TRUE(inst);
    EXPECT_EQ(itemNames(inst), (QStringList{"Setup.DMG", "Tool.pkg"}));
    EXPECT_EQ(item(inst, "Setup.DMG")->detail, QString("Downloads"));
    EXPECT_EQ(item(inst, "Tool.pkg")->detail, QString("Desktop"));
    for (const auto& i : inst->items) {
        EXPECT_EQ(i.mode, RemovalMode::trash);
        EXPECT_FALSE(i.preselected);
    }
}

TEST_F(Junk, DeviceBackupsReadTheirInfoPlist)
{
    const std::string plist =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Device Name</key><string>iPhone của An</string>"
        "<key>Last Backup Date</key><date>2024-03-05T10:20:30Z</date></dict></plist>";
    h.file("Library/Application Support/MobileSync/Backup/aaa/Info.plist", plist);
    h.file("Library/Application Support/MobileSync/Backup/aaa/data", 400 * KB);
    // Cut off inside a key, so the plist can't be parsed. The backup must still be listed, under
    // its folder name and without a date.
    h.file("Library/Application Support/MobileSync/Backup/bbb/Info.plist", std::string("<plist><dict><key>Dev"));
    h.file("Library/Application Support/MobileSync/Backup/bbb/data", 300 * KB);
    // This one parses, but the device name is a number. A value of the wrong type is treated like
    // a missing one and the folder name is used.
    h.file("Library/Application Support/MobileSync/Backup/ccc/Info.plist",
           std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Device Name</key><integer>4</integer>"
                       "</dict></plist>"));
    h.file("Library/Application Support/MobileSync/Backup/ccc/data", 200 * KB);
    const auto o = scan();
    const auto* b = category(o, "backups");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->detail, QString("Không tự chọn vì không thể tạo lại."));
    EXPECT_EQ(itemNames(b), (QStringList{"iPhone của An", "bbb", "ccc"}));
    EXPECT_EQ(b->items[0].date, QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30), Qt::UTC));
    EXPECT_FALSE(b->items[1].date);
    for (const auto& i : b->items) {
        EXPECT_EQ(i.mode, RemovalMode::trash);
        EXPECT_FALSE(i.preselected);
        EXPECT_EQ(i.detail, QString("Bản sao lưu iOS, hãy chắc chắn trước khi xoá"));
    }
    // The categories keep their fixed order.
    h.file("Library/Logs/x.log", 10);
    h.file("Downloads/a.dmg", 200 * KB);
    // Logs come first with a single small file and backups last with the most data, so categories
    // are not sorted by size as items are.
    EXPECT_EQ(categoryIds(scan()), (QStringList{"logs", "installers", "backups"}));
}

TEST_F(Junk, LinksNeverLeadOutOfTheHome)
{
    // Every file outside is far over the minimum, so only the links can be the reason that nothing
    // is listed.
    const auto outside = h.root().parent_path() / "outside";
    h.file(outside / "Caches/Big/x", 500 * KB);
    h.file(outside / "npm/_cacache/x", 500 * KB);
    h.file(outside / "app/Cache/x", 500 * KB);
    // The links sit at different depths: a scanned folder itself, the parent of a tool cache, an
    // application's support folder and a single log file. Each is a separate way out of the home.
    h.symlink("Library/Caches", outside / "Caches");
    h.symlink(".npm", outside / "npm");
    h.symlink("Library/Application Support/Linked", outside / "app");
    h.symlink("Library/Logs/latest.log", outside / "Caches/Big/x");
    const auto o = scan();
    EXPECT_TRUE(o.categories.empty());
}

TEST_F(Junk, CancelledScanMeasuresNothingFurther)
{
    // One file for each of four sources, all large enough to be listed, so every loop in the scan
    // has something it could wrongly pick up.
    h.file("Library/Caches/A/x", 200 * KB);
    h.file("Library/Application Support/B/Cache/x", 200 * KB);
    h.file("Library/Logs/x.log", 10);
    h.file("Downloads/a.dmg", 200 * KB);
    ScanContext ctx;
    ctx.cancel();
    const auto o = Scanners::junk(ctx);
    EXPECT_TRUE(o.categories.empty());
    // No bytes means that no size was added before the cancellation was noticed.
    EXPECT_EQ(ctx.bytes(), 0);
}

TEST_F(Junk, FreedesktopHomeUsesItsOwnFolders)
{
    // Needs no reset at the end of the test, since the fixture's TearDown drops the override.
    HomeRoots::setStyleForTesting(Platform::HomeStyle::freedesktop);
    h.file(".cache/yarn/x", 300 * KB);             // a tool cache, listed as such only
    h.file(".cache/google-chrome/Default/x", 400 * KB);
    h.file(".cache/thumbnails/x", 200 * KB);
    h.file(".config/Code/CachedData/x", 250 * KB);
    h.file(".var/app/org.example.Viewer/cache/x", 150 * KB);
    h.file("Downloads/tool.iso", 120 * KB);
    h.file("Library/Caches/mac-only/x", 900 * KB);  // not a place on this kind of home
    // The running list still uses bundle identifiers, and the scanner has to tie them to folder
    // names such as google-chrome and Code.
    setRunning({"com.google.Chrome", "com.microsoft.VSCode"});
    const auto o = scan();
    const auto* caches = category(o, "caches");
    ASSERT_TRUE(caches);
    // Sorted by size across four kinds of source: 400, 250, 200 and 150 KB. The yarn folder has
    // 300 KB and would be second if it were also taken for an application cache.
    EXPECT_EQ(itemNames(caches), (QStringList{"google-chrome", "Code (cache nội bộ)", "thumbnails", "org.example.Viewer"}));
    EXPECT_FALSE(item(caches, "google-chrome")->preselected);
    EXPECT_FALSE(item(caches, "Code (cache nội bộ)")->preselected);
    EXPECT_TRUE(item(caches, "thumbnails")->preselected);
    EXPECT_EQ(itemNames(category(o, "dev")), QStringList{"Cache Yarn"});
    EXPECT_EQ(itemNames(category(o, "installers")), QStringList{"tool.iso"});
}
