// One Kelvra per user: the hand-over between two processes, over a lock and socket of the
// test's own (never the user's), and taking over what a crashed instance left behind.
#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <gtest/gtest.h>

using kelvra::Platform::SingleInstance;

namespace {

// The real application, started with the test's instance name and a throw-away home, so it
// never meets a running Kelvra and never writes the user's settings.
class AppProcess {
public:
    AppProcess(const QTemporaryDir& dir, const QString& base)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString home = dir.filePath(QStringLiteral("home"));
        QDir().mkpath(home);
        env.insert(QStringLiteral("KELVRA_INSTANCE"), base);
        env.insert(QStringLiteral("KELVRA_HOME"), home);
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("KELVRA_NO_ANIMATIONS"), QStringLiteral("1"));
        process.setProcessEnvironment(env);
        process.setProgram(QStringLiteral(KELVRA_APP_BINARY));
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    ~AppProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    // Waits with the event loop running, so an instance in this process can answer.
    bool finished(int ms)
    {
        return QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, ms);
    }
    QProcess process;
};

} // namespace

TEST(SingleInstance, ASecondLaunchHandsOverAndExits)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.filePath(QStringLiteral("instance"));
    SingleInstance first(base);
    ASSERT_TRUE(first.claim());
    QSignalSpy asked(&first, &SingleInstance::activationRequested);

    AppProcess second(dir, base);
    second.process.start();
    ASSERT_TRUE(second.process.waitForStarted(5000));
    ASSERT_TRUE(second.finished(20000)) << "the second launch kept running";
    EXPECT_EQ(second.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process.exitCode(), 0);
    EXPECT_EQ(asked.count(), 1);
}

TEST(SingleInstance, TheRunningAppAnswersALaterLaunch)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.filePath(QStringLiteral("instance"));
    AppProcess running(dir, base);
    running.process.start();
    ASSERT_TRUE(running.process.waitForStarted(5000));
    // The app listens once it holds the lock; until then a claim keeps asking.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(base + QStringLiteral(".socket")); }, 20000));
    SingleInstance later(base);
    EXPECT_FALSE(later.claim());
    EXPECT_EQ(running.process.state(), QProcess::Running);
}

TEST(SingleInstance, WhatACrashedInstanceLeftIsTakenOver)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.filePath(QStringLiteral("instance"));
    {
        AppProcess crashed(dir, base);
        crashed.process.start();
        ASSERT_TRUE(crashed.process.waitForStarted(5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(base + QStringLiteral(".socket")); }, 20000));
        crashed.process.kill();   // no clean-up: lock and socket files stay
        ASSERT_TRUE(crashed.process.waitForFinished(5000));
    }
    ASSERT_TRUE(QFile::exists(base + QStringLiteral(".lock")));
    SingleInstance next(base);
    EXPECT_TRUE(next.claim());
    // And it answers in turn.
    QSignalSpy asked(&next, &SingleInstance::activationRequested);
    AppProcess again(dir, base);
    again.process.start();
    ASSERT_TRUE(again.finished(20000));
    EXPECT_EQ(again.process.exitCode(), 0);
    EXPECT_EQ(asked.count(), 1);
}

TEST(SingleInstance, TheUsersOwnNameIsPrivateToTheUser)
{
    const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    EXPECT_EQ(SingleInstance::defaultBase(), runtime.path() + QStringLiteral("/kelvra"));
    qputenv("XDG_RUNTIME_DIR", "/no/such/runtime/dir");
    EXPECT_TRUE(SingleInstance::defaultBase().endsWith(QStringLiteral("/kelvra-") + QString::number(::getuid())));
    if (before.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", before);
}
