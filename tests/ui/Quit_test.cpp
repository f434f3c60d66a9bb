// Quitting ends the process promptly although work still runs: a scan that would go on for a
// minute, the space lens measuring a folder, an outside program that sleeps. The work runs in
// a child copy of this test program, since ending all work cannot be undone in-process.
#include "engine/Shell.h"
#include "engine/Shutdown.h"
#include "models/LensModel.h"
#include "models/ScanModel.h"
#include "support/FakeHome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace kelvra;
using namespace std::chrono_literals;

// Runs only in the child (started by the test below): starts the work, then quits as the
// application does.
TEST(Quit, DISABLED_ChildQuitsWhileWorkRuns)
{
    test::FakeHome home;
    for (int i = 0; i < 200; ++i)
        home.file("tree/" + std::to_string(i % 20) + "/" + std::to_string(i), 10);
    stopAllWorkAtQuit();

    // A scan that ends only when cancelled (or after a minute).
    ScanModel scan(ModuleID::junk, [](ScanContext& context) {
        const auto until = std::chrono::steady_clock::now() + 60s;
        while (!context.isCancelled() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(5ms);
        return ScanOutcome{};
    });
    auto scanning = scan.scan();
    // The lens measuring the home, over and over until cancelled.
    LensModel lens;
    auto measuring = lens.scan();
    // An outside program that would sleep for a minute.
    std::thread program([] { Shell::run(QStringLiteral("/bin/sleep"), {QStringLiteral("60")}); });
    program.detach();

    QTimer::singleShot(300, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    // Leaving this test ends the child: its thread pool must be free by then.
}

TEST(Quit, EndsRunningScansMeasuresAndProgramsPromptly)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=Quit.DISABLED_ChildQuitsWhileWorkRuns")});
    ASSERT_TRUE(child.waitForStarted(5000));
    const bool ended = child.waitForFinished(20'000);
    if (!ended) {
        child.kill();
        child.waitForFinished(5000);
    }
    ASSERT_TRUE(ended) << child.readAll().toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    EXPECT_LT(clock.elapsed(), 15'000);
}
