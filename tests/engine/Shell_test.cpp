/*
 * Runs real child processes through Shell and checks what comes back: merged output, exit status
 * and the reason for a forced stop. Ordinary runs come first, then admin runs with pkexec replaced
 * by small scripts, then runs that are ended by a time limit, an output cap, a cancellation or the
 * global stop. The tests for forced stops let the script leave a file in a temp dir, which tells
 * the test that the program has started or which process to look for afterwards. The global stop
 * cannot be undone within a process, so it is tried in a separate one.
 */
#include "engine/Shell.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

using namespace kelvra;

namespace {
Shell::Result sh(const QString& script) { return Shell::run("/bin/sh", {"-c", script}); }

// A small executable script in its own temp dir.
struct Script {
    explicit Script(const QByteArray& body)
    {
        // The script lives as long as this object, because the QTemporaryDir deletes its folder on
        // destruction.
        path = dir.filePath("fake");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\n" + body);
        // Closing comes before any run: it flushes the buffered text, and Linux refuses to execute
        // a file that is still open for writing.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QTemporaryDir dir;
    QString path;
};
} // namespace

TEST(Shell, OutputOfBothStreamsInOrderWritten)
{
    // In the last row the shell kills itself with signal 9. A death by signal is reported as 128
    // plus its number, here 137, so it cannot pass for a normal exit with 0.
    const struct { const char* script; const char* output; int status; } cases[] = {
        {"echo only-err >&2", "only-err\n", 0},
        {"echo one; echo two >&2; echo three; echo four >&2", "one\ntwo\nthree\nfour\n", 0},
        {"printf 'no newline'; exit 3", "no newline", 3},
        {"cat; echo after-eof", "after-eof\n", 0},             // stdin is at end at once
        {"wc -c", "0\n", 0},
        {"(sleep 0.2; echo late) & echo early", "early\nlate\n", 0},   // read to EOF, not to exit
        {"kill -9 $$", "", 128 + 9},
    };
    for (const auto& c : cases) {
        const auto r = sh(c.script);
        EXPECT_EQ(r.output, QString::fromUtf8(c.output)) << c.script;
        EXPECT_EQ(r.status, c.status) << c.script;
    }
}

TEST(Shell, ArgumentsReachTheProgramUnchanged)
{
    const QStringList args{"a b", "", "$HOME", "x;rm -rf /", "'\"", "tiếng Việt", "*"};
    // The shell takes the first word after the script as $0. Without the extra "sh" it would
    // swallow "a b", and "$@" would start at the empty argument.
    QStringList call{"-c", "for a in \"$@\"; do printf '[%s]' \"$a\"; done", "sh"};
    call += args;
    const auto r = Shell::run("/bin/sh", call);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, QString::fromUtf8("[a b][][$HOME][x;rm -rf /]['\"][tiếng Việt][*]"));
}

TEST(Shell, RawByteArgumentsAndRepairedOutput)
{
    // A name that is not UTF-8 travels as its bytes; the printed bytes come back repaired.
    const auto r = Shell::runBytes("/bin/printf", {"%s|ok", std::string("a\xff" "b")});
    EXPECT_EQ(r.status, 0);
    // The byte FF is never valid in UTF-8, so decoding puts U+FFFD in its place, which is EF BF BD
    // in bytes. The literals are split so that the b is not read as another hex digit.
    EXPECT_EQ(r.output, QString::fromUtf8("a\xef\xbf\xbd" "b|ok"));
}

TEST(Shell, MissingProgramFailsAtOnce)
{
    const auto start = std::chrono::steady_clock::now();
    const auto r = Shell::run("/nonexistent/program", {"x"});
    // No program can exit with -1, so this status is free to mean that there was no normal run.
    EXPECT_EQ(r.status, -1);
    EXPECT_FALSE(r.output.isEmpty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    QTemporaryDir d;
    const QString notExec = d.filePath("plain");
    QFile f(notExec);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\necho hi\n");
    f.close();
    // The file is a valid script but was never given an execute permission, so starting it must
    // fail just like a missing program.
    EXPECT_EQ(Shell::run(notExec, {}).status, -1);
}

TEST(Shell, LargeOutputIsReadWhole)
{
    const auto r = Shell::run("/usr/bin/head", {"-c", "3000000", "/dev/zero"});
    EXPECT_EQ(r.status, 0);
    // This is far more than a pipe holds, so the output has to be drained while the program is
    // still writing. The zero bytes count too: the text must not end at the first one.
    EXPECT_EQ(r.output.size(), 3000000);
}

TEST(Shell, ChildInheritsNoOtherDescriptor)
{
    const int fd = ::open("/dev/null", O_RDONLY);   // deliberately without O_CLOEXEC
    // Descriptors 0 to 2 are the standard streams, which a child has in any case, so only a higher
    // number proves something.
    ASSERT_GE(fd, 3);
    const auto r = sh(QStringLiteral("test -e /proc/self/fd/%1 && echo open || echo closed").arg(fd));
    ::close(fd);
    EXPECT_EQ(r.output, "closed\n");
}

TEST(Shell, AdminRunsTheFixedCommandThroughPkexec)
{
    Script fake("for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n");
    Shell::setAdminRunnerForTesting(fake.path);
    const auto r = Shell::runAsAdmin("/usr/sbin/purge");
    EXPECT_EQ(r.status, 0);
    // The fake runner prints one argument per line, so this is the exact argument list that pkexec
    // would receive.
    EXPECT_EQ(r.output, "[--disable-internal-agent]\n[/bin/sh]\n[-c]\n[/usr/sbin/purge]\n");
    EXPECT_FALSE(Shell::isAdminRefusal(r));

    Script dismissed("echo 'Request dismissed' >&2; exit 126\n");
    Shell::setAdminRunnerForTesting(dismissed.path);
    const auto d = Shell::runAsAdmin("/usr/sbin/purge");
    EXPECT_EQ(d.status, 126);
    EXPECT_TRUE(Shell::isAdminRefusal(d));

    // What pkexec prints when no graphical agent runs and it may not ask on the terminal.
    Script noAgent("echo 'Error executing command as another user: No authentication agent found.' >&2; exit 127\n");
    Shell::setAdminRunnerForTesting(noAgent.path);
    const auto n = Shell::runAsAdmin("/usr/sbin/purge");
    EXPECT_EQ(n.status, 127);
    // The message of pkexec is replaced by Shell's own text, not passed through.
    EXPECT_EQ(n.output, QString::fromUtf8(Shell::noAgentText));

    Shell::setAdminRunnerForTesting(fake.dir.filePath("no-such-pkexec"));
    const auto m = Shell::runAsAdmin("/usr/sbin/purge");
    EXPECT_EQ(m.status, -1);
    // A runner that cannot be started must be named in the output, so the user learns what is
    // missing.
    EXPECT_TRUE(m.output.contains("pkexec"));
    // The override outlives this test while the scripts' folders do not, so it must be cleared
    // here.
    Shell::setAdminRunnerForTesting({});
}

namespace {
// Polls up to 400 times with 5 ms between tries, about two seconds, and answers true once the
// process has no stat file or is a zombie.
bool gone(pid_t pid)
{
    // Killed and reparented, it may linger as a zombie for a moment.
    for (int i = 0; i < 400; ++i) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray text = stat.readAll();
        // The name in parentheses may itself hold spaces or brackets, so the search runs from the
        // end. In "12 (sh) Z 1" the last bracket is at 6 and the state letter at 6 + 2 = 8.
        const auto close = text.lastIndexOf(')');
        if (close > 0 && text.mid(close + 2, 1) == "Z")
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Returns 0 when the file cannot be opened or holds no number.
pid_t pidIn(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? pid_t(f.readAll().trimmed().toInt()) : 0;
}
} // namespace

// A program that never answers, one that never stops talking, one that closes its output and
// lingers: each run ends within its bounds as a failure, and the program and what it started
// are stopped.
TEST(Shell, BoundsEndTheRunAndStopTheProgram)
{
    // 300 ms of time, 65,536 bytes of output and no cancellation.
    const Shell::Limits quick{std::chrono::milliseconds(300), 64 * 1024, {}};
    // Each script also starts a sleep in the background and records its pid, to show that
    // descendants are stopped too. The third closes its output, so end of file alone must not
    // count as the end of the run; the fourth ignores TERM, so a polite request is not enough. In
    // the messages 300 ms appears as 1 second, not 0, and 65,536 bytes as 65 kB, in units of 1000.
    const struct {
        const char* script;
        Shell::Stop stop;
        const char* says;
    } cases[] = {
        {"sleep 1000 & echo $! > \"$D/child\"; sleep 1000", Shell::Stop::deadline, "không xong sau 1 giây"},
        {"sleep 1000 & echo $! > \"$D/child\"; exec yes", Shell::Stop::outputCap, "in ra quá nhiều (hơn 65 kB)"},
        {"sleep 1000 & echo $! > \"$D/child\"; exec >/dev/null 2>&1; sleep 1000", Shell::Stop::deadline, "dừng"},
        {"trap '' TERM; sleep 1000 & echo $! > \"$D/child\"; while :; do sleep 1; done", Shell::Stop::deadline, "dừng"},
    };
    for (const auto& c : cases) {
        QTemporaryDir d;
        const auto r = Shell::run("/bin/sh", {"-c", QStringLiteral("D='%1'; %2").arg(d.path(), QString::fromUtf8(c.script))}, quick);
        EXPECT_EQ(r.status, -1) << c.script;
        EXPECT_EQ(r.stoppedBy, c.stop) << c.script;
        EXPECT_TRUE(r.output.contains(QString::fromUtf8(c.says))) << c.script << " " << r.output.toStdString();
        const pid_t child = pidIn(d.filePath("child"));
        // gone(0) would be true, as there is no /proc/0, so a missing pid has to fail here first.
        ASSERT_GT(child, 0) << c.script;
        EXPECT_TRUE(gone(child)) << c.script;
    }

    // Exactly the cap is still a whole answer.
    const auto full = Shell::run("/usr/bin/head", {"-c", "65536", "/dev/zero"}, quick);
    EXPECT_EQ(full.status, 0);
    EXPECT_EQ(full.stoppedBy, Shell::Stop::none);
    EXPECT_EQ(full.output.size(), 65536);
}

TEST(Shell, CancelStopsARunningProgram)
{
    QTemporaryDir d;
    auto cancel = std::make_shared<Platform::Cancellation>();
    const Shell::Limits limits{std::chrono::minutes(5), 1024, cancel};
    std::thread canceller([&] {
        // Once the program is surely running.
        for (int i = 0; i < 2000 && !QFile::exists(d.filePath("child")); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The wait ends after some ten seconds even if the file never appears, so a failed start
        // cannot hold the run for its full five minutes.
        cancel->cancel();
    });
    const auto r = Shell::run("/bin/sh", {"-c", QStringLiteral("sleep 1000 & echo $! > '%1/child'; sleep 1000").arg(d.path())}, limits);
    canceller.join();
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.stoppedBy, Shell::Stop::cancelled);
    EXPECT_TRUE(gone(pidIn(d.filePath("child"))));

    // Cancelled before it starts: nothing runs.
    const auto again = Shell::run("/bin/sh", {"-c", QStringLiteral("touch '%1/ran'").arg(d.path())}, limits);
    EXPECT_EQ(again.stoppedBy, Shell::Stop::cancelled);
    EXPECT_FALSE(QFile::exists(d.filePath("ran")));
}

// At the application's end every run in progress stops, and none starts after.
TEST(ShellDeathTest, StopAllEndsEveryRun)
{
    // This style starts the test binary afresh for the child instead of only forking, which
    // matters because the statement creates threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir d;
    const auto stopAll = [&] {
        Shell::Result running;
        std::thread runner([&] {
            running = Shell::run("/bin/sh", {"-c", QStringLiteral("touch '%1/started'; sleep 1000").arg(d.path())},
                                 {std::chrono::minutes(5), 1024, {}});
        });
        for (int i = 0; i < 2000 && !QFile::exists(d.filePath("started")); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Shell::stopAll();
        // The runner thread writes running, so it may be read only after the join.
        runner.join();
        const auto later = Shell::run("/bin/true", {});
        // The exit code is all that the parent process checks, so both results are folded into it.
        std::exit(running.stoppedBy == Shell::Stop::cancelled && later.stoppedBy == Shell::Stop::cancelled ? 0 : 1);
    };
    EXPECT_EXIT(stopAll(), testing::ExitedWithCode(0), "");
}
