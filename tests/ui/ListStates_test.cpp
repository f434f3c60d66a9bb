// What screen readers are told of the controls painted in list rows: checked, mixed,
// disabled and busy, each as the row shows it.
#include "models/MaintenanceModel.h"
#include "models/ModelTestSupport.h"
#include "models/OptimizationModel.h"
#include "models/ScanModel.h"
#include "ui/design/RowList.h"
#include "ui/maintenance/MaintenanceView.h"
#include "ui/optimization/OptimizationView.h"
#include "ui/scan/ScanModuleView.h"

#include "AccessibleTree.h"
#include "UiTest.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Shows real views over small in-memory models and compares what the accessibility tree says of
// their row controls with the state behind them. Three tests look controls up by label and role
// after the model has changed, loaded or been set running; the last one compares pictures of a
// list to judge its focus ring. Each test waits for its window to be exposed or active first, and
// lets events run after a change so that the view can follow its model. Models are declared before
// the views built on them, so they are destroyed after them.
class ListStates : public UiTest {};

// Passes null through, but the callers below use the result at once, so they assert the interface
// first.
QAccessibleActionInterface* actions(QAccessibleInterface* iface)
{
    return iface ? iface->actionInterface() : nullptr;
}

} // namespace

TEST_F(ListStates, ACategoryBoxIsUncheckedMixedOrChecked)
{
    auto logs = makeCategory(QStringLiteral("Nhật ký"), {makeItem(QStringLiteral("a.log"), 10), makeItem(QStringLiteral("b.log"), 20)});
    ScanModel model(ModuleID::junk, [=](ScanContext&) { return ScanOutcome{{logs}, false}; });
    QCoro::waitFor(model.scan());
    ScanModuleView view(model);
    view.resize(1100, 720);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // Built from the names alone, without the sizes 10 and 20 used above: the test relies on an
    // item's id not depending on its size.
    const QString a = makeItem(QStringLiteral("a.log")).id(), b = makeItem(QStringLiteral("b.log")).id();
    // With two items in the category, selecting none, one or both gives unchecked, mixed and
    // checked. Mixed and checked exclude each other: {a} expects checked to be false.
    const struct {
        ScanModel::Selection selected;
        bool checked, mixed;
        const char* value;
    } cases[] = {
        {{}, false, false, "Chưa chọn"},
        {{a}, false, true, "Chọn một phần"},
        {{a, b}, true, false, "Đã chọn"},
    };
    for (const auto& c : cases) {
        model.setSelected(c.selected);
        QApplication::processEvents();
        // Looked up again in each round, so nothing depends on an interface from before the
        // selection changed.
        QAccessibleInterface* box = findAccessible(&view, QStringLiteral("Chọn Nhật ký"), QAccessible::CheckBox);
        ASSERT_TRUE(box) << c.value;
        EXPECT_TRUE(box->state().checkable);
        EXPECT_EQ(bool(box->state().checked), c.checked) << c.value;
        EXPECT_EQ(bool(box->state().checkStateMixed), c.mixed) << c.value;
        EXPECT_EQ(box->text(QAccessible::Description), QString::fromUtf8(c.value));
        QAccessibleInterface* item = findAccessible(&view, QStringLiteral("Chọn a.log"), QAccessible::CheckBox);
        ASSERT_TRUE(item);
        // For {a} the item's own box is checked while its category's box is only mixed.
        EXPECT_EQ(bool(item->state().checked), c.selected.contains(a)) << c.value;
    }
}

TEST_F(ListStates, ATaskThatCannotRunIsDisabledAndARunningOneBusy)
{
    MaintenanceModel model;
    Gate gate;
    MaintenanceTask held;
    held.id = QStringLiteral("held");
    held.title = QStringLiteral("Tác vụ chờ");
    held.symbol = QStringLiteral("eye.fill");
    // Blocks until the gate opens, which keeps the row busy for as long as the test needs. The
    // gate is captured by reference, so the run has to be over before the test leaves its scope;
    // the last wait sees to that.
    held.run = [&gate] {
        gate.wait();
        return Shell::Result{0, {}};
    };
    // Copies the symbol and the run as well; only the id, the title and the reason for being
    // unavailable set the two rows apart.
    MaintenanceTask missing = held;
    missing.id = QStringLiteral("missing");
    missing.title = QStringLiteral("Tác vụ thiếu");
    missing.unavailable = [] { return std::optional<QString>(QStringLiteral("Không khả dụng trên hệ thống này.")); };
    MaintenanceView view(model, Qt::cyan, {held, missing});
    view.resize(900, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    QAccessibleInterface* off = findAccessible(&view, QStringLiteral("Chạy Tác vụ thiếu"), QAccessible::Button);
    ASSERT_TRUE(off);
    EXPECT_TRUE(off->state().disabled);
    EXPECT_TRUE(actions(off)->actionNames().isEmpty());   // nothing to press
    EXPECT_EQ(off->text(QAccessible::Description), QStringLiteral("Không khả dụng trên hệ thống này."));

    QAccessibleInterface* run = findAccessible(&view, QStringLiteral("Chạy Tác vụ chờ"), QAccessible::Button);
    ASSERT_TRUE(run);
    EXPECT_FALSE(run->state().disabled);
    EXPECT_FALSE(run->state().busy);
    actions(run)->doAction(QAccessibleActionInterface::pressAction());
    // The control is searched for anew at each poll, and a lookup that finds nothing counts as not
    // yet.
    ASSERT_TRUE(waitUntil([&] {
        auto* now = findAccessible(&view, QStringLiteral("Chạy Tác vụ chờ"), QAccessible::Button);
        return now && now->state().busy;
    }));
    gate.open();
    EXPECT_TRUE(waitUntil([&] {
        auto* now = findAccessible(&view, QStringLiteral("Chạy Tác vụ chờ"), QAccessible::Button);
        return now && !now->state().busy;
    }));
}

TEST_F(ListStates, AnAutostartSwitchIsCheckedWhileTheEntryIsOn)
{
    OptimizationModel::Services s;
    s.agents = [] {
        return std::vector<LaunchAgent>{{"/nowhere/on.desktop", QStringLiteral("Bật"), QStringLiteral("/opt/on"), true},
                                        {"/nowhere/off.desktop", QStringLiteral("Tắt"), QStringLiteral("/opt/off"), false}};
    };
    s.setAgent = [](const LaunchAgent&, bool) { return false; };
    // Ends at once with an empty list; the lambda captures nothing, so the coroutine does not
    // depend on the lambda object staying alive.
    s.heavy = []() -> QCoro::Task<std::vector<HeavyApp>> { co_return std::vector<HeavyApp>{}; };
    OptimizationModel model(s);
    OptimizationView view(model, Qt::green, [] {});
    view.resize(1000, 640);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto t = model.reload();
    Q_UNUSED(t);
    // The count alone could be reached while the reload is still going on, so both conditions are
    // needed.
    ASSERT_TRUE(waitUntil([&] { return model.agents().size() == 2 && !model.loading(); }));
    QApplication::processEvents();
    for (auto [name, on] : {std::pair{"Bật", true}, std::pair{"Tắt", false}}) {
        QAccessibleInterface* toggle = findAccessible(&view, QString::fromUtf8(name), QAccessible::CheckBox);
        ASSERT_TRUE(toggle) << name;
        EXPECT_EQ(bool(toggle->state().checked), on) << name;
        EXPECT_FALSE(toggle->state().checkStateMixed);
    }
}

TEST_F(ListStates, TheFocusRingShowsWhereTheKeyboardIsUnlessCleanRunsHideIt)
{
    MaintenanceModel model;
    MaintenanceTask t;
    t.id = QStringLiteral("t");
    t.title = QStringLiteral("Tác vụ");
    t.symbol = QStringLiteral("eye.fill");
    t.run = [] { return Shell::Result{0, {}}; };
    QWidget window;   // stands for the main row, which carries the clean runs' property
    auto* view = new MaintenanceView(model, Qt::cyan, {t}, &window);
    window.resize(700, 300);
    view->resize(window.size());
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* list = view->findChild<RowList*>();
    ASSERT_TRUE(list);
    // Events run first, so a pending change of focus or property is taken in before the viewport
    // is drawn into the image.
    auto picture = [&] {
        QApplication::processEvents();
        return list->viewport()->grab().toImage();
    };
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list->hasFocus());
    const QImage ringed = picture();
    window.setProperty("hideFocusRings", true);
    const QImage clean = picture();
    // Taken back before the last picture, so that a missing ring there comes from the lost focus
    // alone.
    window.setProperty("hideFocusRings", false);
    list->clearFocus();
    const QImage unfocused = picture();
    // Proves that a ring is drawn at all; without this the next comparison would also hold for a
    // list that never shows one.
    EXPECT_NE(ringed, unfocused);
    EXPECT_EQ(clean, unfocused);
}
