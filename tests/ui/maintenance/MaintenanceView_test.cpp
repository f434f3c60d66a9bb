// The maintenance screen over a model whose tasks run fake commands held by gates.
#include "models/MaintenanceModel.h"
#include "ui/design/RowList.h"
#include "ui/maintenance/MaintenanceView.h"

#include "models/ModelTestSupport.h"
#include "ui/UiTest.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace kelvra;
using namespace kelvra::test;

namespace {

class MaintenanceViewTest : public UiTest {};

struct FakeCommand {
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    std::shared_ptr<std::atomic<int>> runs = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<Shell::Result> result = std::make_shared<Shell::Result>(Shell::Result{0, {}});

    MaintenanceTask task(const QString& id, bool admin) const
    {
        MaintenanceTask t;
        t.id = id;
        t.title = QStringLiteral("Tác vụ ") + id;
        t.detail = QStringLiteral("Xoá hình thu nhỏ bị lỗi trong Finder.");
        t.symbol = QStringLiteral("eye.fill");
        t.admin = admin;
        t.run = [g = gate, n = runs, r = result] {
            ++*n;
            g->wait();
            return *r;
        };
        return t;
    }
};

void clickRun(MaintenanceView& view, int row)
{
    QTest::mouseClick(view.list()->viewport(), Qt::LeftButton, {}, view.runButtonRect(row).center());
}

} // namespace

TEST_F(MaintenanceViewTest, RunsShowSpinnersThenDoneOrTheFailureAndUnavailableTasksCannotRun)
{
    MaintenanceModel model;
    FakeCommand ram, ql, snap;
    ql.result->status = 1;
    ql.result->output = QStringLiteral("dòng một\ndòng hai\ndòng ba\ndòng bốn\ndòng năm");
    MaintenanceTask unavailable = snap.task(QStringLiteral("snapshots"), true);
    unavailable.unavailable = [] { return std::optional<QString>(QStringLiteral("Không khả dụng trên hệ thống này: không có.")); };
    MaintenanceView view(model, Qt::cyan, {ram.task("ram", true), ql.task("ql", false), unavailable});
    view.resize(900, 700);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // Lock and password tooltip for administrator tasks only; the wording is this system's.
    EXPECT_EQ(view.runTip(0), QStringLiteral("Hệ thống sẽ hỏi mật khẩu quản trị"));
    EXPECT_EQ(view.runTip(1), QString());
    EXPECT_TRUE(view.runEnabled(0));
    EXPECT_FALSE(view.runEnabled(2));
    EXPECT_EQ(view.runTip(2), QStringLiteral("Không khả dụng trên hệ thống này: không có."));
    EXPECT_EQ(view.failureText(2), view.runTip(2));
    EXPECT_EQ(view.rows()->data(view.rows()->index(1), Qt::AccessibleTextRole).toString(), QStringLiteral("Chạy Tác vụ ql"));
    // The detail painted in a row is this system's wording, made when the rows are.
    EXPECT_EQ(view.rows()->task(1).detail, QStringLiteral("Xoá hình thu nhỏ bị lỗi trong trình quản lý tệp."));

    clickRun(view, 0);
    clickRun(view, 1);
    clickRun(view, 2);
    EXPECT_EQ(view.statusText(0), QStringLiteral("running"));
    EXPECT_EQ(view.statusText(1), QStringLiteral("running"));
    clickRun(view, 0);   // pressing a running task again starts nothing
    ASSERT_TRUE(waitUntil([&] { return *ram.runs == 1 && *ql.runs == 1; }));

    ql.gate->open();
    ASSERT_TRUE(waitUntil([&] { return !view.failureText(1).isEmpty(); }));
    EXPECT_EQ(view.failureText(1), QStringLiteral("Chưa chạy được. ") + ql.result->output);
    EXPECT_EQ(view.statusText(1), QString());
    EXPECT_EQ(view.statusText(0), QStringLiteral("running"));   // each row on its own
    // The failure line is cut to three lines: the row is no taller than that allows.
    const int withFailure = view.list()->rowRect(1).height();
    EXPECT_LT(withFailure, view.list()->rowRect(0).height() + 4 * 20);

    ram.gate->open();
    ASSERT_TRUE(waitUntil([&] { return view.statusText(0) == QStringLiteral("Xong"); }));
    EXPECT_EQ(*snap.runs, 0);
    EXPECT_EQ(model.state("snapshots"), std::nullopt);

    // Running the failed task again and succeeding replaces the failure with "Xong".
    *ql.result = {0, {}};
    clickRun(view, 1);
    ASSERT_TRUE(waitUntil([&] { return view.statusText(1) == QStringLiteral("Xong"); }));
    EXPECT_EQ(view.failureText(1), QString());
    EXPECT_FALSE(view.grab().isNull());
}

TEST_F(MaintenanceViewTest, LeavingTheScreenKeepsTheStatesAndARunEndsWithoutIt)
{
    MaintenanceModel model;
    FakeCommand ram;
    {
        auto view = std::make_unique<MaintenanceView>(model, Qt::cyan, std::vector{ram.task("ram", true)});
        view->resize(800, 500);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        clickRun(*view, 0);
        ASSERT_TRUE(waitUntil([&] { return *ram.runs == 1; }));
    }
    ram.gate->open();   // the screen is gone; the model still records the outcome
    ASSERT_TRUE(waitUntil([&] { return model.state("ram") == MaintenanceModel::State::ok(); }));
    MaintenanceView again(model, Qt::cyan, {ram.task("ram", true)});
    again.resize(800, 500);
    again.show();
    EXPECT_EQ(again.statusText(0), QStringLiteral("Xong"));
}
