/*
 * Pins down how ScanModel moves between idle, scanning, results, cleaning and done, and what each
 * step does to the findings, selection, report and context. The scanner and cleaner are passed in
 * as functions built by FakeScanner and FakeCleaner, whose state is shared by pointer, so a test
 * can change outcomes and read calls between runs. A Gate holds such a function in mid-run: the
 * test starts the coroutine, acts on the model, opens the gate and only then waits, since waiting
 * on a held run would never end. Many expected names and sums come from sample().
 */
#include "models/ScanModel.h"

#include "ModelTestSupport.h"
#include "engine/FS.h"
#include "support/FakeHome.h"

#include <QCoroTask>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>

using namespace kelvra;
using namespace kelvra::test;
using Phase = ScanModel::Phase;

namespace {

// A scanner that returns a fixed outcome, optionally held at a gate, counting its calls.
struct FakeScanner {
    // Copied out at the end of a call, after the gate, so a change made while a call is held still
    // shows in its result.
    std::shared_ptr<ScanOutcome> outcome = std::make_shared<ScanOutcome>();
    // Null means no holding. fn() copies the pointer, so assign the gate before calling fn().
    // After that it can still be opened and closed.
    std::shared_ptr<Gate> gate;
    // Atomic, because the scanner runs off the test's thread while the test reads the count.
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);

    Scanners::Scanner fn() const
    {
        return [o = outcome, g = gate, c = calls](ScanContext&) {
            ++*c;
            if (g)
                g->wait();
            return *o;
        };
    }
};

// A cleaner that removes everything it is handed except items named in `fail`.
struct FakeCleaner {
    // One entry per run, in order, written before the gate, so a held run is already listed. There
    // is no lock, so read it when no clean is running.
    std::shared_ptr<std::vector<std::vector<ScanItem>>> calls =
        std::make_shared<std::vector<std::vector<ScanItem>>>();
    // Looked up during the run, so names can be added or cleared between cleans after the model
    // has been built.
    std::shared_ptr<QSet<QString>> fail = std::make_shared<QSet<QString>>();
    std::shared_ptr<Gate> gate;

    ScanModel::CleanFn fn() const
    {
        return [c = calls, f = fail, g = gate](const std::vector<ScanItem>& items, ScanContext&, Cleaner::FinderFallback finder) {
            // Checked on each run of this cleaner, so every test that cleans through it also
            // proves that the model asks for no Finder fallback.
            EXPECT_EQ(finder, Cleaner::FinderFallback::no);
            c->push_back(items);
            if (g)
                g->wait();
            CleanReport r;
            for (const auto& i : items) {
                if (f->contains(i.name)) {
                    r.failures.push_back({QUuid::createUuid(), i.name, QString::fromUtf8("Không đủ quyền")});
                } else {
                    // Only ids in removed let the model drop an item. A failed one is reported by
                    // name and stays listed.
                    r.removed.insert(i.id());
                    r.trashed += i.size;
                }
            }
            return r;
        };
    }
};

// Six items with a total of 100 + 50 + 10 + 5 + 5 + 5 = 175. Preselected are a, c, d2 and d3,
// which come to 120. The last true marks "copies" as a group of copies, of which one has to stay.
ScanOutcome sample()
{
    ScanOutcome o;
    o.categories = {
        makeCategory("caches", {makeItem("a", 100, true), makeItem("b", 50, false)}),
        makeCategory("logs", {makeItem("c", 10, true)}),
        makeCategory("copies", {makeItem("d1", 5), makeItem("d2", 5, true), makeItem("d3", 5, true)}, true),
    };
    o.needsFullDiskAccess = true;
    return o;
}

// Builds throwaway items just for their ids. This works because the id does not depend on size or
// preselection: makeItem("a") has the same id as the 100-byte "a" in sample().
QSet<QString> ids(std::initializer_list<const char*> names)
{
    QSet<QString> s;
    for (const char* n : names)
        s.insert(makeItem(n).id());
    return s;
}

// Keeps the order of the list, so comparisons through it check order as well as content.
QStringList names(const std::vector<ScanItem>& items)
{
    QStringList out;
    for (const auto& i : items)
        out << i.name;
    return out;
}

} // namespace

TEST(ScanModel, StartsIdleAndEmpty)
{
    ScanModel m(ModuleID::junk, FakeScanner{}.fn());
    EXPECT_EQ(m.module(), ModuleID::junk);
    EXPECT_EQ(m.phase(), Phase::idle);
    // The context exists before the first scan, so it can be read in idle without a null check.
    ASSERT_TRUE(m.context());
    EXPECT_FALSE(m.context()->isCancelled());
    EXPECT_TRUE(m.categories().empty());
    EXPECT_TRUE(m.selected().isEmpty());
    EXPECT_FALSE(m.needsAccess());
    EXPECT_EQ(m.report(), CleanReport{});
    EXPECT_EQ(m.sort(), ScanModel::Sort::size);
    EXPECT_EQ(m.totalSize(), 0);
}

TEST(ScanModel, ScanAppliesOutcomeAndSelectsExactlyThePreselected)
{
    FakeScanner s;
    *s.outcome = sample();
    ScanModel m(ModuleID::junk, s.fn());
    // "b" is in the findings but not preselected, so its absence afterwards shows that a scan
    // replaces the selection and does not merge into it.
    m.setSelected(ids({"b"}));   // an earlier selection that is not preselected

    QSignalSpy phases(&m, &ScanModel::phaseChanged);
    QCoro::waitFor(m.scan());
    EXPECT_EQ(phases.count(), 2);   // scanning, results
    EXPECT_EQ(m.phase(), Phase::results);
    EXPECT_TRUE(m.needsAccess());
    EXPECT_EQ(m.categories().size(), 3u);
    EXPECT_EQ(m.selected(), ids({"a", "c", "d2", "d3"}));
    EXPECT_EQ(names(m.allItems()), QStringList({"a", "b", "c", "d1", "d2", "d3"}));
    EXPECT_EQ(names(m.selectedItems()), QStringList({"a", "c", "d2", "d3"}));
    // Counts all items, chosen or not. The selected ones alone would give 120.
    EXPECT_EQ(m.totalSize(), 175);
}

TEST(ScanModel, ScanWhileBusyDoesNothing)
{
    FakeScanner s;
    s.gate = std::make_shared<Gate>();
    ScanModel m(ModuleID::junk, s.fn());
    auto first = m.scan();
    // scan() changes the phase before it first suspends, which is also how the second call can
    // tell that a run is going on.
    ASSERT_EQ(m.phase(), Phase::scanning);
    const auto ctx = m.context();
    QSignalSpy contexts(&m, &ScanModel::contextChanged);
    // The gate is still closed here, so a second run that really started would hang this wait.
    QCoro::waitFor(m.scan());   // returns at once
    EXPECT_EQ(m.context(), ctx);
    EXPECT_EQ(contexts.count(), 0);
    s.gate->open();
    QCoro::waitFor(first);
    EXPECT_EQ(*s.calls, 1);
    EXPECT_EQ(m.phase(), Phase::results);
}

TEST(ScanModel, CancelledScanIsDroppedAndOnlyTheNewerRunApplies)
{
    FakeScanner old;
    *old.outcome = sample();
    ScanModel m(ModuleID::junk, old.fn());
    QCoro::waitFor(m.scan());
    const auto before = m.categories();
    const auto selectedBefore = m.selected();

    // A second model whose scanner is held: cancel returns it to idle at once and the late
    // outcome changes nothing.
    FakeScanner held;
    held.gate = std::make_shared<Gate>();
    held.outcome->categories = {makeCategory("new", {makeItem("n", 1, true)})};
    ScanModel h(ModuleID::junk, held.fn());
    // Known findings are put in first, so a late outcome that was wrongly applied would show as
    // the "new" category.
    h.setCategories(before);
    h.setSelected(selectedBefore);
    auto run = h.scan();
    // Taken before cancel(), because the flag belongs on the context this run was given.
    const auto ctx = h.context();
    h.cancel();
    EXPECT_EQ(h.phase(), Phase::idle);
    EXPECT_TRUE(ctx->isCancelled());
    held.gate->open();
    // Lets the held run come back before the last checks. Without this wait they would pass before
    // the late outcome had arrived.
    QCoro::waitFor(run);
    EXPECT_EQ(h.phase(), Phase::idle);
    EXPECT_EQ(h.categories(), before);
    EXPECT_EQ(h.selected(), selectedBefore);
}

TEST(ScanModel, RescanAfterCancelAppliesOnlyTheSecondOutcome)
{
    // The first call is held; the second returns at once with other findings.
    auto gate = std::make_shared<Gate>();
    auto calls = std::make_shared<std::atomic<int>>(0);
    Scanners::Scanner scanner = [gate, calls](ScanContext&) {
        ScanOutcome o;
        // The atomic increment gives 0 to one call only, even if two calls overlap on different
        // threads.
        if ((*calls)++ == 0) {
            gate->wait();
            o.categories = {makeCategory("first", {makeItem("f", 1, true)})};
        } else {
            o.categories = {makeCategory("second", {makeItem("s", 2, true)})};
        }
        return o;
    };
    ScanModel m(ModuleID::junk, scanner);
    auto first = m.scan();
    // Without this wait the second scan could reach the scanner first and be the one held. Waiting
    // for it would then never end, as the gate opens only afterwards.
    ASSERT_TRUE(waitUntil([&] { return *calls == 1; }));   // the held call is the first one
    m.cancel();
    QCoro::waitFor(m.scan());
    ASSERT_EQ(m.categories().size(), 1u);
    EXPECT_EQ(m.categories()[0].id, "second");
    gate->open();
    QCoro::waitFor(first);
    EXPECT_EQ(m.categories()[0].id, "second");
    EXPECT_EQ(m.phase(), Phase::results);
}

TEST(ScanModel, CleanRemovesHandledItemsAndPrunesGroups)
{
    FakeScanner s;
    *s.outcome = sample();
    FakeCleaner c;
    c.fail->insert("c");
    ScanModel m(ModuleID::junk, s.fn(), nullptr, c.fn());

    QCoro::waitFor(m.clean());   // idle: nothing
    EXPECT_TRUE(c.calls->empty());
    QCoro::waitFor(m.scan());
    const auto scanCtx = m.context();
    // The scan has just preselected four items, so the selection has to be emptied to reach this
    // case.
    m.setSelected({});
    QCoro::waitFor(m.clean());   // results, empty selection: nothing
    EXPECT_TRUE(c.calls->empty());
    EXPECT_EQ(m.phase(), Phase::results);

    // Covers three outcomes in one run: "a" is removed, "c" fails, and "d2" leaves a group of
    // three copies, which drops to two and so remains a group.
    m.setSelected(ids({"a", "c", "d2"}));
    QSignalSpy reports(&m, &ScanModel::reportChanged);
    QCoro::waitFor(m.clean());
    ASSERT_EQ(c.calls->size(), 1u);
    EXPECT_EQ(names(c.calls->front()), QStringList({"a", "c", "d2"}));
    // A clean gets a context of its own, so the scan's context says nothing about it.
    EXPECT_NE(m.context(), scanCtx);
    EXPECT_EQ(reports.count(), 1);
    EXPECT_EQ(m.phase(), Phase::done);
    EXPECT_EQ(m.report().failures.size(), 1u);
    EXPECT_EQ(m.report().removed, ids({"a", "d2"}));
    // "a" went; "c" failed and stays listed and selected; the copies group keeps two items.
    ASSERT_EQ(m.categories().size(), 3u);
    EXPECT_EQ(names(m.categories()[0].items), QStringList({"b"}));
    EXPECT_EQ(names(m.categories()[1].items), QStringList({"c"}));
    EXPECT_EQ(names(m.categories()[2].items), QStringList({"d1", "d3"}));
    // The selection shrinks to what failed, which is why review() and a second clean() hand over
    // just "c".
    EXPECT_EQ(m.selected(), ids({"c"}));

    QCoro::waitFor(m.clean());   // in done: nothing, the report stays on screen
    EXPECT_EQ(c.calls->size(), 1u);
    EXPECT_EQ(m.phase(), Phase::done);

    m.review();                  // reviewing what is left, then confirming: a real second run
    EXPECT_EQ(m.phase(), Phase::results);
    QCoro::waitFor(m.clean());
    ASSERT_EQ(c.calls->size(), 2u);
    EXPECT_EQ(names(c.calls->back()), QStringList({"c"}));
}

// A folder whose clean failed in part: what stays listed shows what is left on disk.
TEST(ScanModel, ItemsLeftAfterACleanAreMeasuredAgain)
{
    FakeHome home;
    const auto folder = home.dir("Library/Caches/app");
    home.file("Library/Caches/app/stuck.bin", 300'000);
    const auto gone = home.file("Library/Caches/app/gone.bin", 400'000);
    ScanContext measure;
    // Sized from the disk before cleaning, and given the real folder as its path, so a later
    // measurement has something to walk.
    ScanItem partly = makeItem(QStringLiteral("app"), FS::walk(folder, measure), true);
    partly.paths = {folder};
    ScanItem untouched = makeItem(QStringLiteral("other"), 5, false);   // not cleaned: kept as found
    FakeScanner s;
    *s.outcome = {{makeCategory(QStringLiteral("c"), {partly, untouched})}, false};
    // This cleaner deletes one file inside the item but reports the item as failed and leaves
    // removed empty. The item therefore stays listed, and only a new walk of its folder can give
    // the smaller size.
    ScanModel m(ModuleID::junk, s.fn(), nullptr,
                [gone](const std::vector<ScanItem>& items, ScanContext&, Cleaner::FinderFallback) {
                    std::filesystem::remove(gone);
                    CleanReport r;
                    r.freed = 400'000;
                    r.failures.push_back({QUuid::createUuid(), items.front().name, QStringLiteral("Không đủ quyền")});
                    return r;
                });
    QCoro::waitFor(m.scan());
    QCoro::waitFor(m.clean());
    ASSERT_EQ(m.phase(), Phase::done);
    ASSERT_EQ(m.categories().size(), 1u);
    const auto& left = m.categories()[0].items;
    ASSERT_EQ(left.size(), 2u);
    ScanContext again;
    EXPECT_EQ(left[0].name, QStringLiteral("app"));
    EXPECT_EQ(left[0].size, FS::walk(folder, again));
    // Shows that the size really dropped, where the line above only shows that it agrees with the
    // disk.
    EXPECT_LT(left[0].size, partly.size);
    EXPECT_EQ(left[1].size, 5);
}

// Removing "c" empties "logs". Removing "d2" and "d3" leaves "d1" alone, and a single copy is no
// longer a duplicate, so that group goes too, though "d1" itself was not cleaned. Only "caches",
// with "a" and "b", is left.
TEST(ScanModel, EmptiedCategoriesAndSingleCopyGroupsDisappear)
{
    FakeScanner s;
    *s.outcome = sample();
    FakeCleaner c;
    ScanModel m(ModuleID::junk, s.fn(), nullptr, c.fn());
    QCoro::waitFor(m.scan());
    m.setSelected(ids({"c", "d2", "d3"}));
    QCoro::waitFor(m.clean());
    ASSERT_EQ(m.categories().size(), 1u);
    EXPECT_EQ(m.categories()[0].id, "caches");
}

// With all copies selected one has to be held back, and it is "d1", the first of the group. The
// same item also stands in the plain category "also", where nothing else would hold it, so it must
// be kept out across all categories: itemsToClean() gives "d2" and "d3" only.
TEST(ScanModel, AGroupOfCopiesIsNeverHandedOverWhole)
{
    FakeScanner s;
    *s.outcome = sample();
    // The same file listed in an ordinary category as well must not slip through.
    s.outcome->categories.push_back(makeCategory("also", {makeItem("d1", 5)}));
    FakeCleaner c;
    ScanModel m(ModuleID::duplicates, s.fn(), nullptr, c.fn());
    QCoro::waitFor(m.scan());
    m.setSelected(ids({"d1", "d2", "d3"}));   // a screen writing the set directly
    EXPECT_EQ(names(m.itemsToClean()), QStringList({"d2", "d3"}));
    QCoro::waitFor(m.clean());
    ASSERT_EQ(c.calls->size(), 1u);
    EXPECT_EQ(names(c.calls->front()), QStringList({"d2", "d3"}));
    // Only the kept copy is left, so the group is gone; the ordinary listing of it stays.
    ASSERT_EQ(m.categories().size(), 3u);
    EXPECT_EQ(m.categories()[2].id, "also");

    // A one-copy group fully selected hands nothing over at all.
    ScanModel one(ModuleID::duplicates, FakeScanner{}.fn(), nullptr, c.fn());
    one.setCategories({makeCategory("g", {makeItem("only", 1)}, true)});
    one.setSelected(ids({"only"}));
    // Set by hand because no scan has run. clean() does nothing outside results, so without this
    // line the check below would pass for the wrong reason.
    one.setPhase(Phase::results);
    QCoro::waitFor(one.clean());
    // The cleaner is shared with the first model, so a count still at 1 means that this model
    // never called it.
    EXPECT_EQ(c.calls->size(), 1u);
    EXPECT_EQ(one.phase(), Phase::results);
}

TEST(ScanModel, ResetDuringCleaningThenScanKeepsTheScanPhase)
{
    FakeScanner s;
    *s.outcome = sample();
    // Open for the first scan, so that it runs through, and closed again for the second.
    s.gate = std::make_shared<Gate>();
    s.gate->open();
    FakeCleaner c;
    c.gate = std::make_shared<Gate>();
    ScanModel m(ModuleID::junk, s.fn(), nullptr, c.fn());
    QCoro::waitFor(m.scan());

    auto cleaning = m.clean();
    ASSERT_EQ(m.phase(), Phase::cleaning);
    // Clears the model while the cleaner, which already has its items, goes on behind its gate.
    m.reset();
    EXPECT_EQ(m.phase(), Phase::idle);
    EXPECT_TRUE(m.categories().empty());
    // The new scan is held at its gate, so it is still running when checked (a finished
    // scan would resume the coroutine at once).
    s.gate->close();
    auto scanning = m.scan();   // a new scan is allowed from idle
    ASSERT_EQ(m.phase(), Phase::scanning);
    s.gate->open();
    // Held until the scan is back, so the late report meets fresh findings.
    QCoro::waitFor(scanning);
    EXPECT_EQ(m.phase(), Phase::results);
    c.gate->open();
    QCoro::waitFor(cleaning);
    EXPECT_EQ(m.phase(), Phase::results);   // not forced to done
    // The late report is still taken over: the files are gone, whatever phase the model has moved
    // to in the meantime.
    EXPECT_EQ(m.report().removed, ids({"a", "c", "d2", "d3"}));
    // What the cleaner removed is gone from the fresh findings too.
    EXPECT_EQ(names(m.allItems()), QStringList({"b"}));
}

// Here no new scan follows the reset, so the late clean may still move the model to done, even
// from idle.
TEST(ScanModel, ResetOrCancelDuringCleaningStillEndsDone)
{
    for (bool useReset : {true, false}) {
        FakeScanner s;
        *s.outcome = sample();
        FakeCleaner c;
        c.gate = std::make_shared<Gate>();
        ScanModel m(ModuleID::junk, s.fn(), nullptr, c.fn());
        QCoro::waitFor(m.scan());
        auto cleaning = m.clean();
        // Read after clean() has started, because the clean brings its own context and that is the
        // one to be cancelled.
        const auto ctx = m.context();
        useReset ? m.reset() : m.cancel();
        EXPECT_TRUE(ctx->isCancelled());
        // reset() shows idle at once, while cancel() stays in cleaning until the cleaner has
        // returned.
        EXPECT_EQ(m.phase(), useReset ? Phase::idle : Phase::cleaning);
        c.gate->open();
        QCoro::waitFor(cleaning);
        EXPECT_EQ(m.phase(), Phase::done) << useReset;
        EXPECT_FALSE(m.report().removed.isEmpty());
    }
}

TEST(ScanModel, ReviewGoesBackToResultsAndConfirmingCleansAgain)
{
    FakeScanner s;
    *s.outcome = sample();
    FakeCleaner c;
    c.fail->insert("a");
    ScanModel m(ModuleID::junk, s.fn(), nullptr, c.fn());
    QCoro::waitFor(m.scan());
    QCoro::waitFor(m.clean());
    ASSERT_EQ(m.phase(), Phase::done);
    const auto firstReport = m.report();

    m.review();
    EXPECT_EQ(m.phase(), Phase::results);
    // The cleaner built earlier shares this set, so the second run no longer fails on "a".
    c.fail->clear();
    QCoro::waitFor(m.clean());
    ASSERT_EQ(c.calls->size(), 2u);
    EXPECT_EQ(names(c.calls->back()), QStringList({"a"}));
    EXPECT_EQ(m.phase(), Phase::done);
    EXPECT_NE(m.report(), firstReport);
    // The second report replaces the first and is not added to it: "c", "d2" and "d3" are no
    // longer in removed.
    EXPECT_EQ(m.report().removed, ids({"a"}));

    m.setPhase(Phase::idle);
    m.review();   // only from done
    EXPECT_EQ(m.phase(), Phase::idle);
}

TEST(ScanModel, ResetKeepsReportAccessAndSortAndCancelsTheContext)
{
    FakeScanner s;
    *s.outcome = sample();
    FakeCleaner c;
    ScanModel m(ModuleID::junk, s.fn(), nullptr, c.fn());
    QCoro::waitFor(m.scan());
    QCoro::waitFor(m.clean());
    // Moved off the default, so a reset that restored the default would be noticed.
    m.setSort(ScanModel::Sort::oldest);
    const auto report = m.report();
    const auto ctx = m.context();
    m.reset();
    EXPECT_EQ(m.phase(), Phase::idle);
    EXPECT_TRUE(m.categories().empty());
    EXPECT_TRUE(m.selected().isEmpty());
    EXPECT_EQ(m.report(), report);
    EXPECT_TRUE(m.needsAccess());
    EXPECT_EQ(m.sort(), ScanModel::Sort::oldest);
    // The context is cancelled in place and not swapped, so a run that still holds it can see the
    // flag.
    EXPECT_EQ(m.context(), ctx);
    EXPECT_TRUE(ctx->isCancelled());
}

TEST(ScanModel, EqualWritesStaySilentButListsAlwaysNotify)
{
    ScanModel m(ModuleID::junk, FakeScanner{}.fn());
    QSignalSpy phase(&m, &ScanModel::phaseChanged), sort(&m, &ScanModel::sortChanged),
        sel(&m, &ScanModel::selectedChanged), access(&m, &ScanModel::needsAccessChanged),
        ctx(&m, &ScanModel::contextChanged), cats(&m, &ScanModel::categoriesChanged),
        rep(&m, &ScanModel::reportChanged);
    // Each write repeats the value a new model starts with. Phase, sort, selection, access and
    // context are expected to drop it without a signal.
    m.setPhase(Phase::idle);
    m.setSort(ScanModel::Sort::size);
    m.setSelected({});
    m.setNeedsAccess(false);
    m.setContext(m.context());
    m.setCategories({});
    m.setReport({});
    EXPECT_EQ(phase.count() + sort.count() + sel.count() + access.count() + ctx.count(), 0);
    // Categories and report signal even when the value is equal, so a listener must not take the
    // signal as proof of a change.
    EXPECT_EQ(cats.count(), 1);
    EXPECT_EQ(rep.count(), 1);
    // A real change does signal, which shows that the silence above was not a spy that never
    // connected.
    m.setSort(ScanModel::Sort::name);
    EXPECT_EQ(sort.count(), 1);
}

TEST(ScanModel, SortLabels)
{
    EXPECT_EQ(ScanModel::toString(ScanModel::Sort::size), QString::fromUtf8("Dung lượng"));
    EXPECT_EQ(ScanModel::toString(ScanModel::Sort::name), QString::fromUtf8("Tên"));
    EXPECT_EQ(ScanModel::toString(ScanModel::Sort::oldest), QString::fromUtf8("Cũ nhất"));
    // The label is also what sortFromString() reads, so each label must be unique to lead back to
    // its own sort.
    for (auto s : ScanModel::allSorts())
        EXPECT_EQ(ScanModel::sortFromString(ScanModel::toString(s)), s);
    // Matching is exact: "tên" differs from "Tên" in case only, and still gives nullopt and not a
    // default sort.
    EXPECT_EQ(ScanModel::sortFromString(u"tên"), std::nullopt);
    EXPECT_EQ(ScanModel::sortFromString(u""), std::nullopt);
}
