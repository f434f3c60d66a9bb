#include "services/Processes.h"

#include "platform/RunningApplications.h"

#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

#include <limits>

using namespace kelvra;
using namespace kelvra::Processes;

TEST(Processes, ParsesPsOutputIndependentlyOfTheLocale)
{
    const Table t = parse("  123   1   0,5   2048\n"
                          "200 123 12.5 100 extra fields\n"
                          "201 123 n/a 10\n"            // bad percentage: 0, still stored
                          "202 123 1.0 10.5\n"          // rss not an integer: skipped
                          "203 123 1.0\n"               // too few fields
                          "204\t123 1.0 10\n"           // tabs separate nothing
                          "x 1 1 1\n"
                          "\n"
                          "200 1 1 1\n");               // later line replaces
    EXPECT_EQ(t.size(), 3u);
    EXPECT_EQ(t.at(123), (ProcessInfo{1, 0.5, 2048 * 1024}));
    EXPECT_EQ(t.at(200), (ProcessInfo{1, 1, 1024}));
    EXPECT_EQ(t.at(201), (ProcessInfo{123, 0, 10240}));
    EXPECT_TRUE(parse("").empty());

    // Negative numbers: a size is refused with its line, a share counts as 0.
    const Table negative = parse("300 1 -5.0 100\n"
                                 "301 1 1.0 -9000000000000000000\n"
                                 "302 1 1.0 -1\n");
    EXPECT_EQ(negative.size(), 1u);
    EXPECT_EQ(negative.at(300), (ProcessInfo{1, 0, 100 * 1024}));
}

// A group's sums saturate instead of overflowing.
TEST(Processes, GroupSumsSaturate)
{
    QString ps = QStringLiteral("10 1 1e308 1125899906842624\n");   // 2^50 KiB, the most one process may have
    for (int pid = 11; pid < 20; ++pid)
        ps += QStringLiteral("%1 10 1e308 1125899906842624\n").arg(pid);
    const auto out = group({{10, "App", {}, {}}}, parse(ps));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].memory, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(out[0].cpu, std::numeric_limits<double>::max());
}

// A resident size whose bytes would not fit in 64 bits is skipped, not wrapped around.
TEST(Processes, ResidentSizeTooLargeIsSkipped)
{
    const Table t = parse("300 1 1.0 1125899906842624\n"      // 2^50 KiB: the largest kept
                          "301 1 1.0 1125899906842625\n"
                          "302 1 1.0 9007199254740993\n");    // * 1024 overflows
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t.at(300).rss, std::int64_t(1) << 60);
}

TEST(Processes, GroupsProcessTreesUnderTheirApplications)
{
    // 10 editor, 11 its child, 12 grandchild; 20 browser started by the editor; 30 an
    // orphan under init; 40 quit in between (not in the table); 50 same memory as 40.
    Table t{{10, {1, 1.5, 1000}}, {11, {10, 2, 500}}, {12, {11, 0.5, 100}},
            {20, {10, 50, 3000}}, {21, {20, 10, 400}}, {30, {1, 9, 99999}}, {50, {1, 0, 0}}};
    const std::vector<Running> apps{{10, "Editor", "/usr/bin/editor", {}},
                                    {40, "", std::nullopt, {}},
                                    {20, "Browser", "/usr/bin/browser", {}},
                                    {50, "Idle", std::nullopt, {}}};
    const auto out = group(apps, t);
    const std::vector<HeavyApp> expected{
        {20, "Browser", "/usr/bin/browser", 60, 3400},
        {10, "Editor", "/usr/bin/editor", 4, 1600},
        {40, "?", std::nullopt, 0, 0},
        {50, "Idle", std::nullopt, 0, 0},
    };
    EXPECT_EQ(out, expected);
}

TEST(Processes, AncestorWalkStopsAfterTwentyMoves)
{
    // 100 is the application; 101..121 a chain below it. 120 is 20 moves away, 121 is 21.
    Table t{{100, {1, 0, 0}}};
    for (int pid = 101; pid <= 121; ++pid)
        t[pid] = {pid - 1, 0, pid == 120 ? 1024 : pid == 121 ? 2048 : 0};
    const auto out = group({{100, "App", {}, {}}}, t);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].memory, 1024);
}

TEST(Processes, ApplicationsLeaveOutSelfFinderAndInnerProcesses)
{
    const std::int32_t self = std::int32_t(::getpid());
    // 10 the browser, 11 and 12 its helper processes (same application), 13 a second
    // window started from a shell (its own tree), 14 an unrelated program it started.
    Table t{{10, {1, 0, 0}}, {11, {10, 0, 0}}, {12, {11, 0, 0}}, {13, {5, 0, 0}}, {14, {10, 0, 0}}};
    const std::vector<Running> running{
        {12, "Browser", "/opt/b", "com.b"}, {10, "Browser", "/opt/b", "com.b"},
        {11, "Browser", "/opt/b", "com.b"}, {13, "Browser", "/opt/b", "com.b"},
        {14, "Mail", "/opt/m", "com.m"},    {self, "Us", {}, "com.kelvra.app"},
        {99, "Finder", {}, "com.apple.finder"}};
    std::vector<std::int32_t> pids;
    for (const auto& a : applications(running, t))
        pids.push_back(a.pid);
    EXPECT_EQ(pids, (std::vector<std::int32_t>{10, 13, 14}));
}

TEST(Processes, HeavyRunsPsOffTheMainThread)
{
    Platform::setRunningApplicationsSourceForTesting([] {
        std::vector<Platform::RunningApplication> apps;
        apps.push_back({10, QStringLiteral("org.example.big"), QStringLiteral("Big"), "/opt/big", 0});
        apps.push_back({20, QStringLiteral("org.example.small"), std::nullopt, "", 0});
        return apps;
    });
    QThread* ranOn = nullptr;
    QStringList args;
    auto task = heavy([&](const QString& exe, const QStringList& a) {
        ranOn = QThread::currentThread();
        args = QStringList{exe} + a;
        return Shell::Result{0, " 10 1 5.0 100\n 11 10 1.0 50\n 20 1 0.0 400\n"};
    });
    const auto out = QCoro::waitFor(task);
    Platform::setRunningApplicationsSourceForTesting({});
    EXPECT_NE(ranOn, QThread::currentThread());
    EXPECT_EQ(args, (QStringList{"/bin/ps", "-axo", "pid=,ppid=,pcpu=,rss="}));
    const std::vector<HeavyApp> expected{{20, "?", std::nullopt, 0, 400 * 1024},
                                         {10, "Big", "/opt/big", 6, 150 * 1024}};
    EXPECT_EQ(out, expected);
}

TEST(Processes, FailedPsListsEveryApplicationEmpty)
{
    Platform::setRunningApplicationsSourceForTesting([] {
        return std::vector<Platform::RunningApplication>{{10, std::nullopt, QStringLiteral("A"), "/a", 0}};
    });
    const auto out = QCoro::waitFor(heavy([](const QString&, const QStringList&) {
        return Shell::Result{-1, "no such program"};
    }));
    Platform::setRunningApplicationsSourceForTesting({});
    EXPECT_EQ(out, (std::vector<HeavyApp>{{10, "A", "/a", 0, 0}}));
}
