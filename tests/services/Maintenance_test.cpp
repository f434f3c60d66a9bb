#include "services/Maintenance.h"

#include "support/FakeHome.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

using namespace kelvra;

namespace {

// Records every command instead of running it; nothing here reaches a real runner.
struct FakeRunners {
    std::vector<QString> admin;
    std::vector<QString> plain;
    Shell::Result adminAnswer{0, ""};
    Shell::Result plainAnswer{0, ""};
    std::set<std::string> executables{"/usr/bin/resolvectl"};
    // Never the real home: a task that touches files gets this layout.
    Platform::HomeLayout layout = Platform::HomeLayout::of("/nonexistent-kelvra-home", Platform::HomeStyle::bundle);

    Maintenance::Runners runners()
    {
        Maintenance::Runners r;
        r.runAsAdmin = [this](Shell::FixedCommand c) {
            admin.push_back(QString::fromUtf8(c.text()));
            return adminAnswer;
        };
        r.run = [this](const QString& exe, const QStringList& args) {
            plain.push_back(exe + u' ' + args.join(u' '));
            return plainAnswer;
        };
        r.runBytes = [this](const std::string& exe, const std::vector<std::string>& args) {
            QString line = QString::fromStdString(exe);
            for (const auto& a : args)
                line += u' ' + QString::fromStdString(a);
            plain.push_back(line);
            return plainAnswer;
        };
        r.isExecutable = [this](const char* path) { return executables.count(path) > 0; };
        r.layout = [this] { return layout; };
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
    EXPECT_EQ(all[5].detail, QStringLiteral("Xoá hình thu nhỏ bị lỗi trong trình quản lý tệp."));
    EXPECT_EQ(all[5].title, QStringLiteral("Làm mới hình thu nhỏ"));
    EXPECT_EQ(all[3].title, QStringLiteral("Lập lại chỉ mục tìm kiếm"));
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
    f.executables.clear();
    f.layout = Platform::HomeLayout{};   // a home without the desktop's folders either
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
    f.executables = {"/usr/bin/resolvectl", "/usr/bin/updatedb", "/usr/bin/plocate", "/usr/bin/update-desktop-database"};
    // The test home's layout offers what a real home offers.
    for (auto style : {Platform::HomeStyle::freedesktop, Platform::HomeStyle::bundle}) {
        f.layout = Platform::HomeLayout::of("/nonexistent-kelvra-home", style);
        const auto tasks = Maintenance::tasks(f.runners());
        EXPECT_TRUE(byId(tasks, "snapshots").unavailable());
        for (const char* id : {"ram", "dns", "spotlight", "ls", "ql"}) {
            const auto& t = byId(tasks, id);
            EXPECT_TRUE(!t.unavailable || !t.unavailable()) << id << " " << int(style);
        }
    }
    EXPECT_TRUE(f.admin.empty());
    EXPECT_TRUE(f.plain.empty());
}

// The search index is plocate's or mlocate's, rebuilt as administrator; without either the
// task says so and asks for no password.
TEST(Maintenance, SearchIndexIsRebuiltWhereALocateIndexExists)
{
    for (const char* locate : {"/usr/bin/plocate", "/usr/bin/mlocate"}) {
        FakeRunners f;
        f.executables = {"/usr/bin/updatedb", locate};
        f.adminAnswer = {0, ""};
        EXPECT_EQ(byId(Maintenance::tasks(f.runners()), "spotlight").run(), f.adminAnswer) << locate;
        EXPECT_EQ(f.admin, std::vector<QString>{"/usr/bin/updatedb"});
    }
    FakeRunners f;
    f.executables = {"/usr/bin/updatedb"};   // findutils' own: not this task's
    const auto r = byId(Maintenance::tasks(f.runners()), "spotlight").run();
    EXPECT_TRUE(r.output.startsWith(QStringLiteral("Không khả dụng trên hệ thống này: ")));
    f.executables = {"/usr/bin/updatedb", "/usr/bin/plocate"};
    f.adminAnswer = {126, "Request dismissed"};
    EXPECT_TRUE(byId(Maintenance::tasks(f.runners()), "spotlight").run().output.contains("(-128)"));
    EXPECT_TRUE(f.plain.empty());
}

struct LinuxHome : ::testing::Test {
    kelvra::test::FakeHome h;
    FakeRunners f;
    void SetUp() override { f.layout = Platform::HomeLayout::of(h.root(), Platform::HomeStyle::freedesktop); }
};

// The user's "Open with" data: the applications cache, then the MIME database when the user
// has packages of their own; each folder one argument, run as the user.
TEST_F(LinuxHome, OpenWithDataIsRebuiltForTheUsersFolders)
{
    f.executables = {"/usr/bin/update-desktop-database", "/usr/bin/update-mime-database"};
    const auto ls = [&] { return byId(Maintenance::tasks(f.runners()), "ls").run(); };
    EXPECT_EQ(ls(), (Shell::Result{0, ""}));   // nothing of the user's: nothing to rebuild
    EXPECT_TRUE(f.plain.empty());

    h.dir(".local/share/applications");
    h.dir(".local/share/mime/packages");
    f.plainAnswer = {0, "ok"};
    EXPECT_EQ(ls(), f.plainAnswer);
    const QString home = QString::fromStdString(h.root().native());
    EXPECT_EQ(f.plain, (std::vector<QString>{"/usr/bin/update-desktop-database " + home + "/.local/share/applications",
                                             "/usr/bin/update-mime-database " + home + "/.local/share/mime"}));
    f.plain.clear();
    f.plainAnswer = {1, "bad entry"};   // the first failure ends the task
    EXPECT_EQ(ls(), f.plainAnswer);
    EXPECT_EQ(f.plain.size(), 1u);

    f.executables.clear();
    EXPECT_TRUE(ls().output.startsWith(QStringLiteral("Không khả dụng trên hệ thống này: ")));
    EXPECT_TRUE(f.admin.empty());
}

// Only the thumbnails that failed go: the good ones, and whatever a link inside the failed
// folder points to, stay.
TEST_F(LinuxHome, FailedThumbnailsAreClearedAndNothingElse)
{
    const auto good = h.file(".cache/thumbnails/normal/a.png", 100);
    const auto large = h.file(".cache/thumbnails/large/a.png", 100);
    h.file(".cache/thumbnails/fail/gnome-thumbnail-factory/b.png", 100);
    h.file(".cache/thumbnails/fail/gnome-thumbnail-factory/c.png", 100);
    h.file(".cache/thumbnails/fail/other-app/d.png", 100);
    const auto precious = h.file("Documents/keep.txt", 10);
    h.symlink(".cache/thumbnails/fail/link", h / "Documents");
    const auto ql = byId(Maintenance::tasks(f.runners()), "ql");
    EXPECT_FALSE(ql.admin);
    const auto r = ql.run();
    EXPECT_EQ(r.status, 0) << r.output.toStdString();
    EXPECT_EQ(r.output, QString::fromUtf8("Đã xoá 4 hình thu nhỏ bị lỗi."));
    EXPECT_TRUE(std::filesystem::is_directory(h / ".cache/thumbnails/fail"));
    EXPECT_TRUE(std::filesystem::is_empty(h / ".cache/thumbnails/fail"));
    for (const auto& p : {good, large, precious})
        EXPECT_TRUE(std::filesystem::exists(p)) << p;
    EXPECT_TRUE(f.plain.empty());
    EXPECT_TRUE(f.admin.empty());

    // Nothing failed yet, or no folder at all: done, nothing removed.
    EXPECT_EQ(ql.run().status, 0);
    std::filesystem::remove_all(h / ".cache/thumbnails");
    EXPECT_EQ(ql.run().status, 0);
}

// A failed folder that is itself a link is refused: what it points to is never emptied.
TEST_F(LinuxHome, FailedThumbnailFolderThatIsALinkIsLeftAlone)
{
    const auto precious = h.file("Documents/keep.txt", 10);
    h.dir(".cache/thumbnails");
    h.symlink(".cache/thumbnails/fail", h / "Documents");
    const auto r = byId(Maintenance::tasks(f.runners()), "ql").run();
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(r.output.startsWith(QString::fromUtf8("Không xoá được hình thu nhỏ bị lỗi: ")));
    EXPECT_TRUE(std::filesystem::exists(precious));
}
