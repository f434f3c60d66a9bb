/*
 * Drives LensModel through scanning, navigation, cancelling and trashing on a small folder tree in
 * a fake home. Listings replaces the children service, so a test can hold the listing of one
 * folder while it changes the model, and can count how often folders are listed. Several tests
 * start a coroutine, alter the model while it is suspended, and await it only afterwards; that
 * order creates the overtaken results they check. The last two swap the cleaner to control what a
 * removal reports.
 */
#include "models/LensModel.h"

#include "ModelTestSupport.h"
#include "engine/Cleaner.h"
#include "engine/Env.h"
#include "support/FakeHome.h"

#include <QCoroTask>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>

using namespace kelvra;
using namespace kelvra::test;
using Phase = LensModel::Phase;

namespace {

std::vector<std::string> names(const LensModel::Nodes& nodes)
{
    std::vector<std::string> out;
    for (const auto& n : nodes)
        out.push_back(n.url.filename().native());
    return out;
}

// Listings that can be held per folder, counting calls.
struct Listings {
    // The state sits behind shared pointers because fn() is const and hands copies of them to the
    // model's service. The test and a listing still in progress thus see the same gates and
    // counter, and the state outlives whichever side ends first.
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
    std::shared_ptr<std::map<std::string, std::shared_ptr<Gate>>> gates =
        std::make_shared<std::map<std::string, std::shared_ptr<Gate>>>();
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);

    // Must come before the listing begins, as the gate is looked up once at its start. Holding the
    // same folder again installs a new gate; a listing already waiting keeps the old one.
    void hold(const std::filesystem::path& folder)
    {
        std::lock_guard g(*mutex);
        (*gates)[folder.native()] = std::make_shared<Gate>();
    }
    // Needs an earlier hold() for the same path, because operator[] would otherwise insert a null
    // gate. The gate stays in the map, open, so later listings of that folder pass straight
    // through.
    void release(const std::filesystem::path& folder)
    {
        std::lock_guard g(*mutex);
        (*gates)[folder.native()]->open();
    }
    std::function<LensModel::Nodes(const LensIndex&, const std::filesystem::path&)> fn() const
    {
        return [m = mutex, g = gates, c = calls](const LensIndex& index, const std::filesystem::path& folder) {
            // Counted before the wait, so held listings are included.
            ++*c;
            // The gate is copied out and waited on after the lock is dropped. Waiting under the
            // mutex would block release(), which needs it to open the gate, until the wait timed
            // out.
            std::shared_ptr<Gate> gate;
            {
                std::lock_guard l(*m);
                if (auto it = g->find(folder.native()); it != g->end())
                    gate = it->second;
            }
            if (gate)
                gate->wait();
            return index.children(folder);
        };
    }
};

// Sizes are far apart to give a fixed order: Big holds 4,500,000 bytes, Tool.app 2,000,000, Small
// 10,000 and note.txt 5,000.
struct Lens : ::testing::Test {
    FakeHome home;
    Listings listings;

    void SetUp() override
    {
        home.file("Big/a.bin", 3'000'000);
        home.file("Big/b.bin", 1'500'000);
        home.file("Small/c.txt", 10'000);
        home.file("note.txt", 5'000);
        home.file("Tool.app/Contents/MacOS/tool", 2'000'000);
    }
    LensModel::Services services(LensModel::Services s = {}) const
    {
        // Only the listing is replaced; other services passed in, such as a cleaner, are kept.
        s.children = listings.fn();
        return s;
    }
    // Builds a node by hand with the url and folder flag only. A .app directory counts as a file
    // here, as in the model's own listing.
    LensNode node(const std::string& rel) const
    {
        LensNode n;
        n.url = home / rel;
        n.isFolder = std::filesystem::is_directory(n.url) && n.url.extension() != ".app";
        return n;
    }
};

} // namespace

TEST_F(Lens, StartsEmptyAtTheHomeFolder)
{
    LensModel m(services());
    EXPECT_EQ(m.phase(), Phase::idle);
    EXPECT_EQ(m.root(), Env::home());
    EXPECT_EQ(m.root(), home.root());
    EXPECT_TRUE(m.trail().empty());
    EXPECT_TRUE(m.nodes().empty());
    EXPECT_FALSE(m.loading());
    EXPECT_EQ(m.message(), std::nullopt);
    ASSERT_TRUE(m.index());
    QSignalSpy spy(&m, &LensModel::loadingChanged);
    // With an empty trail there is no folder to list, so load() must neither signal loading nor
    // call the listing service.
    QCoro::waitFor(m.load());
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(*listings.calls, 0);
}

TEST_F(Lens, ScanMeasuresAndListsTheRootLargestFirst)
{
    LensModel m(services());
    const auto before = m.context();
    QSignalSpy phases(&m, &LensModel::phaseChanged);
    QCoro::waitFor(m.scan());
    // Every scan gets a fresh context, so an earlier cancellation can't stop a later scan.
    EXPECT_NE(m.context(), before);
    // One change to scanning and one to ready.
    EXPECT_EQ(phases.count(), 2);
    EXPECT_EQ(m.phase(), Phase::ready);
    EXPECT_EQ(m.trail(), LensModel::Trail{home.root()});
    const auto n = names(m.nodes());
    ASSERT_GE(n.size(), 4u);
    EXPECT_EQ(n[0], "Big");
    EXPECT_EQ(n[1], "Tool.app");
    EXPECT_FALSE(m.nodes()[1].isFolder);
    EXPECT_EQ(m.index()->size((home / "Big").native()), allocatedTree(home / "Big"));
    EXPECT_FALSE(m.loading());
}

TEST_F(Lens, OpeningFilesAndBundlesChangesNothing)
{
    LensModel m(services());
    QCoro::waitFor(m.scan());
    const auto trail = m.trail();
    QSignalSpy nodes(&m, &LensModel::nodesChanged);
    QCoro::waitFor(m.open(node("note.txt")));
    QCoro::waitFor(m.open(node("Tool.app")));
    EXPECT_EQ(m.trail(), trail);
    EXPECT_EQ(nodes.count(), 0);

    QCoro::waitFor(m.open(node("Big")));
    EXPECT_EQ(m.trail().back(), home / "Big");
    EXPECT_EQ(names(m.nodes()), (std::vector<std::string>{"a.bin", "b.bin"}));
}

TEST_F(Lens, AListingOvertakenByNavigationIsDropped)
{
    LensModel m(services());
    QCoro::waitFor(m.scan());
    const auto rootNodes = m.nodes();
    listings.hold(home / "Big");
    // Runs up to the held listing and then returns, so loading is already true without awaiting.
    // The task is kept and awaited at the end.
    auto openB = m.open(node("Big"));
    EXPECT_TRUE(m.loading());
    m.setTrail({home.root()});   // back up before Big's listing arrives
    QCoro::waitFor(m.load());
    // Big's listing is still held here, so the root must be shown, and loading ended, without
    // waiting for it.
    EXPECT_EQ(m.nodes(), rootNodes);
    EXPECT_FALSE(m.loading());
    listings.release(home / "Big");
    // The late result now arrives, and must neither replace the root's nodes nor touch the loading
    // flag.
    QCoro::waitFor(openB);
    EXPECT_EQ(m.nodes(), rootNodes);
    EXPECT_FALSE(m.loading());
}

TEST_F(Lens, EmptyingTheTrailDuringAListingEndsLoading)
{
    LensModel m(services());
    QCoro::waitFor(m.scan());
    listings.hold(home / "Small");
    auto opening = m.open(node("Small"));
    ASSERT_TRUE(m.loading());
    // cancel() is followed by clearing trail and nodes, all while the listing is held. Loading has
    // to end right there, not when the gate opens.
    m.cancel();
    m.setTrail({});
    m.setNodes({});
    EXPECT_FALSE(m.loading());
    listings.release(home / "Small");
    QCoro::waitFor(opening);
    EXPECT_FALSE(m.loading());
    EXPECT_TRUE(m.nodes().empty());
    EXPECT_EQ(m.phase(), Phase::idle);
}

TEST_F(Lens, CancelledAndOvertakenMeasurementsChangeNothing)
{
    LensModel m(services());
    QCoro::waitFor(m.scan());
    const auto trail = m.trail();
    const auto nodes = m.nodes();

    // cancel() sets the phase back to idle at once, before the task has finished. Awaiting the
    // task then shows that its late end alters neither phase, trail nor nodes.
    auto cancelled = m.scan();
    EXPECT_EQ(m.phase(), Phase::scanning);
    m.cancel();
    EXPECT_EQ(m.phase(), Phase::idle);
    EXPECT_TRUE(m.context()->isCancelled());
    QCoro::waitFor(cancelled);
    EXPECT_EQ(m.phase(), Phase::idle);
    EXPECT_EQ(m.trail(), trail);
    EXPECT_EQ(m.nodes(), nodes);

    // Two scans in a row: only the second one's root is shown.
    m.setRoot(home / "Big");
    // Neither scan is awaited before the other starts, so the second replaces the first in flight.
    // Awaiting both makes sure the first has had its chance to write a result.
    auto first = m.scan();
    m.setRoot(home / "Small");
    auto second = m.scan();
    QCoro::waitFor(first);
    QCoro::waitFor(second);
    EXPECT_EQ(m.trail(), LensModel::Trail{home / "Small"});
    EXPECT_EQ(names(m.nodes()), std::vector<std::string>{"c.txt"});
    EXPECT_EQ(m.phase(), Phase::ready);
}

TEST_F(Lens, TrashingAnEntryLowersTheTotalsAbove)
{
    // The real cleaner, with the bytes it reports set apart from the entry's own size.
    LensModel::Services s;
    s.cleaner = [](const std::vector<ScanItem>& items, ScanContext& context, Cleaner::FinderFallback finder) {
        CleanReport r = Cleaner::clean(items, context, finder);
        EXPECT_FALSE(r.removed.isEmpty());
        // The entry holds 3,000,000 bytes, but the report says 1234. The total of Big must fall by
        // exactly 1234, which proves that the model subtracts the reported figure.
        r.trashed = 1234;
        return r;
    };
    LensModel m(services(s));
    QCoro::waitFor(m.scan());
    QCoro::waitFor(m.open(node("Big")));
    const auto bigBefore = *m.index()->size((home / "Big").native());
    const auto entry = m.nodes().front();
    ASSERT_EQ(entry.url.filename(), "a.bin");
    const int listedBefore = *listings.calls;

    QCoro::waitFor(m.trash(entry));
    EXPECT_EQ(m.message(), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(entry.url));
    // One more call: the current folder is listed again, once, after the removal.
    EXPECT_EQ(*listings.calls, listedBefore + 1);
    EXPECT_EQ(names(m.nodes()), std::vector<std::string>{"b.bin"});
    EXPECT_EQ(*m.index()->size((home / "Big").native()), bigBefore - 1234);
    EXPECT_TRUE(std::filesystem::exists(home / ".Trash"));   // the test home's own Trash
}

TEST_F(Lens, AFailedRemovalBecomesTheMessage)
{
    LensModel::Services s;
    s.cleaner = [](const std::vector<ScanItem>& items, ScanContext&, Cleaner::FinderFallback finder) {
        EXPECT_EQ(finder, Cleaner::FinderFallback::no);
        EXPECT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].name, "a.bin");
        EXPECT_EQ(items[0].mode, RemovalMode::trash);
        CleanReport r;
        r.failures.push_back({QUuid::createUuid(), items[0].name, QString::fromUtf8("Không đủ quyền")});
        // A second failure for the same item; only the first may become the message.
        r.failures.push_back({QUuid::createUuid(), items[0].name, "second"});
        return r;
    };
    LensModel m(services(s));
    QCoro::waitFor(m.scan());
    QCoro::waitFor(m.open(node("Big")));
    const auto big = m.index()->size((home / "Big").native());
    const int listedBefore = *listings.calls;
    QCoro::waitFor(m.trash(m.nodes().front()));
    EXPECT_EQ(m.message(), QString::fromUtf8("a.bin: Không đủ quyền"));
    // Nothing was removed, so the total stays as it was, yet the folder is still listed again
    // once.
    EXPECT_EQ(m.index()->size((home / "Big").native()), big);
    EXPECT_EQ(*listings.calls, listedBefore + 1);
    EXPECT_TRUE(std::filesystem::exists(home / "Big/a.bin"));
}
