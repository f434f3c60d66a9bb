/*
 * Drives UninstallerModel through loading, filtering, the search for leftovers and the removal
 * itself, with fake services and real bundle files in a FakeHome so that sizes are measured. A
 * test loads the inventory, selects an app, which starts the search for its leftovers, and then
 * uninstalls. The removal asks matching running instances to quit, waits for them, cleans the
 * bundle and only then the leftovers. Results are read from the model and from the cleaner calls
 * that Fake records. The model's operations are coroutines, and QCoro::waitFor runs the event loop
 * until one ends; a test that needs two at once keeps the first task and awaits it later.
 */
#include "models/UninstallerModel.h"

#include "ModelTestSupport.h"
#include "models/ByteSize.h"
#include "support/FakeHome.h"

#include <QCoroTask>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>

using namespace kelvra;
using namespace kelvra::test;
using Platform::RunningApplication;

namespace {

// Without an explicit id one is made from the name: "Bear Notes" gives "com.example.bearnotes".
// The url must match the folder created in the fixture, or there is no bundle to measure.
InstalledApp app(const FakeHome& home, const QString& name, const QString& bundleID = {})
{
    InstalledApp a;
    a.url = home / "Applications" / (name.toStdString() + ".app");
    a.name = name;
    a.bundleID = bundleID.isEmpty() ? "com.example." + name.toLower().remove(' ') : bundleID;
    return a;
}

ScanItem leftover(const QString& name, std::int64_t size = 1000)
{
    ScanItem i = makeItem(name, size, true);
    i.mode = RemovalMode::trash;
    return i;
}

// Injected services with a switchable inventory, per-app leftovers, a recording cleaner and
// a fake set of running applications.
struct Fake {
    // Shared with the service lambdas, so a change made by a test is seen by models already built.
    // The fake cleaner also erases from it, and a later load no longer finds a removed app.
    std::shared_ptr<std::vector<InstalledApp>> inventory = std::make_shared<std::vector<InstalledApp>>();
    std::shared_ptr<std::atomic<int>> inventoryCalls = std::make_shared<std::atomic<int>>(0);
    // Copied into the inventory lambda when services() runs, so it has to be set before that call.
    // Null means no waiting.
    std::shared_ptr<Gate> inventoryGate;
    std::shared_ptr<std::map<QString, std::vector<ScanItem>>> found = std::make_shared<std::map<QString, std::vector<ScanItem>>>();
    std::shared_ptr<std::map<QString, std::shared_ptr<Gate>>> leftoverGates = std::make_shared<std::map<QString, std::shared_ptr<Gate>>>();
    // One record per cleaner call, in call order, which lets tests check that the bundle went
    // before its leftovers.
    struct Call {
        std::vector<ScanItem> items;
        Cleaner::FinderFallback finder;
    };
    std::shared_ptr<std::vector<Call>> cleans = std::make_shared<std::vector<Call>>();
    std::shared_ptr<QSet<QString>> failing = std::make_shared<QSet<QString>>();   // item names
    // Held by the inventory, leftovers and cleaner lambdas while they touch the shared containers,
    // since the model may run them away from the test's thread.
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
    std::vector<RunningApplication> running;
    std::shared_ptr<int> quitRequests = std::make_shared<int>(0);
    std::shared_ptr<int> stubbornChecks = std::make_shared<int>(0);   // checks that still see it running

    UninstallerModel::Services services()
    {
        UninstallerModel::Services s;
        s.inventory = [inv = inventory, calls = inventoryCalls, gate = inventoryGate, m = mutex] {
            ++*calls;
            // Blocks the calling thread until the test opens the gate. It is done before taking
            // the mutex, so a waiting inventory does not hold up the other services.
            if (gate)
                gate->wait();
            std::lock_guard g(*m);
            return *inv;
        };
        s.leftovers = [f = found, gates = leftoverGates, m = mutex](const InstalledApp& a, const std::vector<InstalledApp>&) {
            // The gate is copied out under the lock and waited on after it is released. Waiting
            // with the lock held would block the search for every other app, and a test that opens
            // Arc's gate only after Bear Notes is done would hang.
            std::shared_ptr<Gate> gate;
            {
                std::lock_guard g(*m);
                if (auto it = gates->find(a.name); it != gates->end())
                    gate = it->second;
            }
            if (gate)
                gate->wait();
            std::lock_guard g(*m);
            // An app without an entry gets an empty list. The lookup inserts that entry, so even
            // this read needs the lock.
            return (*f)[a.name];
        };
        s.cleaner = [c = cleans, fail = failing, inv = inventory, m = mutex](const std::vector<ScanItem>& items, ScanContext&, Cleaner::FinderFallback finder) {
            std::lock_guard g(*m);
            c->push_back({items, finder});
            CleanReport r;
            for (const auto& i : items) {
                // Failures are chosen by item name. A failing item is reported with its reason and
                // stays out of the removed ids, the byte total and the inventory change.
                if (fail->contains(i.name)) {
                    r.failures.push_back({QUuid::createUuid(), i.name, QString::fromUtf8("Không đủ quyền")});
                    continue;
                }
                r.removed.insert(i.id());
                r.trashed += i.size;
                // Only an item whose first path is an app's url, which is the bundle itself, takes
                // that app out of the inventory. The item must have at least one path.
                std::erase_if(*inv, [&](const InstalledApp& a) { return a.url == i.paths.front(); });
            }
            return r;
        };
        // Captures this and reads the list at call time, so the Fake must outlive the model. The
        // other lambdas hold their own shared pointers.
        s.control.running = [this] { return running; };
        s.control.requestQuit = [q = quitRequests](const RunningApplication&) { ++*q; return true; };
        // Tests the count and then lowers it: starting from 2 the answers are true, true, false.
        // With the default of 0 the first check already says the app has gone.
        s.control.isRunning = [n = stubbornChecks](const RunningApplication&) { return (*n)-- > 0; };
        // Keeps the wait for an app to quit down to milliseconds per check.
        s.quitPoll = std::chrono::milliseconds(1);
        return s;
    }
};

QStringList names(const std::vector<InstalledApp>& apps)
{
    QStringList out;
    for (const auto& a : apps)
        out << a.name;
    return out;
}

struct Uninstaller : ::testing::Test {
    // Declared before the apps because their initializers build urls from it.
    FakeHome home;
    Fake fake;
    InstalledApp arc = app(home, "Arc"), bear = app(home, "Bear Notes"), zed = app(home, "Zed");

    void SetUp() override
    {
        // With these contents the order by size is Bear Notes, Arc, Zed, which differs from the
        // order by name, so the tests can tell the two apart.
        home.file("Applications/Arc.app/Contents/MacOS/Arc", 20000);
        home.file("Applications/Bear Notes.app/Contents/MacOS/Bear", 60000);
        home.dir("Applications/Zed.app/Contents");
        *fake.inventory = {arc, bear, zed};
    }
};

} // namespace

TEST_F(Uninstaller, LoadsOnceThenSizesTheBundles)
{
    UninstallerModel m(fake.services());
    QSignalSpy loading(&m, &UninstallerModel::loadingChanged);
    QCoro::waitFor(m.load(false));
    // One change when loading starts and one when it ends.
    EXPECT_EQ(loading.count(), 2);
    EXPECT_FALSE(m.loading());
    EXPECT_EQ(names(m.apps()), QStringList({"Arc", "Bear Notes", "Zed"}));
    EXPECT_EQ(m.apps()[0].size, allocatedTree(arc.url));
    EXPECT_GT(m.apps()[1].size, m.apps()[0].size);
    // A list that is already filled is not fetched again unless the argument is true, so the
    // inventory calls go 1, 1, 2.
    QCoro::waitFor(m.load(false));
    EXPECT_EQ(*fake.inventoryCalls, 1);
    QCoro::waitFor(m.load(true));
    EXPECT_EQ(*fake.inventoryCalls, 2);

    // An empty inventory is loaded again next time.
    fake.inventory->clear();
    // The counter is shared with the first model and goes on from 2. An empty list does not count
    // as loaded, so both calls below reach the inventory and bring it to 4.
    UninstallerModel empty(fake.services());
    QCoro::waitFor(empty.load(false));
    QCoro::waitFor(empty.load(false));
    EXPECT_EQ(*fake.inventoryCalls, 4);
}

TEST_F(Uninstaller, ASecondLoadWhileOneRunsDoesNothing)
{
    fake.inventoryGate = std::make_shared<Gate>();
    UninstallerModel m(fake.services());
    // A QCoro task starts running at once and returns at its first wait, so loading is already
    // true here while the inventory is held at the gate.
    auto first = m.load(false);
    EXPECT_TRUE(m.loading());
    // Even a forced reload gives way to the one in progress. If it waited for the inventory
    // instead, the test would hang, as the gate opens only afterwards.
    QCoro::waitFor(m.load(true));
    fake.inventoryGate->open();
    QCoro::waitFor(first);
    EXPECT_EQ(*fake.inventoryCalls, 1);
    EXPECT_FALSE(m.loading());
}

TEST_F(Uninstaller, ShownFiltersAndOrders)
{
    UninstallerModel m(fake.services());
    QCoro::waitFor(m.load(false));
    m.setBySize(true);
    EXPECT_EQ(names(m.shown()), QStringList({"Bear Notes", "Arc", "Zed"}));
    // The query is not trimmed: a single space matches only the name that contains one.
    m.setQuery(" ");
    EXPECT_EQ(names(m.shown()), QStringList({"Bear Notes"}));
    // Matching ignores case, so "a" finds both Arc and Bear Notes, still ordered by size.
    m.setQuery("a");
    EXPECT_EQ(names(m.shown()), QStringList({"Bear Notes", "Arc"}));
    m.setQuery("");
    m.setBySize(false);
    EXPECT_EQ(names(m.shown()), QStringList({"Arc", "Bear Notes", "Zed"}));
}

TEST_F(Uninstaller, EqualSizesKeepNameOrder)
{
    // The sizes stay equal after rounding up to disk blocks: with 4096-byte blocks, 20000 and
    // 40000 take 20480 + 40960 = 61440 bytes, as much as 60000 takes alone.
    home.file("Applications/Arc.app/Contents/MacOS/Arc2", 40000);   // now as big as Bear Notes
    UninstallerModel m(fake.services());
    QCoro::waitFor(m.load(false));
    ASSERT_EQ(m.apps()[0].size, m.apps()[1].size);
    m.setBySize(true);
    EXPECT_EQ(names(m.shown()), QStringList({"Arc", "Bear Notes", "Zed"}));
}

TEST_F(Uninstaller, OnlyTheLastSelectedAppsLeftoversArrive)
{
    (*fake.found)["Arc"] = {leftover("arc-cache")};
    (*fake.found)["Bear Notes"] = {leftover("bear-prefs"), leftover("bear-cache")};
    auto arcGate = std::make_shared<Gate>();
    (*fake.leftoverGates)["Arc"] = arcGate;
    UninstallerModel m(fake.services());
    QCoro::waitFor(m.load(false));

    // Not awaited: the search for Arc stays at its gate while Bear Notes is selected and answered.
    // Arc's result then arrives last and must be dropped, or it would replace the list of the app
    // on display.
    auto a = m.select(arc);
    EXPECT_EQ(m.current(), arc);
    EXPECT_TRUE(m.leftovers().empty());
    QCoro::waitFor(m.select(bear));
    arcGate->open();
    QCoro::waitFor(a);
    ASSERT_EQ(m.leftovers().size(), 2u);
    EXPECT_EQ(m.leftovers()[0].name, "bear-prefs");

    // Toggling a leftover marks it as kept, and chosen is the leftovers without the kept ones. A
    // second toggle puts it back.
    m.toggle(m.leftovers()[0]);
    ASSERT_EQ(m.chosen().size(), 1u);
    EXPECT_EQ(m.chosen()[0].name, "bear-cache");
    m.toggle(m.leftovers()[0]);
    EXPECT_EQ(m.chosen().size(), 2u);
    // Leaves one item kept, so that the next selection has something to clear.
    m.toggle(m.leftovers()[1]);
    QCoro::waitFor(m.select(arc));
    EXPECT_TRUE(m.kept().isEmpty());
}

TEST_F(Uninstaller, ReloadKeepsOrClearsTheCurrentApp)
{
    (*fake.found)["Zed"] = {leftover("zed-cache")};
    UninstallerModel m(fake.services());
    QCoro::waitFor(m.load(false));
    QCoro::waitFor(m.select(zed));
    // Marks an item as kept to show that a reload preserves that choice as long as the app is
    // still there.
    m.toggle(m.leftovers()[0]);
    QCoro::waitFor(m.load(true));
    EXPECT_EQ(m.current(), zed);
    EXPECT_EQ(m.leftovers().size(), 1u);
    EXPECT_EQ(m.kept().size(), 1);
    // Takes out Zed, the last entry. The reload no longer finds the current app, so the selection
    // and its leftovers go too.
    fake.inventory->pop_back();
    QCoro::waitFor(m.load(true));
    EXPECT_EQ(m.current(), std::nullopt);
    EXPECT_TRUE(m.leftovers().empty());
}

TEST_F(Uninstaller, AnAppThatWillNotQuitIsLeftAlone)
{
    RunningApplication r;
    r.pid = 4242;
    r.startTime = 7;
    r.bundleIdentifier = arc.bundleID;
    // Same process id and start time, different bundle identifier. A single quit request therefore
    // shows that instances are matched by identifier.
    RunningApplication other = r;
    other.bundleIdentifier = "com.example.other";
    fake.running = {r, other};
    *fake.stubbornChecks = 1000;
    UninstallerModel m(fake.services());
    QCoro::waitFor(m.load(false));
    QCoro::waitFor(m.select(arc));
    QSignalSpy busy(&m, &UninstallerModel::busyChanged);
    QCoro::waitFor(m.uninstall());
    EXPECT_EQ(*fake.quitRequests, 1);   // only the instance of this application
    EXPECT_EQ(*fake.stubbornChecks, 1000 - 21);   // 20 checks, each followed by a pause, then the verdict
    EXPECT_EQ(m.message(), QString::fromUtf8("Arc vẫn đang chạy. Hãy thoát ứng dụng rồi thử lại."));
    // Giving up comes before any cleaning, so neither the bundle nor its leftovers are touched.
    EXPECT_TRUE(fake.cleans->empty());
    EXPECT_FALSE(m.busy());
    EXPECT_EQ(busy.count(), 2);
    EXPECT_EQ(m.current(), arc);
}

TEST_F(Uninstaller, UninstallMovesTheAppThenItsChosenLeftovers)
{
    (*fake.found)["Bear Notes"] = {leftover("bear-prefs", 4000), leftover("bear-cache", 2000)};
    RunningApplication r;
    r.pid = 99;
    r.startTime = 3;
    r.bundleIdentifier = bear.bundleID;
    fake.running = {r};
    *fake.stubbornChecks = 2;   // quits after a short while
    UninstallerModel m(fake.services());
    QCoro::waitFor(m.load(false));
    QCoro::waitFor(m.select(m.apps()[1]));   // the measured record
    // Keeps bear-cache, which leaves bear-prefs as the only leftover to remove. The total in the
    // message is then the bundle plus 4000, without the other 2000.
    m.toggle(m.leftovers()[1]);
    const std::int64_t bundleSize = m.current()->size;
    ASSERT_GT(bundleSize, 0);

    QCoro::waitFor(m.uninstall());
    ASSERT_EQ(fake.cleans->size(), 2u);
    const auto& first = (*fake.cleans)[0];
    ASSERT_EQ(first.items.size(), 1u);
    // Only the bundle may fall back to Finder; the leftovers below are cleaned without it.
    EXPECT_EQ(first.finder, Cleaner::FinderFallback::yes);
    EXPECT_EQ(first.items[0].name, "Bear Notes");
    EXPECT_EQ(first.items[0].paths, std::vector<std::filesystem::path>{bear.url});
    EXPECT_EQ(first.items[0].size, bundleSize);
    EXPECT_EQ(first.items[0].mode, RemovalMode::trash);
    const auto& second = (*fake.cleans)[1];
    EXPECT_EQ(second.finder, Cleaner::FinderFallback::no);
    ASSERT_EQ(second.items.size(), 1u);
    EXPECT_EQ(second.items[0].name, "bear-prefs");

    EXPECT_EQ(m.message(), QString::fromUtf8("Bear Notes đã vào Thùng rác cùng 1 mục liên quan (")
                               + byteSizeText(bundleSize + 4000) + ").");
    // The removed app leaves the list without the test asking for a reload.
    EXPECT_EQ(names(m.apps()), QStringList({"Arc", "Zed"}));
    EXPECT_EQ(m.current(), std::nullopt);
    EXPECT_TRUE(m.leftovers().empty());
    EXPECT_FALSE(m.busy());
}

TEST_F(Uninstaller, NoLeftoverChosenStillMakesTheSecondCall)
{
    UninstallerModel m(fake.services());
    QCoro::waitFor(m.load(false));
    QCoro::waitFor(m.select(m.apps()[2]));
    const std::int64_t size = m.current()->size;
    QCoro::waitFor(m.uninstall());
    ASSERT_EQ(fake.cleans->size(), 2u);
    // The second call is made with an empty list, and the message counts 0 related items.
    EXPECT_TRUE((*fake.cleans)[1].items.empty());
    EXPECT_EQ(m.message(), QString::fromUtf8("Zed đã vào Thùng rác cùng 0 mục liên quan (")
                               + byteSizeText(size) + ").");
}

TEST_F(Uninstaller, ABundleThatStaysKeepsItsLeftoversUntouched)
{
    (*fake.found)["Arc"] = {leftover("arc-cache"), leftover("arc-prefs")};
    // The bundle is cleaned as an item named after the app, so this makes the bundle itself fail.
    fake.failing->insert("Arc");
    UninstallerModel m(fake.services());
    QCoro::waitFor(m.load(false));
    QCoro::waitFor(m.select(arc));
    m.toggle(m.leftovers()[0]);
    QCoro::waitFor(m.uninstall());
    // Leftovers are handed to the cleaner only once the bundle has gone. Otherwise an app that is
    // still installed would lose its data.
    EXPECT_EQ(fake.cleans->size(), 1u);
    EXPECT_EQ(m.message(), QString::fromUtf8("Arc: Không đủ quyền"));
    EXPECT_EQ(m.current(), arc);
    EXPECT_EQ(m.leftovers().size(), 2u);   // searched again
    // The new search starts from a clean choice, so the item toggled above is no longer kept.
    EXPECT_TRUE(m.kept().isEmpty());
    EXPECT_FALSE(m.busy());
}

TEST_F(Uninstaller, LeftoverFailuresAreListedOnePerLine)
{
    (*fake.found)["Arc"] = {leftover("arc-cache"), leftover("arc-prefs"), leftover("arc-logs")};
    fake.failing->insert("arc-cache");
    fake.failing->insert("arc-logs");
    UninstallerModel m(fake.services());
    QCoro::waitFor(m.load(false));
    QCoro::waitFor(m.select(arc));
    QCoro::waitFor(m.uninstall());
    // Failures take the place of the success text, in cleaning order. arc-prefs was removed and is
    // not mentioned.
    EXPECT_EQ(m.message(), QString::fromUtf8("arc-cache: Không đủ quyền\narc-logs: Không đủ quyền"));
    EXPECT_EQ(m.current(), std::nullopt);   // the bundle itself went
}

TEST_F(Uninstaller, AClickDuringTheWaitDoesNotRedirectTheRemoval)
{
    (*fake.found)["Arc"] = {leftover("arc-cache")};
    (*fake.found)["Zed"] = {leftover("zed-cache")};
    RunningApplication r;
    r.pid = 5;
    r.startTime = 1;
    r.bundleIdentifier = arc.bundleID;
    fake.running = {r};
    *fake.stubbornChecks = 5;
    UninstallerModel m(fake.services());
    QCoro::waitFor(m.load(false));
    QCoro::waitFor(m.select(arc));
    // The app and its chosen leftovers are fixed when the removal starts. It is then left waiting
    // for Arc to quit, which gives the selection below time to change the current app.
    auto removal = m.uninstall();
    QCoro::waitFor(m.select(zed));   // the user clicks another row meanwhile
    QCoro::waitFor(removal);
    ASSERT_EQ(fake.cleans->size(), 2u);
    EXPECT_EQ((*fake.cleans)[0].items[0].name, "Arc");
    ASSERT_EQ((*fake.cleans)[1].items.size(), 1u);
    EXPECT_EQ((*fake.cleans)[1].items[0].name, "arc-cache");
    EXPECT_TRUE(m.message()->startsWith("Arc "));
    // Finishing the removal clears the current app only if it is the one removed, so the row
    // clicked meanwhile stays selected.
    EXPECT_EQ(m.current(), zed);
    EXPECT_EQ(names(m.apps()), QStringList({"Bear Notes", "Zed"}));
}

TEST_F(Uninstaller, NothingToUninstallWithoutACurrentApp)
{
    UninstallerModel m(fake.services());
    QSignalSpy busy(&m, &UninstallerModel::busyChanged);
    QCoro::waitFor(m.uninstall());
    // Without a current app the call returns before it ever becomes busy.
    EXPECT_EQ(busy.count(), 0);
    EXPECT_TRUE(fake.cleans->empty());
}

TEST(ByteSize, FileStyleText)
{
    EXPECT_EQ(byteSizeText(0), "0 byte");
    EXPECT_EQ(byteSizeText(999), "999 byte");
    EXPECT_EQ(byteSizeText(12'000), "12 KB");
    // Units are powers of 1000. Rounding may carry into the next unit, so this is 1 MB and not
    // 1000 KB. The decimal sign is a comma.
    EXPECT_EQ(byteSizeText(999'999), "1 MB");
    EXPECT_EQ(byteSizeText(3'400'000), "3,4 MB");
    EXPECT_EQ(byteSizeText(1'250'000'000), "1,25 GB");
}

TEST_F(Uninstaller, AnUninstallOfWhatWasConfirmedIgnoresLeftoversFoundSince)
{
    // The confirmation named the app alone; the search then found two leftovers.
    (*fake.found)["Arc"] = {leftover("arc-prefs"), leftover("arc-cache")};
    UninstallerModel m(fake.services());
    QCoro::waitFor(m.load(false));
    const InstalledApp confirmed = m.apps()[0];
    QCoro::waitFor(m.select(confirmed));
    ASSERT_EQ(m.chosen().size(), 2u);
    // This overload removes exactly what it is given. Both leftovers are chosen in the model, yet
    // only arc-cache, the second one, is passed and cleaned.
    QCoro::waitFor(m.uninstall(confirmed, {m.leftovers()[1]}));
    ASSERT_EQ(fake.cleans->size(), 2u);
    EXPECT_EQ((*fake.cleans)[0].items[0].paths, std::vector<std::filesystem::path>{arc.url});
    ASSERT_EQ((*fake.cleans)[1].items.size(), 1u);
    EXPECT_EQ((*fake.cleans)[1].items[0].name, "arc-cache");
    EXPECT_TRUE(m.message()->startsWith(QString::fromUtf8("Arc đã vào Thùng rác cùng 1 mục liên quan (")));
}
