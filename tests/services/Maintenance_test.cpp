#include "services/Maintenance.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace kelvra;

namespace {

// Records every command instead of running it; nothing here reaches a real runner.
struct FakeRunners {
    std::vector<QString> admin;
    std::vector<QString> plain;
    Shell::Result adminAnswer{0, ""};
    bool hasResolver = true;

    Maintenance::Runners runners()
    {
        Maintenance::Runners r;
        r.runAsAdmin = [this](Shell::FixedCommand c) {
            admin.push_back(QString::fromUtf8(c.text()));
            return adminAnswer;
        };
        r.run = [this](const QString& exe, const QStringList& args) {
            plain.push_back(exe + u' ' + args.join(u' '));
            return Shell::Result{0, ""};
        };
        r.isExecutable = [this](const char* path) { return hasResolver && QByteArray(path) == "/usr/bin/resolvectl"; };
        return r;
    }
};

const MaintenanceTask& byId(const std::vector<MaintenanceTask>& tasks, const char* id)
{
    for (const auto& t : tasks)
        if (t.id == QLatin1String(id))
            return t;
    throw std::runtime_error(id);
}

} // namespace

TEST(Maintenance, SixTasksInOrder)
{
    const auto& all = MaintenanceTask::all();   // listed, never run
    ASSERT_EQ(all.size(), 6u);
    const char* ids[] = {"ram", "dns", "snapshots", "spotlight", "ls", "ql"};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(all[i].id, QLatin1String(ids[i]));
        EXPECT_EQ(all[i].admin, i < 4) << ids[i];
        EXPECT_TRUE(all[i].run);
    }
    EXPECT_EQ(all[4].title, QStringLiteral("Sửa menu “Mở bằng”"));
    EXPECT_EQ(all[0].symbol, QStringLiteral("memorychip.fill"));
    EXPECT_EQ(all[5].detail, QStringLiteral("Xoá hình thu nhỏ bị lỗi trong Finder."));
    FakeRunners f;
    EXPECT_EQ(Maintenance::tasks(f.runners()), all);
}

TEST(Maintenance, AdministratorTasksRunTheirFixedCommands)
{
    FakeRunners f;
    f.adminAnswer = {0, "done\n"};
    const auto tasks = Maintenance::tasks(f.runners());
    EXPECT_EQ(byId(tasks, "ram").run(), (Shell::Result{0, "done\n"}));
    EXPECT_EQ(byId(tasks, "dns").run(), (Shell::Result{0, "done\n"}));
    EXPECT_EQ(f.admin, (std::vector<QString>{"/bin/sync; echo 3 > /proc/sys/vm/drop_caches",
                                              "/usr/bin/resolvectl flush-caches"}));
    EXPECT_TRUE(f.plain.empty());
}

TEST(Maintenance, DismissedPasswordDialogIsCancelledOtherRefusalsFail)
{
    FakeRunners f;
    const auto tasks = Maintenance::tasks(f.runners());
    f.adminAnswer = {126, "Error executing command as another user: Request dismissed"};
    for (const char* id : {"ram", "dns"}) {
        const auto r = byId(tasks, id).run();
        EXPECT_EQ(r.status, 126);
        EXPECT_TRUE(r.output.contains("(-128)")) << id;
        EXPECT_TRUE(r.output.startsWith("Error executing command")) << id;
    }
    f.adminAnswer = {127, "Error executing command as another user: Not authorized"};
    const auto refused = byId(tasks, "ram").run();
    EXPECT_EQ(refused, f.adminAnswer);   // a real failure keeps its own text
    f.adminAnswer = {-1, "pkexec is not available"};
    EXPECT_EQ(byId(tasks, "dns").run(), f.adminAnswer);
}

TEST(Maintenance, TasksWithoutCounterpartFailWithoutRunningAnything)
{
    FakeRunners f;
    f.hasResolver = false;
    const auto tasks = Maintenance::tasks(f.runners());
    for (const char* id : {"dns", "snapshots", "spotlight", "ls", "ql"}) {
        const auto r = byId(tasks, id).run();
        EXPECT_NE(r.status, 0) << id;
        EXPECT_TRUE(r.output.startsWith(QStringLiteral("Không khả dụng trên hệ thống này: "))) << id;
        EXPECT_FALSE(r.output.contains("(-128)"));
        // Asked beforehand, the task gives the same reason, so no screen offers it.
        ASSERT_TRUE(byId(tasks, id).unavailable) << id;
        EXPECT_EQ(byId(tasks, id).unavailable(), std::optional(r.output)) << id;
    }
    EXPECT_TRUE(f.admin.empty());
    EXPECT_TRUE(f.plain.empty());
}

TEST(Maintenance, TasksWithACounterpartAreAvailable)
{
    FakeRunners f;
    const auto tasks = Maintenance::tasks(f.runners());
    for (const char* id : {"ram", "dns"}) {
        const auto& t = byId(tasks, id);
        EXPECT_TRUE(!t.unavailable || !t.unavailable()) << id;
    }
    EXPECT_TRUE(f.admin.empty());
}
