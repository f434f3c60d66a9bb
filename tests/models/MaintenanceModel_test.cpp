/*
 * Checks how MaintenanceModel turns a task's exit status and output into a state, and that it runs
 * a task at most once at a time while different tasks overlap. FakeTask supplies the work: it
 * counts its start, blocks on a gate and returns a result chosen by the test. A test that looks at
 * the running state opens the gate only afterwards, while the others open it before they call
 * run().
 */
#include "models/MaintenanceModel.h"

#include "ModelTestSupport.h"

#include <QCoroTask>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>

using namespace kelvra;
using namespace kelvra::test;
using State = MaintenanceModel::State;

namespace {

struct FakeTask {
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    std::shared_ptr<std::atomic<int>> runs = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<Shell::Result> result = std::make_shared<Shell::Result>(Shell::Result{0, {}});

    MaintenanceTask task(const QString& id) const
    {
        MaintenanceTask t;
        t.id = id;
        t.title = id;
        // Captures the shared pointers held at this moment. Writing through t.result still reaches
        // a task already made, but assigning a new t.gate affects only tasks made later.
        t.run = [g = gate, n = runs, r = result] {
            ++*n;
            g->wait();
            return *r;
        };
        return t;
    }
};

} // namespace

TEST(MaintenanceModel, OneRunPerTaskOthersInParallel)
{
    MaintenanceModel m;
    FakeTask ram, dns;
    auto first = m.run(ram.task("ram"));
    EXPECT_EQ(m.state("ram"), State::running());
    QSignalSpy spy(&m, &MaintenanceModel::statesChanged);
    // The gate is still closed, so this could not return promptly if it started or awaited the
    // work. No signal and a final count of 1 confirm that it was ignored.
    QCoro::waitFor(m.run(ram.task("ram")));   // returns at once
    EXPECT_EQ(spy.count(), 0);
    auto other = m.run(dns.task("dns"));
    EXPECT_EQ(m.state("dns"), State::running());
    // Both counters reach 1 while both gates are closed, so neither task waits for the other.
    ASSERT_TRUE(waitUntil([&] { return *ram.runs == 1 && *dns.runs == 1; }));   // both under way
    ram.gate->open();
    dns.gate->open();
    QCoro::waitFor(first);
    QCoro::waitFor(other);
    EXPECT_EQ(*ram.runs, 1);
    EXPECT_EQ(m.state("ram"), State::ok());
    EXPECT_EQ(m.state("dns"), State::ok());
}

TEST(MaintenanceModel, OutcomesByOutputAndStatus)
{
    struct Case {
        Shell::Result result;
        std::optional<State> before;
        std::optional<State> expected;
    };
    // A "(-128)" in the output means cancelled and clears the state, even with status 0 or after
    // an earlier failure. Otherwise 0 gives ok and anything else, -1 included, gives failed with
    // the trimmed output: "\n" becomes an empty message.
    const Case cases[] = {
        {{1, "execution error: User canceled. (-128)\n"}, State::ok(), std::nullopt},
        {{0, "(-128)"}, State::failed("old"), std::nullopt},
        {{1, "\n"}, std::nullopt, State::failed("")},
        {{2, "  purge: not permitted \n"}, State::ok(), State::failed("purge: not permitted")},
        {{0, "done\n"}, State::failed("x"), State::ok()},
        {{-1, "Không có trên hệ thống này"}, std::nullopt, State::failed("Không có trên hệ thống này")},
    };
    for (const auto& c : cases) {
        MaintenanceModel m;
        FakeTask t;
        t.gate->open();
        // The earlier state is reached by a real run, which also shows that the next outcome
        // replaces it.
        if (c.before) {
            *t.result = c.before->kind == State::Kind::ok ? Shell::Result{0, ""} : Shell::Result{1, c.before->message};
            QCoro::waitFor(m.run(t.task("ql")));
            ASSERT_EQ(m.state("ql"), c.before);
        }
        *t.result = c.result;
        QSignalSpy spy(&m, &MaintenanceModel::statesChanged);
        QCoro::waitFor(m.run(t.task("ql")));
        EXPECT_EQ(spy.count(), 2);   // running, then the outcome
        EXPECT_EQ(m.state("ql"), c.expected) << c.result.output.toStdString();
        // A cancelled task has its entry removed from the map, not kept with an empty value.
        EXPECT_EQ(m.states().count("ql"), c.expected ? 1u : 0u);
    }
}

TEST(MaintenanceModel, RunningAgainAfterAFailure)
{
    MaintenanceModel m;
    FakeTask t;
    t.gate->open();
    *t.result = {1, "bad"};
    QCoro::waitFor(m.run(t.task("ram")));
    ASSERT_EQ(m.state("ram"), State::failed("bad"));
    // The first gate is already open and would let the run finish at once; a new, closed one keeps
    // it in the running state for the check.
    auto gate = std::make_shared<Gate>();
    t.gate = gate;
    *t.result = {0, ""};
    auto again = m.run(t.task("ram"));
    EXPECT_EQ(m.state("ram"), State::running());
    gate->open();
    QCoro::waitFor(again);
    EXPECT_EQ(m.state("ram"), State::ok());
}
