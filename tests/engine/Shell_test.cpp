#include "engine/Shell.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

using namespace kelvra;

namespace {
Shell::Result sh(const QString& script) { return Shell::run("/bin/sh", {"-c", script}); }

// A small executable script in its own temp dir.
struct Script {
    explicit Script(const QByteArray& body)
    {
        path = dir.filePath("fake");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\n" + body);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QTemporaryDir dir;
    QString path;
};
} // namespace

TEST(Shell, OutputOfBothStreamsInOrderWritten)
{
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
    EXPECT_EQ(r.output, QString::fromUtf8("a\xef\xbf\xbd" "b|ok"));
}

TEST(Shell, MissingProgramFailsAtOnce)
{
    const auto start = std::chrono::steady_clock::now();
    const auto r = Shell::run("/nonexistent/program", {"x"});
    EXPECT_EQ(r.status, -1);
    EXPECT_FALSE(r.output.isEmpty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    QTemporaryDir d;
    const QString notExec = d.filePath("plain");
    QFile f(notExec);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\necho hi\n");
    f.close();
    EXPECT_EQ(Shell::run(notExec, {}).status, -1);
}

TEST(Shell, LargeOutputIsReadWhole)
{
    const auto r = Shell::run("/usr/bin/head", {"-c", "3000000", "/dev/zero"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output.size(), 3000000);
}

TEST(Shell, ChildInheritsNoOtherDescriptor)
{
    const int fd = ::open("/dev/null", O_RDONLY);   // deliberately without O_CLOEXEC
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
    EXPECT_EQ(r.output, "[/bin/sh]\n[-c]\n[/usr/sbin/purge]\n");
    EXPECT_FALSE(Shell::isAdminRefusal(r));

    Script dismissed("echo 'Request dismissed' >&2; exit 126\n");
    Shell::setAdminRunnerForTesting(dismissed.path);
    const auto d = Shell::runAsAdmin("/usr/sbin/purge");
    EXPECT_EQ(d.status, 126);
    EXPECT_TRUE(Shell::isAdminRefusal(d));

    Shell::setAdminRunnerForTesting(fake.dir.filePath("no-such-pkexec"));
    const auto m = Shell::runAsAdmin("/usr/sbin/purge");
    EXPECT_EQ(m.status, -1);
    EXPECT_TRUE(m.output.contains("pkexec"));
    Shell::setAdminRunnerForTesting({});
}
