// Scanners on a Linux home holding what the browsers themselves wrote: Debian's Chromium and
// Firefox in both of its layouts (a shared fixture), plus the same profiles placed where the
// Snap and Flatpak packages keep them.
#include "engine/Env.h"
#include "engine/HomeRoots.h"
#include "engine/scanners/Scanners.h"
#include "platform/RunningApplications.h"
#include "support/FakeHome.h"
#include "support/Fixtures.h"
#include "support/Outcomes.h"

#include <gtest/gtest.h>

using namespace kelvra;
using namespace kelvra::test;
namespace fs = std::filesystem;

namespace {

// Gives each test a home of its own, filled with the unpacked browser profiles. The home style and
// the running application source are process-wide overrides, so they are put back after each test.
class BrowserProfiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed unpacking is fatal here, so the test body does not run on an empty home;
        // TearDown still does.
        ASSERT_TRUE(unpackFixture("browser-profiles.tar.gz", h.root()));
        HomeRoots::setStyleForTesting(Platform::HomeStyle::freedesktop);
    }
    void TearDown() override
    {
        HomeRoots::setStyleForTesting(std::nullopt);
        Platform::setRunningApplicationsSourceForTesting({});
    }
    // Copies a profile folder of the fixture to another place in the home.
    void place(const fs::path& from, const fs::path& to)
    {
        // A recursive fs::copy creates the target folder itself but not the folders above it.
        fs::create_directories((h / to).parent_path());
        fs::copy(h / from, h / to, fs::copy_options::recursive);
    }
    // Lists the first path of each item, sorted so that a comparison does not depend on the order
    // of the scan. An item without paths makes at() throw, which fails the test.
    std::vector<fs::path> firstPaths(const ScanCategory* c)
    {
        std::vector<fs::path> out;
        for (const auto& i : c->items)
            out.push_back(i.paths.at(0));
        std::sort(out.begin(), out.end());
        return out;
    }

    FakeHome h;
};

} // namespace

TEST_F(BrowserProfiles, PrivacyFindsChromiumAndFirefoxInEveryLayout)
{
    const fs::path chromium = ".config/chromium/Default";
    const fs::path classic = ".mozilla/firefox/qzhe2rss.default-esr";
    const fs::path xdg = ".config/mozilla/firefox/ua8dm6ux.default-esr";
    place(chromium, "snap/chromium/common/chromium/Default");
    place(chromium, ".var/app/org.chromium.Chromium/config/chromium/Default");
    place(classic, "snap/firefox/common/.mozilla/firefox/aaaa.default");
    place(xdg, ".var/app/org.mozilla.firefox/config/mozilla/firefox/bbbb.default");

    ScanContext ctx;
    const ScanOutcome o = Scanners::privacy(ctx);
    expectRemovable(o, Env::home());
    // Copies from different packages join the category of their browser instead of making new
    // ones.
    EXPECT_EQ(categoryIds(o), (QStringList{"org.chromium.Chromium", "firefox"}));
    const auto* c = category(o, "org.chromium.Chromium");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->title, "Chromium");
    // One item comes from each profile: the one in the fixture and the two placed above, Snap and
    // Flatpak, make 3.
    EXPECT_EQ(itemNames(c).filter(QStringLiteral("Lịch sử duyệt web (Default)")).size(), 3);
    EXPECT_EQ(itemNames(c).filter(QStringLiteral("Cookie (Default)")).size(), 3);
    for (const auto& i : c->items)
        EXPECT_EQ(i.requiresQuit, QStringLiteral("org.chromium.Chromium"));

    const auto* f = category(o, "firefox");
    ASSERT_TRUE(f);
    // Two layouts from the fixture plus two placed copies make four. The dot sorts before letters,
    // so the snap path comes last. The database itself must be the first path of its item, ahead
    // of its companion.
    EXPECT_EQ(firstPaths(f), (std::vector<fs::path>{
                                 h / ".config/mozilla/firefox/ua8dm6ux.default-esr/cookies.sqlite",
                                 h / ".mozilla/firefox/qzhe2rss.default-esr/cookies.sqlite",
                                 h / ".var/app/org.mozilla.firefox/config/mozilla/firefox/bbbb.default/cookies.sqlite",
                                 h / "snap/firefox/common/.mozilla/firefox/aaaa.default/cookies.sqlite",
                             }));
    for (const auto& i : f->items) {
        EXPECT_EQ(i.requiresQuit, QStringLiteral("org.mozilla.firefox"));
        EXPECT_EQ(i.paths.size(), 2u);   // with its -wal
    }
}

TEST_F(BrowserProfiles, JunkTakesChromiumsGpuCacheAndLeavesItWhileChromiumRuns)
{
    // Reports Chromium as running without starting it; the identifier is what ties the process to
    // its cache.
    Platform::setRunningApplicationsSourceForTesting([] {
        Platform::RunningApplication app;
        app.pid = 4242;
        app.bundleIdentifier = QStringLiteral("org.chromium.Chromium");
        app.localizedName = QStringLiteral("Chromium");
        return std::vector{app};
    });
    ScanContext ctx;
    const ScanOutcome o = Scanners::junk(ctx);
    expectRemovable(o, Env::home());
    const auto* caches = category(o, "caches");
    ASSERT_TRUE(caches);
    // Points into the outcome o, so it is valid only while o exists. The match requires the cache
    // folder to be the sole path, so an item covering more than this folder does not count.
    const ScanItem* internal = nullptr;
    for (const auto& i : caches->items)
        if (i.paths.size() == 1 && i.paths[0] == h / ".config/chromium/Default/GPUCache")
            internal = &i;
    ASSERT_TRUE(internal) << itemNames(caches).join(", ").toStdString();
    EXPECT_EQ(internal->size, allocatedTree(h / ".config/chromium/Default/GPUCache"));
    // The running browser does not hide the item; it only keeps it from being ticked in advance.
    EXPECT_FALSE(internal->preselected);
}

TEST(PackagedBrowsers, ProcessesOfSnapAndFlatpakPackagesAreKnownByTheirPackage)
{
    // A Snap package shows in the path, so the second row works with an empty cgroup. A path under
    // /app names no package, so the Flatpak id is taken from the cgroup:
    // "app-flatpak-org.chromium.Chromium-81234.scope" gives "org.chromium.Chromium", without the
    // prefix and the trailing number. The last two rows must stay empty: one is an ordinary
    // installation, the other merely resembles snap in its path and its service name.
    const struct {
        const char* exe;
        const char* cgroup;
        const char* package;
    } table[] = {
        {"/snap/chromium/3012/usr/lib/chromium-browser/chrome",
         "0::/user.slice/user-1000.slice/user@1000.service/app.slice/snap.chromium.chromium-1f2e.scope\n", "chromium"},
        {"/snap/firefox/5123/usr/lib/firefox/firefox", "", "firefox"},
        {"/app/chromium/chrome",
         "0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-flatpak-org.chromium.Chromium-81234.scope\n",
         "org.chromium.Chromium"},
        {"/app/lib/firefox/firefox", "0::/user.slice/app.slice/app-flatpak-org.mozilla.firefox-7.scope\n",
         "org.mozilla.firefox"},
        {"/usr/lib/chromium/chromium", "0::/user.slice/user-1000.slice/session-2.scope\n", ""},
        {"/usr/bin/snapper", "0::/system.slice/snapd.service\n", ""},
    };
    for (const auto& row : table)
        EXPECT_EQ(Platform::packageOfProcess(row.exe, row.cgroup), row.package) << row.exe;
}
