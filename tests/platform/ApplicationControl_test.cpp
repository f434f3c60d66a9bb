/*
 * Checks that a quit request reaches only the exact process that was listed, using real child
 * processes. A process is identified by its id together with its start time, because ids are
 * reused. The request is a plain SIGTERM that the process may ignore, and isRunning tells whether
 * it has gone.
 */
#include "platform/ApplicationControl.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

using namespace kelvra::Platform;

namespace {

// A child of the test itself, listed the way the running-applications snapshot lists it.
struct Child {
    QProcess process;

    explicit Child(const QStringList& shellScript)
    {
        process.start(QStringLiteral("/bin/sh"), shellScript);
        // Starting is asynchronous, and the process id is not available until this returns.
        process.waitForStarted();
    }
    ~Child()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();   // the test's own child, cleaned up whatever happened
            process.waitForFinished();
        }
    }
    RunningApplication app() const
    {
        RunningApplication a;
        a.pid = process.processId();
        // 0 stands for an unknown start time, which requestQuit refuses.
        a.startTime = processStartTime(a.pid).value_or(0);
        return a;
    }
};

} // namespace

TEST(ApplicationControl, QuitsTheListedProcessPolitely)
{
    // exec replaces the shell with sleep, so the listed id belongs to sleep and the signal ends it
    // directly.
    Child child({"-c", "exec sleep 30"});
    const RunningApplication app = child.app();
    ASSERT_NE(app.startTime, 0u);
    EXPECT_TRUE(isRunning(app));

    RunningApplication reused = app;
    reused.startTime += 1;   // the id now names another process
    EXPECT_FALSE(isRunning(reused));
    EXPECT_FALSE(requestQuit(reused));
    RunningApplication unknown = app;
    unknown.startTime = 0;
    EXPECT_FALSE(requestQuit(unknown));
    // The child is still alive, so neither refused request sent it a signal.
    EXPECT_FALSE(child.process.waitForFinished(200));

    EXPECT_TRUE(requestQuit(app));
    ASSERT_TRUE(child.process.waitForFinished(5000));
    EXPECT_EQ(child.process.exitStatus(), QProcess::CrashExit);   // ended by SIGTERM
    EXPECT_FALSE(isRunning(app));
    EXPECT_FALSE(requestQuit(app));
}

TEST(ApplicationControl, AnApplicationMayIgnoreTheRequest)
{
    Child child({"-c", "trap '' TERM; echo ready; while :; do sleep 0.05; done"});
    // "ready" is printed after the trap is set. Without this wait the signal could arrive first
    // and end the shell.
    ASSERT_TRUE(child.process.waitForReadyRead(5000));
    const RunningApplication app = child.app();
    EXPECT_TRUE(requestQuit(app));
    EXPECT_FALSE(child.process.waitForFinished(500));   // nothing forced it down
    EXPECT_TRUE(isRunning(app));
}

TEST(ApplicationControl, NeverItself)
{
    RunningApplication self;
    self.pid = ::getpid();
    self.startTime = processStartTime(self.pid).value_or(0);
    ASSERT_NE(self.startTime, 0u);
    EXPECT_TRUE(isRunning(self));
    EXPECT_FALSE(requestQuit(self));

    RunningApplication sameBundle;
    sameBundle.pid = 999999;
    sameBundle.startTime = 1;
    sameBundle.bundleIdentifier = QStringLiteral(KELVRA_BUNDLE_ID);
    EXPECT_FALSE(requestQuit(sameBundle));
    // Zero and negative ids name process groups to kill(), not single processes, so they have no
    // start time.
    EXPECT_EQ(processStartTime(0), std::nullopt);
    EXPECT_EQ(processStartTime(-5), std::nullopt);
}
