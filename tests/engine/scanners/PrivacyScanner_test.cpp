/*
 * Checks which browser traces and recent-item lists the privacy scanner offers for removal, and
 * how it groups them into one category per browser. The tests build profiles in a FakeHome and
 * then call scan(), which finds the home through Env::home() and also checks that what was found
 * may be removed, so the FakeHome must exist before the call and outlive it. One test switches the
 * home style to freedesktop around the scan. The last one ties the scanner to the process lookup:
 * the identifiers an item names in requiresQuit must be those the platform gives for running
 * browsers.
 */
#include "engine/Env.h"
#include "engine/HomeRoots.h"
#include "engine/scanners/Scanners.h"
#include "platform/RunningApplications.h"
#include "support/FakeHome.h"
#include "support/Outcomes.h"

#include <gtest/gtest.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

const std::filesystem::path chrome = "Library/Application Support/Google/Chrome";

// Scans with a fresh context and runs expectRemovable() on the outcome before returning it, so a
// test that calls this checks removability even if it only looks at names.
ScanOutcome scan()
{
    ScanContext ctx;
    auto o = Scanners::privacy(ctx);
    expectRemovable(o, Env::home());
    return o;
}

// Preferences is the file that makes a folder count as a browser profile. Without it a History
// file in the folder is ignored, as the Crashpad folder shows further down.
void profile(FakeHome& h, const std::filesystem::path& dir)
{
    h.file(dir / "Preferences", "{}");
}

} // namespace

TEST(PrivacyScanner, EmptyHomeGivesNothing)
{
    FakeHome h;
    const auto o = scan();
    EXPECT_TRUE(o.categories.empty());
    EXPECT_FALSE(o.needsFullDiskAccess);
}

TEST(PrivacyScanner, SingleChromeProfile)
{
    FakeHome h;
    profile(h, chrome / "Default");
    // The sizes differ so that the order of the items can be told from an order by size.
    h.file(chrome / "Default/History", 20000);
    h.file(chrome / "Default/History-journal", 10);
    h.file(chrome / "Default/Sessions/Session_1", 3000);
    h.file(chrome / "Default/Cookies", 8000);
    const auto o = scan();
    ASSERT_EQ(categoryIds(o), QStringList{"com.google.Chrome"});
    const auto* c = category(o, "com.google.Chrome");
    EXPECT_EQ(c->title, QString("Google Chrome"));
    EXPECT_EQ(c->detail, QString("Hãy thoát trình duyệt trước khi dọn."));
    EXPECT_EQ(c->symbol, QString("globe"));
    EXPECT_FALSE(c->keepOne);
    // The order is by kind, not size: the 8000 bytes of cookies come after the 3000 bytes of
    // sessions. With a single profile the names carry no profile suffix.
    EXPECT_EQ(itemNames(c), (QStringList{"Lịch sử duyệt web", "Phiên và thẻ đã mở", "Cookie"}));
    const auto& history = c->items[0];
    EXPECT_EQ(history.detail, QString("Gồm cả lịch sử tải xuống"));
    // The journal belongs to the database beside it, so both go in one item and both count in its
    // size.
    EXPECT_EQ(history.paths, (std::vector{h / chrome / "Default/History", h / chrome / "Default/History-journal"}));
    EXPECT_EQ(history.size, allocated(history.paths[0]) + allocated(history.paths[1]));
    EXPECT_EQ(c->items[1].detail, QString("Không khôi phục được các thẻ cũ"));
    EXPECT_EQ(c->items[1].size, allocatedTree(h / chrome / "Default/Sessions"));
    EXPECT_EQ(c->items[2].detail, QString("Bạn sẽ bị đăng xuất khỏi các trang web"));
    // Nothing here is preselected, unlike the Mail and Trash items: the user has to choose to lose
    // history or logins. The browser must be closed, as it holds these files open while it runs.
    for (const auto& i : c->items) {
        EXPECT_EQ(i.requiresQuit, QString("com.google.Chrome"));
        EXPECT_EQ(i.mode, RemovalMode::delete_);
        EXPECT_FALSE(i.preselected);
        EXPECT_FALSE(i.date);
    }
}

TEST(PrivacyScanner, SeveralProfilesAndCompanionFiles)
{
    FakeHome h;
    // Two profiles, so each name gets its profile folder in brackets to keep the items apart.
    const auto edge = std::filesystem::path("Library/Application Support/Microsoft Edge");
    profile(h, edge / "Default");
    profile(h, edge / "Profile 1");
    h.file(edge / "Default/History-wal", 100);                  // the database file itself is gone
    h.file(edge / "Default/Cookies", 100);
    h.file(edge / "Default/Network/Cookies", 100);
    h.file(edge / "Default/Network/Cookies-shm", 100);
    h.file(edge / "Profile 1/Network/Cookies", 100);
    h.file(edge / "Crashpad/History", 100);                     // no Preferences: not a profile
    h.file(edge / "Local State", "{}");
    const auto o = scan();
    const auto* c = category(o, "com.microsoft.edgemac");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->title, QString("Microsoft Edge"));
    QStringList names = itemNames(c);
    // The test files are of nearly equal size, so the names are sorted and no order is demanded of
    // the scanner here.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Cookie (Default)", "Cookie (Profile 1)", "Lịch sử duyệt web (Default)"}));
    // A companion file is enough for an item: the -wal file is offered although History itself
    // does not exist.
    EXPECT_EQ(item(c, "Lịch sử duyệt web (Default)")->paths, std::vector{h / edge / "Default/History-wal"});
    // Cookies may lie in the profile folder or in its Network folder. Both places go into a single
    // item, companions included, because removing one alone would leave cookies behind.
    EXPECT_EQ(item(c, "Cookie (Default)")->paths,
              (std::vector{h / edge / "Default/Cookies", h / edge / "Default/Network/Cookies",
                           h / edge / "Default/Network/Cookies-shm"}));
    EXPECT_EQ(item(c, "Cookie (Profile 1)")->paths, std::vector{h / edge / "Profile 1/Network/Cookies"});
    for (const auto& i : c->items)
        EXPECT_EQ(i.requiresQuit, QString("com.microsoft.edgemac"));
}

TEST(PrivacyScanner, CategoriesInBrowserOrderAndOnlyWithFindings)
{
    FakeHome h;
    const std::filesystem::path support = "Library/Application Support";
    // Created in the reverse of the order expected below, so a result in creation order would
    // fail.
    for (const char* root : {"CocCoc/Browser", "BraveSoftware/Brave-Browser", "Google/Chrome"}) {
        profile(h, support / root / "Default");
        h.file(support / root / "Default/History", 100);
    }
    profile(h, support / "Microsoft Edge/Default");                 // a profile without traces
    h.file(support / "Firefox/Profiles/abcd.default-release/cookies.sqlite", 100);
    // Gives no item. Firefox keeps bookmarks in places.sqlite along with the history, so deleting
    // the file would take them too.
    h.file(support / "Firefox/Profiles/efgh.old/places.sqlite", 100);
    h.file("Library/Safari/History.db", 100);
    h.file("Library/Safari/History.db-wal", 100);
    // Of these four lists the first two are expected. The match minds case, so recentstuff is left
    // out, and FavoriteItems is something the user put together, not a trace.
    h.file(support / "com.apple.sharedfilelist/com.apple.LSSharedFileList.RecentDocuments.sfl2", 100);
    h.file(support / "com.apple.sharedfilelist/com.apple.LSSharedFileList.RecentApplications.sfl2", 100);
    h.file(support / "com.apple.sharedfilelist/com.apple.LSSharedFileList.recentstuff.sfl2", 100);
    h.file(support / "com.apple.sharedfilelist/com.apple.LSSharedFileList.FavoriteItems.sfl2", 100);
    const auto o = scan();
    EXPECT_EQ(categoryIds(o), (QStringList{"com.google.Chrome", "com.brave.Browser", "com.coccoc.Coccoc", "firefox",
                                           "safari", "recents"}));
    EXPECT_EQ(category(o, "com.coccoc.Coccoc")->title, QString("Cốc Cốc"));
    EXPECT_EQ(category(o, "com.brave.Browser")->items[0].name, QString("Lịch sử duyệt web"));

    const auto* ff = category(o, "firefox");
    EXPECT_EQ(ff->symbol, QString("flame.fill"));
    EXPECT_EQ(itemNames(ff), QStringList{"Cookie (abcd.default-release)"});   // named even when alone
    EXPECT_EQ(ff->items[0].requiresQuit, QString("org.mozilla.firefox"));
    EXPECT_EQ(ff->items[0].detail, QString("Bạn sẽ bị đăng xuất khỏi các trang web"));

    const auto* safari = category(o, "safari");
    EXPECT_EQ(safari->title, QString("Safari"));
    EXPECT_EQ(safari->detail, QString("Hãy thoát Safari trước khi dọn."));
    EXPECT_EQ(safari->symbol, QString("safari.fill"));
    // Checked with ASSERT because the lines after it index the first item. The database and its
    // -wal file make one item with two paths.
    ASSERT_EQ(safari->items.size(), 1u);
    EXPECT_EQ(safari->items[0].name, QString("Lịch sử duyệt web"));
    EXPECT_EQ(safari->items[0].detail, QString("Lịch sử Safari trên máy này"));
    EXPECT_EQ(safari->items[0].requiresQuit, QString("com.apple.Safari"));
    EXPECT_EQ(safari->items[0].paths.size(), 2u);

    const auto* recents = category(o, "recents");
    EXPECT_EQ(recents->title, QString("Mục gần đây"));
    EXPECT_EQ(recents->detail, QString("Danh sách tệp và ứng dụng vừa mở."));
    EXPECT_EQ(recents->symbol, QString("clock.fill"));
    ASSERT_EQ(recents->items.size(), 1u);
    const auto& r = recents->items[0];
    EXPECT_EQ(r.name, QString("Danh sách mục gần đây"));
    EXPECT_EQ(r.detail, QString("Chỉ xoá danh sách, không xoá tệp"));
    // Unlike the browser items, this one names no application that has to quit first.
    EXPECT_FALSE(r.requiresQuit);
    EXPECT_FALSE(r.preselected);
    ASSERT_EQ(r.paths.size(), 2u);
    // Together with the count of two, this shows that neither recentstuff nor FavoriteItems was
    // taken.
    for (const auto& p : r.paths)
        EXPECT_NE(p.filename().native().find("Recent"), std::string::npos) << p;
    EXPECT_FALSE(o.needsFullDiskAccess);
}

TEST(PrivacyScanner, ProfilesLinkedOutOfTheHomeAreLeftAlone)
{
    FakeHome h;
    const auto outside = h.root().parent_path() / "elsewhere";
    // The folder outside has its own Preferences, so it would pass for a profile if the link were
    // followed.
    h.file(outside / "Preferences", "{}");
    h.file(outside / "History", 100);
    h.file(outside / "Network/Cookies", 100);
    h.symlink(chrome / "Default", outside);
    profile(h, chrome / "Profile 2");
    // The same one level down: the profile is real and inside the home, but its Network folder
    // leads out, so the cookies behind it must not be offered.
    h.symlink(chrome / "Profile 2/Network", outside / "Network");
    const auto o = scan();
    EXPECT_TRUE(o.categories.empty());
}

TEST(PrivacyScanner, FreedesktopHomeUsesXdgProfiles)
{
    FakeHome h;
    HomeRoots::setStyleForTesting(Platform::HomeStyle::freedesktop);
    profile(h, ".config/google-chrome/Default");
    h.file(".config/google-chrome/Default/History", 100);
    profile(h, ".config/BraveSoftware/Brave-Browser/Default");
    h.file(".config/BraveSoftware/Brave-Browser/Default/Cookies", 100);
    h.file(".mozilla/firefox/x1y2.default-esr/cookies.sqlite", 100);
    h.file(".mozilla/firefox/x1y2.default-esr/cookies.sqlite-wal", 100);
    // A plain file next to the profile folders; it must not be taken for a profile.
    h.file(".mozilla/firefox/profiles.ini", "[General]\n");
    h.file(".local/share/recently-used.xbel", "<xbel/>");
    h.file("Library/Safari/History.db", 100);                        // no such place on this home
    // The style has to stay set until scan() returns, since the removability check inside it runs
    // under that style too. It is reset before the first check.
    const auto o = scan();
    HomeRoots::setStyleForTesting(std::nullopt);
    // The ids are the same as on macOS, com.google.Chrome for instance, although the folders have
    // other names. There is no safari category, even with its file present.
    EXPECT_EQ(categoryIds(o), (QStringList{"com.google.Chrome", "com.brave.Browser", "firefox", "recents"}));
    EXPECT_EQ(category(o, "firefox")->items[0].paths.size(), 2u);
    EXPECT_EQ(category(o, "recents")->items[0].paths, std::vector{h / ".local/share/recently-used.xbel"});
}

TEST(PrivacyScanner, BrowsersAreKnownByTheirLinuxProcesses)
{
    // Every browser the scanner asks to quit is recognised when it runs here, so the cleaner
    // never deletes a live database.
    const std::pair<const char*, const char*> table[] = {
        {"chrome", "com.google.Chrome"},     {"google-chrome", "com.google.Chrome"},
        {"msedge", "com.microsoft.edgemac"}, {"brave", "com.brave.Browser"},
        {"coccoc", "com.coccoc.Coccoc"},     {"firefox", "org.mozilla.firefox"},
        {"firefox-esr", "org.mozilla.firefox"},
    };
    // Several process names may lead to one identifier: chrome and google-chrome both give
    // com.google.Chrome, firefox and firefox-esr both org.mozilla.firefox.
    for (const auto& [exe, id] : table)
        EXPECT_EQ(Platform::knownBundleIdentifier(exe), QString(id)) << exe;
    // An unknown program yields no identifier, so it is not mistaken for a browser.
    EXPECT_FALSE(Platform::knownBundleIdentifier("bash"));
}
