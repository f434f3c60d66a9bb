// The maintenance screen over a model whose tasks run fake commands held by gates.
#include "models/MaintenanceModel.h"
#include "ui/design/RowList.h"
#include "ui/maintenance/MaintenanceView.h"

#include "models/ModelTestSupport.h"
#include "ui/AccessibleTree.h"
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

RowList* listOf(QWidget& view) { return view.findChild<RowList*>(); }

// A task's run button as screen readers find it, by its label "Chạy <title>".
QAccessibleInterface* runButton(QWidget& view, const QString& id)
{
    return findAccessible(&view, QStringLiteral("Chạy Tác vụ ") + id, QAccessible::Button);
}

void clickRun(QWidget& view, const QString& id)
{
    QAccessibleInterface* button = runButton(view, id);
    ASSERT_TRUE(button) << id.toStdString();
    QWidget* viewport = listOf(view)->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, viewport->mapFromGlobal(button->rect().center()));
}

bool running(QWidget& view, const QString& id)
{
    QAccessibleInterface* button = runButton(view, id);
    return button && button->state().busy;
}

// What a row shows beside its button ("Xong" or nothing) and under its detail.
QString statusText(QWidget& view, int row)
{
    return listOf(view)->model()->index(row, 0).data(MaintenanceRows::StatusRole).toString();
}
QString failureText(QWidget& view, int row)
{
    return listOf(view)->model()->index(row, 0).data(MaintenanceRows::FailureRole).toString();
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
    ASSERT_TRUE(runButton(view, "ram") && runButton(view, "ql") && runButton(view, "snapshots"));
    EXPECT_EQ(runButton(view, "ram")->text(QAccessible::Description), QStringLiteral("Hệ thống sẽ hỏi mật khẩu quản trị"));
    EXPECT_EQ(runButton(view, "ql")->text(QAccessible::Description), QString());
    EXPECT_FALSE(runButton(view, "ram")->state().disabled);
    EXPECT_TRUE(runButton(view, "snapshots")->state().disabled);
    EXPECT_EQ(runButton(view, "snapshots")->text(QAccessible::Description),
              QStringLiteral("Không khả dụng trên hệ thống này: không có."));
    EXPECT_EQ(failureText(view, 2), runButton(view, "snapshots")->text(QAccessible::Description));
    EXPECT_EQ(listOf(view)->model()->index(1, 0).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Chạy Tác vụ ql"));
    // The detail painted in a row is this system's wording, made when the rows are.
    auto* rows = dynamic_cast<MaintenanceRows*>(listOf(view)->model());
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->task(1).detail, QStringLiteral("Xoá hình thu nhỏ bị lỗi trong trình quản lý tệp."));

    clickRun(view, "ram");
    clickRun(view, "ql");
    clickRun(view, "snapshots");
    EXPECT_TRUE(running(view, "ram"));
    EXPECT_TRUE(running(view, "ql"));
    clickRun(view, "ram");   // pressing a running task again starts nothing
    ASSERT_TRUE(waitUntil([&] { return *ram.runs == 1 && *ql.runs == 1; }));

    ql.gate->open();
    ASSERT_TRUE(waitUntil([&] { return !failureText(view, 1).isEmpty(); }));
    EXPECT_EQ(failureText(view, 1), QStringLiteral("Chưa chạy được. ") + ql.result->output);
    EXPECT_FALSE(running(view, "ql"));
    EXPECT_EQ(statusText(view, 1), QString());
    EXPECT_TRUE(running(view, "ram"));   // each row on its own
    // The failure line is cut to three lines: the row is no taller than that allows.
    const int withFailure = listOf(view)->rowRect(1).height();
    EXPECT_LT(withFailure, listOf(view)->rowRect(0).height() + 4 * 20);

    ram.gate->open();
    ASSERT_TRUE(waitUntil([&] { return statusText(view, 0) == QStringLiteral("Xong"); }));
    EXPECT_FALSE(running(view, "ram"));
    EXPECT_EQ(*snap.runs, 0);
    EXPECT_EQ(model.state("snapshots"), std::nullopt);

    // Running the failed task again and succeeding replaces the failure with "Xong".
    *ql.result = {0, {}};
    clickRun(view, "ql");
    ASSERT_TRUE(waitUntil([&] { return statusText(view, 1) == QStringLiteral("Xong"); }));
    EXPECT_FALSE(running(view, "ql"));
    EXPECT_EQ(failureText(view, 1), QString());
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
        clickRun(*view, "ram");
        ASSERT_TRUE(waitUntil([&] { return *ram.runs == 1; }));
    }
    ram.gate->open();   // the screen is gone; the model still records the outcome
    ASSERT_TRUE(waitUntil([&] { return model.state("ram") == MaintenanceModel::State::ok(); }));
    MaintenanceView again(model, Qt::cyan, {ram.task("ram", true)});
    again.resize(800, 500);
    again.show();
    EXPECT_EQ(statusText(again, 0), QStringLiteral("Xong"));
    EXPECT_FALSE(running(again, "ram"));
}
