/*
 * Drives OptimizationModel through scripted services, so listing, switching and quitting are
 * checked without touching real agents or processes. A Fake keeps its answers and records behind
 * shared pointers, and services() copies those pointers into lambdas, so a test can still change
 * an answer or read a counter once the model exists. Each test sets the answers first, starts a
 * coroutine on the model, waits for it, and then compares the model's lists, message and signal
 * counts with what the fake recorded.
 */
#include "models/OptimizationModel.h"

#include "ModelTestSupport.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace kelvra;
using namespace kelvra::test;
using Platform::RunningApplication;

namespace {

// Parameters by value: the coroutine outlives the lambda that starts it.
QCoro::Task<std::vector<HeavyApp>> delayed(std::vector<HeavyApp> apps, int ms)
{
    // The pause decides the order of finishing: with 80 ms for one reload and 1 ms for the next,
    // the one started later completes first.
    auto pause = QCoro::sleepFor(std::chrono::milliseconds(ms));
    co_await pause;
    co_return apps;
}

HeavyApp heavy(std::int32_t id, const QString& name, std::int64_t memory)
{
    HeavyApp a;
    a.id = id;
    a.name = name;
    a.memory = memory;
    return a;
}

LaunchAgent agent(const QString& label)
{
    LaunchAgent a;
    a.url = "/agents/" + label.toStdString() + ".plist";
    a.label = label;
    return a;
}

// Each reload takes the next answer (the last one repeats) with its delay.
struct Fake {
    struct Answer {
        std::vector<LaunchAgent> agents;
        std::vector<HeavyApp> apps;
        int delayMs = 0;
    };
    // Shared with the lambdas from services(), so they see later writes and stay valid even if the
    // Fake goes first.
    std::shared_ptr<std::vector<Answer>> answers = std::make_shared<std::vector<Answer>>();
    std::shared_ptr<int> agentCalls = std::make_shared<int>(0);
    std::shared_ptr<int> appCalls = std::make_shared<int>(0);
    std::shared_ptr<bool> allowSwitch = std::make_shared<bool>(true);
    std::shared_ptr<std::vector<std::pair<QString, bool>>> switches = std::make_shared<std::vector<std::pair<QString, bool>>>();
    std::shared_ptr<std::vector<RunningApplication>> running = std::make_shared<std::vector<RunningApplication>>();
    std::shared_ptr<std::vector<RunningApplication>> quitRequests = std::make_shared<std::vector<RunningApplication>>();
    // Taken by the agent listing and the switch, because agent listings run on pool threads and
    // two of them can overlap.
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();

    OptimizationModel::Services services() const
    {
        OptimizationModel::Services s;
        s.agents = [a = answers, n = agentCalls, m = mutex] {
            std::lock_guard g(*m);
            // With three answers, calls 0, 1 and 2 take their own entry and call 3 takes min(3, 2)
            // = 2, the last. On an empty list size() - 1 wraps around and the index is out of
            // range, so at least one answer has to be set before a reload.
            const auto& answer = (*a)[std::min<std::size_t>(std::size_t(*n), a->size() - 1)];
            ++*n;
            return answer.agents;
        };
        // Counts apart from the agent listing, so call n of each kind reads answer n. The delay
        // applies to this half only.
        s.heavy = [a = answers, n = appCalls] {
            const auto& answer = (*a)[std::min<std::size_t>(std::size_t(*n), a->size() - 1)];
            ++*n;
            return delayed(answer.apps, answer.delayMs);
        };
        s.setAgent = [ok = allowSwitch, sw = switches, m = mutex](const LaunchAgent& agent, bool on) {
            std::lock_guard g(*m);
            sw->push_back({agent.label, on});
            return *ok;
        };
        s.control.running = [r = running] { return *r; };
        // The request is recorded and reported as accepted, but isRunning below keeps answering
        // true, so to the model the process outlives the request.
        s.control.requestQuit = [q = quitRequests](const RunningApplication& app) {
            q->push_back(app);
            return true;
        };
        s.control.isRunning = [](const RunningApplication&) { return true; };
        s.quitWait = std::chrono::milliseconds(20);
        return s;
    }
};

} // namespace

TEST(OptimizationModel, LoadingOnlyOverEmptyLists)
{
    Fake fake;
    *fake.answers = {{{agent("a")}, {heavy(1, "Big", 100)}, 5}, {{}, {}, 5}, {{}, {}, 5}};
    OptimizationModel m(fake.services());
    QSignalSpy loading(&m, &OptimizationModel::loadingChanged);
    auto first = m.reload();
    // Read before the event loop runs again, so this shows what reload() sets before it first
    // suspends. The 5 ms delay keeps the reload pending here.
    EXPECT_TRUE(m.loading());
    QCoro::waitFor(first);
    EXPECT_FALSE(m.loading());
    // One change to true and one back to false. The second reload must leave this count at 2.
    EXPECT_EQ(loading.count(), 2);
    ASSERT_EQ(m.agents().size(), 1u);
    ASSERT_EQ(m.apps().size(), 1u);

    auto second = m.reload();   // over lists on screen: no loading state
    EXPECT_FALSE(m.loading());
    QCoro::waitFor(second);
    EXPECT_EQ(loading.count(), 2);
    EXPECT_TRUE(m.agents().empty());

    auto third = m.reload();    // the previous reload left both lists empty
    EXPECT_TRUE(m.loading());
    QCoro::waitFor(third);
    EXPECT_FALSE(m.loading());
}

// The 80 ms reload starts first and ends last, and its list replaces the newer one: what shows is
// the reload that finished last, not the one asked for last. Each arrival signals, hence two
// appsChanged.
TEST(OptimizationModel, OverlappingReloadsBothFinishAndTheLastOneShows)
{
    Fake fake;
    // The agent listings run on pool threads in either order, so both answers list one agent;
    // the application lists are asked for in call order and tell the two reloads apart.
    *fake.answers = {{{agent("a")}, {heavy(1, "Slow", 1)}, 80}, {{agent("a")}, {heavy(2, "Fast", 1)}, 1}};
    OptimizationModel m(fake.services());
    QSignalSpy apps(&m, &OptimizationModel::appsChanged);
    auto slow = m.reload();
    auto fast = m.reload();
    QCoro::waitFor(fast);
    EXPECT_EQ(m.apps().front().name, "Fast");
    QCoro::waitFor(slow);
    EXPECT_EQ(m.apps().front().name, "Slow");
    EXPECT_EQ(m.agents().size(), 1u);   // which answer each pool job took is not ordered
    EXPECT_EQ(apps.count(), 2);
    EXPECT_EQ(*fake.agentCalls, 2);
}

TEST(OptimizationModel, ARefusedSwitchIsWordedAndStillReloads)
{
    Fake fake;
    *fake.answers = {{{agent("com.example.agent")}, {}, 0}};
    *fake.allowSwitch = false;
    OptimizationModel m(fake.services());
    QCoro::waitFor(m.set(agent("com.example.agent"), false));
    EXPECT_EQ(m.message(), QString::fromUtf8("Hệ thống không cho thay đổi “com.example.agent”."));
    EXPECT_EQ(*fake.switches, (std::vector<std::pair<QString, bool>>{{"com.example.agent", false}}));
    // No reload was started by the test, so this one listing comes from set() itself.
    EXPECT_EQ(*fake.agentCalls, 1);

    *fake.allowSwitch = true;
    // Cleared by hand, so that a missing message after the second switch shows that a granted
    // switch sets none.
    m.setMessage(std::nullopt);
    QCoro::waitFor(m.set(agent("com.example.agent"), true));
    EXPECT_EQ(m.message(), std::nullopt);
    EXPECT_EQ(*fake.agentCalls, 2);
}

// quit() is handed a HeavyApp, while requestQuit takes a RunningApplication. The id is matched
// against pid in the running list: 42 passes over the first entry, pid 43, and the whole second
// record, start time 777 included, is what gets asked to quit.
TEST(OptimizationModel, QuitAsksTheListedProcessAndReportsOneThatStays)
{
    Fake fake;
    RunningApplication listed;
    listed.pid = 42;
    listed.startTime = 777;
    RunningApplication other;
    other.pid = 43;
    other.startTime = 1;
    *fake.running = {other, listed};
    *fake.answers = {{{}, {heavy(42, "Editor", 500)}, 0}};
    OptimizationModel m(fake.services());
    QCoro::waitFor(m.quit(heavy(42, "Editor", 500)));
    ASSERT_EQ(fake.quitRequests->size(), 1u);
    EXPECT_EQ(fake.quitRequests->front(), listed);
    EXPECT_EQ(*fake.appCalls, 1);
    EXPECT_EQ(m.message(), QString::fromUtf8("Editor chưa thoát. Có thể ứng dụng đang chờ bạn lưu tài liệu."));
}

// The running list stays empty, so id 42 matches nothing and neither a request nor a message
// follows. The applications are still listed once, which lets the row of a vanished process go
// away.
TEST(OptimizationModel, QuittingAnAppThatIsGoneSendsNothing)
{
    Fake fake;
    *fake.answers = {{{}, {heavy(7, "Other", 1)}, 0}};
    OptimizationModel m(fake.services());
    QCoro::waitFor(m.quit(heavy(42, "Editor", 500)));
    EXPECT_TRUE(fake.quitRequests->empty());
    EXPECT_EQ(*fake.appCalls, 1);
    EXPECT_EQ(m.message(), std::nullopt);
}
