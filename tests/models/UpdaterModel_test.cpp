/*
 * Checks that UpdaterModel reads the inventory, looks up each app that has a source and collects
 * the updates found. Lookups are fake coroutines that wait on a timer, so several overlap and
 * finish in an order set by their delays. They share one State without a lock, which relies on
 * them all running on one thread. Tests compare that record with the model's progress counts and
 * its final list.
 */
#include "models/UpdaterModel.h"

#include "ModelTestSupport.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <numeric>

using namespace kelvra;
using namespace kelvra::test;

namespace {

InstalledApp app(const QString& name, bool store, bool feed)
{
    // Gives every app its own url, so two apps with the same name can still be told apart.
    static int n = 0;
    InstalledApp a;
    a.url = "/Applications/" + name.toStdString() + std::to_string(++n) + ".app";
    a.name = name;
    a.version = "1.0";
    a.fromAppStore = store;
    if (feed)
        a.feed = QUrl("https://example.invalid/" + name + ".xml");
    return a;
}

// Lookups that count how many are in flight; each answers after its own delay.
struct Lookups {
    struct State {
        int inFlight = 0;
        int maxInFlight = 0;
        std::vector<QString> store, feed;   // names looked up, in start order
        std::map<QString, int> delays;      // ms per name, default 1
        QSet<QString> newer;                // names that get an update
    };
    std::shared_ptr<State> state = std::make_shared<State>();
};

// The arguments are taken by value because the coroutine goes on after its caller has returned;
// references could dangle after the pause.
QCoro::Task<std::optional<AppUpdate>> answer(std::shared_ptr<Lookups::State> s, InstalledApp a, QString source)
{
    ++s->inFlight;
    s->maxInFlight = std::max(s->maxInFlight, s->inFlight);
    // Looks before indexing, since indexing a missing name would insert a delay of 0 and not give
    // the default of 1.
    const int ms = s->delays.count(a.name) ? s->delays[a.name] : 1;
    auto pause = QCoro::sleepFor(std::chrono::milliseconds(ms));
    co_await pause;
    --s->inFlight;
    // No update and a failed lookup look the same to the model: both are an empty answer.
    if (!s->newer.contains(a.name))
        co_return std::nullopt;
    co_return AppUpdate{a, "2.0", std::nullopt, source};
}

struct Updater : ::testing::Test {
    std::shared_ptr<std::vector<InstalledApp>> inventory = std::make_shared<std::vector<InstalledApp>>();
    std::shared_ptr<Gate> gate;
    Lookups lookups;

    UpdaterModel::Services services()
    {
        UpdaterModel::Services s;
        s.inventory = [inv = inventory, this] {
            // Read through the fixture at call time, so a test can add the gate after the model
            // has been built.
            if (gate)
                gate->wait();
            return *inv;
        };
        s.appStore = [st = lookups.state](InstalledApp a) {
            st->store.push_back(a.name);
            return answer(st, std::move(a), "App Store");
        };
        s.sparkle = [st = lookups.state](InstalledApp a, QUrl) {
            st->feed.push_back(a.name);
            return answer(st, std::move(a), QString::fromUtf8("Nhà phát triển"));
        };
        return s;
    }
};

QStringList names(const std::vector<AppUpdate>& updates)
{
    QStringList out;
    for (const auto& u : updates)
        out << u.app.name;
    return out;
}

} // namespace

TEST_F(Updater, NothingCheckableGivesAnEmptyList)
{
    *inventory = {app("Plain", false, false)};
    UpdaterModel m(services());
    // Null means that no check has finished yet. An empty list means that one has and found
    // nothing.
    EXPECT_EQ(m.updates(), std::nullopt);
    QCoro::waitFor(m.check());
    EXPECT_EQ(m.total(), 0);
    ASSERT_TRUE(m.updates());
    EXPECT_TRUE(m.updates()->empty());
    EXPECT_FALSE(m.checking());
    EXPECT_TRUE(lookups.state->store.empty());
    EXPECT_TRUE(lookups.state->feed.empty());
}

TEST_F(Updater, TwentyAppsSixAtATime)
{
    for (int i = 0; i < 20; ++i) {
        const QString name = QString("App%1").arg(i, 2, 10, QChar('0'));
        inventory->push_back(app(name, i % 2 == 0, i % 2 == 1));
        // Delays run from 1 to 13 ms out of step with the index (App01 takes 8, App02 takes 2), so
        // lookups do not finish in start order.
        lookups.state->delays[name] = 1 + (i * 7) % 13;
        if (i % 3 == 0)
            lookups.state->newer.insert(name);
    }
    // Has neither source, so it is left out of the total, which stays at 20.
    inventory->push_back(app("NoSource", false, false));
    UpdaterModel m(services());
    QSignalSpy checked(&m, &UpdaterModel::checkedChanged);
    std::vector<int> seen;
    // Records the value at each signal. The list must be exactly 1 to 20: one signal per finished
    // lookup, with no step skipped or repeated.
    QObject::connect(&m, &UpdaterModel::checkedChanged, [&] { seen.push_back(m.checked()); });
    QCoro::waitFor(m.check());
    EXPECT_EQ(lookups.state->maxInFlight, 6);
    EXPECT_EQ(lookups.state->store.size() + lookups.state->feed.size(), 20u);
    EXPECT_EQ(m.total(), 20);
    EXPECT_EQ(m.checked(), 20);
    std::vector<int> expected(20);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(seen, expected);
    ASSERT_TRUE(m.updates());
    EXPECT_EQ(names(*m.updates()), QStringList({"App00", "App03", "App06", "App09", "App12", "App15", "App18"}));
    // App00 is even and came from the store; App03 is odd and came from its feed.
    EXPECT_EQ(m.updates()->front().source, "App Store");
    EXPECT_EQ((*m.updates())[1].source, QString::fromUtf8("Nhà phát triển"));
}

TEST_F(Updater, AStoreAppWithAFeedIsLookedUpInTheStoreOnly)
{
    *inventory = {app("Both", true, true)};
    UpdaterModel m(services());
    QCoro::waitFor(m.check());
    EXPECT_EQ(lookups.state->store, std::vector<QString>{"Both"});
    EXPECT_TRUE(lookups.state->feed.empty());
}

TEST_F(Updater, NamesInPlainOrderTiesInCompletionOrder)
{
    InstalledApp first = app("Twin", false, true), second = app("Twin", false, true);
    *inventory = {app("arc", true, false), app("Zoom", true, false), first, second};
    lookups.state->newer = {"arc", "Zoom", "Twin"};
    // The second Twin answers first.
    auto s = services();
    s.sparkle = [st = lookups.state, second](InstalledApp a, QUrl) {
        // Both Twins share one entry in delays. That works because answer reads it before its
        // first pause, so each lookup has its own value before the next call overwrites it.
        st->delays[a.name] = a.url == second.url ? 1 : 40;
        return answer(st, std::move(a), "feed");
    };
    UpdaterModel ordered(s);
    QCoro::waitFor(ordered.check());
    ASSERT_TRUE(ordered.updates());
    // Names are compared by character code, which puts capitals first: Zoom comes before arc.
    EXPECT_EQ(names(*ordered.updates()), QStringList({"Twin", "Twin", "Zoom", "arc"}));
    EXPECT_EQ((*ordered.updates())[0].app.url, second.url);
    EXPECT_EQ((*ordered.updates())[1].app.url, first.url);
}

TEST_F(Updater, ASecondCheckKeepsTheOldResultUntilItEnds)
{
    *inventory = {app("Alpha", true, false), app("Beta", true, false)};
    lookups.state->newer = {"Alpha"};
    UpdaterModel m(services());
    QCoro::waitFor(m.check());
    ASSERT_EQ(m.updates()->size(), 1u);
    EXPECT_EQ(m.total(), 2);

    inventory->push_back(app("Gamma", false, true));
    // Holds the second check at the inventory, so its state can be examined before any lookup
    // starts.
    gate = std::make_shared<Gate>();
    auto again = m.check();
    EXPECT_TRUE(m.checking());
    EXPECT_EQ(m.checked(), 0);
    EXPECT_EQ(m.total(), 2);               // until the new inventory is known
    EXPECT_EQ(m.updates()->size(), 1u);    // the previous result stays on display
    QSignalSpy checking(&m, &UpdaterModel::checkingChanged);
    QCoro::waitFor(m.check());             // returns at once
    EXPECT_EQ(checking.count(), 0);
    gate->open();
    QCoro::waitFor(again);
    EXPECT_EQ(m.total(), 3);
    EXPECT_EQ(m.checked(), 3);
    // Two lookups from the first check and three from the second. The call made in between adds
    // none.
    EXPECT_EQ(lookups.state->store.size() + lookups.state->feed.size(), 5u);   // one set per check
}

TEST_F(Updater, EveryLookupFailingStillCountsThemAll)
{
    *inventory = {app("A", true, false), app("B", false, true), app("C", true, false)};
    UpdaterModel m(services());
    QCoro::waitFor(m.check());
    // No name is in newer, so every lookup comes back empty. Each still counts as checked, and the
    // result is an empty list and not null.
    EXPECT_EQ(m.checked(), 3);
    EXPECT_EQ(m.total(), 3);
    ASSERT_TRUE(m.updates());
    EXPECT_TRUE(m.updates()->empty());
    EXPECT_FALSE(m.checking());
}
