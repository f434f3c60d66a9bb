// The optimization screen over a model with a fake process table and the real autostart
// switch in a fake home.
#include "models/ByteSize.h"
#include "models/OptimizationModel.h"
#include "ui/design/Buttons.h"
#include "ui/design/Dialog.h"
#include "ui/design/RowList.h"
#include "ui/design/Spinner.h"
#include "ui/optimization/OptimizationView.h"
#include "ui/design/ReportAlert.h"

#include "models/ModelTestSupport.h"
#include "ui/AccessibleTree.h"
#include "ui/Shown.h"
#include "ui/UiTest.h"
#include "support/FakeHome.h"

#include <QCoroTimer>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace kelvra;
using namespace kelvra::test;
using Platform::RunningApplication;

namespace {

class OptimizationViewTest : public UiTest {};

// Hands out the list after a pause, which keeps the columns in their loading state for a while.
// The list is taken by value because a coroutine stores its parameters in its frame; a reference
// could dangle once the caller has moved on.
QCoro::Task<std::vector<HeavyApp>> later(std::vector<HeavyApp> apps, int ms)
{
    auto pause = QCoro::sleepFor(std::chrono::milliseconds(ms));
    co_await pause;
    co_return apps;
}

std::string readAll(const std::filesystem::path& p)
{
    // A file that can't be opened reads as empty text, not as an error.
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A process table the model lists and asks to quit; nothing real is signalled.
struct FakeApps {
    // Shared, so the callbacks given to the model keep the list alive and see entries added after
    // they were bound.
    std::shared_ptr<std::vector<HeavyApp>> listed = std::make_shared<std::vector<HeavyApp>>();
    std::shared_ptr<std::vector<std::int64_t>> quitRequests = std::make_shared<std::vector<std::int64_t>>();

    void add(std::int32_t pid, const QString& name, std::int64_t memory, double cpu)
    {
        HeavyApp a;
        a.id = pid;
        a.name = name;
        a.memory = memory;
        a.cpu = cpu;
        listed->push_back(a);
    }
    // Fills in the process side of the services and leaves the autostart callbacks to the test. It
    // also sets quitWait, so a test that wants another wait must assign it after this call.
    void bind(OptimizationModel::Services& s, int delayMs) const
    {
        s.heavy = [l = listed, delayMs] { return later(*l, delayMs); };
        s.control.running = [l = listed] {
            std::vector<RunningApplication> out;
            for (const auto& a : *l)
                out.push_back({a.id, std::nullopt, a.name, "/opt/x", 1});
            return out;
        };
        // Records the request and reports that it was delivered, but leaves the process in the
        // list. Together with isRunning, which answers true, this plays an application that
        // ignores the request.
        s.control.requestQuit = [q = quitRequests](const RunningApplication& r) {
            q->push_back(r.pid);
            return true;
        };
        s.control.isRunning = [](const RunningApplication&) { return true; };
        s.quitWait = std::chrono::milliseconds(10);
    }
};

// Clicks the control of a row that screen readers know by `name` (a quit button, a switch).
void click(QWidget& view, const QString& name, QAccessible::Role role)
{
    QAccessibleInterface* control = findAccessible(&view, name, role);
    ASSERT_TRUE(control) << name.toStdString();
    RowList* list = nullptr;   // the list the control's row sits in
    // Climbs the accessibility tree from the control until an ancestor belongs to a RowList. The
    // click has to go to that list's viewport, which receives the mouse events for its rows.
    for (QAccessibleInterface* up = control->parent(); up && !list; up = up->parent())
        list = qobject_cast<RowList*>(up->object());
    ASSERT_TRUE(list);
    // Accessible rectangles are in screen coordinates, so the centre is mapped back into the
    // viewport before the click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->viewport()->mapFromGlobal(control->rect().center()));
}
void quit(QWidget& view, const QString& app) { click(view, QStringLiteral("Thoát ") + app, QAccessible::Button); }
void flip(QWidget& view, const QString& agent) { click(view, agent, QAccessible::CheckBox); }

// What a column shows in place of its list: "spinner", "empty" or "list".
template <class Rows>
QString column(QWidget& view)
{
    // The list is found even while hidden. Its parent also holds the placeholders, which is why
    // the label and the spinner are searched for there; "nothing" means that none of the three is
    // showing.
    RowList* list = listOf<Rows>(&view);
    if (list->isVisible())
        return QStringLiteral("list");
    QWidget* stack = list->parentWidget();
    if (labelShowing(stack, QStringLiteral("Không có mục nào")))
        return QStringLiteral("empty");
    if (shownIn<Spinner>(stack, [](Spinner*) { return true; }))
        return QStringLiteral("spinner");
    return QStringLiteral("nothing");
}
QString appColumn(QWidget& view) { return column<HeavyAppRows>(view); }
QString agentColumn(QWidget& view) { return column<LaunchAgentRows>(view); }

Dialog* alertOf(QWidget& view) { return openDialog(&view); }

} // namespace

TEST_F(OptimizationViewTest, SwitchesAnAutostartEntryAndAsksAnApplicationToQuit)
{
    FakeHome home;
    // The entry has no Hidden key, so it starts out enabled.
    const auto entry = home.file(".config/autostart/sync.desktop",
                                 std::string("[Desktop Entry]\nType=Application\nName=Sync\nExec=/opt/sync/run\n"));
    FakeApps apps;
    apps.add(4242, QStringLiteral("Trình soạn thảo"), 1'500'000'000, 12.9);
    OptimizationModel::Services s;
    const auto root = home.root();
    // Keeps the entries whose path begins with the fake home's root; rfind with position 0 is a
    // starts-with test. Without the filter, entries from elsewhere on the machine could become row
    // 0 and be switched by the test.
    s.agents = [root] {
        std::vector<LaunchAgent> mine;   // only the fake home's entries
        for (auto& a : LaunchAgents::list())
            if (a.url.native().rfind(root.native(), 0) == 0)
                mine.push_back(a);
        return mine;
    };
    s.setAgent = &LaunchAgents::set;
    // The 30 ms delay leaves time to see the spinners before the lists fill; the wait below ends
    // once the delayed list has arrived.
    apps.bind(s, 30);
    OptimizationModel model(s);
    int opened = 0;
    OptimizationView view(model, Qt::green, [&] { ++opened; });
    view.resize(1000, 640);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // First visit: both columns wait, then fill.
    EXPECT_EQ(appColumn(view), QStringLiteral("spinner"));
    EXPECT_EQ(agentColumn(view), QStringLiteral("spinner"));
    ASSERT_TRUE(waitUntil([&] { return appColumn(view) == QStringLiteral("list"); }));
    EXPECT_EQ(agentColumn(view), QStringLiteral("list"));
    // The CPU share is cut to a whole number: 12.9 shows as 12%.
    EXPECT_EQ(OptimizationView::usageText(model.apps()[0]), byteSizeText(1'500'000'000) + QStringLiteral(" · CPU 12%"));
    EXPECT_EQ(listOf<LaunchAgentRows>(&view)->model()->index(0, 0).data(Qt::ToolTipRole).toString(),
              QString::fromStdString(entry.native()));
    PillButton* autostart = shownButton<PillButton>(&view, QStringLiteral("Mục tự khởi động của hệ thống"));
    ASSERT_TRUE(autostart);

    // The switch writes the entry; it shows what the model lists afterwards.
    ASSERT_TRUE(model.agents()[0].enabled);
    // A copy, because the list is loaded again after each flip and the label is needed for the
    // second one.
    const QString agent = model.agents()[0].label;
    flip(view, agent);
    // Tests for an empty list first, since the condition is evaluated repeatedly during the reload
    // and must not index into nothing.
    ASSERT_TRUE(waitUntil([&] { return !model.agents().empty() && !model.agents()[0].enabled; }));
    // Hidden=true is how a desktop entry is marked as disabled. The file itself is read, so the
    // switch is checked on disk as well as in the model; flipping back must take the key out
    // again.
    EXPECT_NE(readAll(entry).find("Hidden=true"), std::string::npos);
    EXPECT_EQ(agentColumn(view), QStringLiteral("list"));   // a reload of filled lists shows no spinner
    flip(view, agent);
    ASSERT_TRUE(waitUntil([&] { return !model.agents().empty() && model.agents()[0].enabled; }));
    EXPECT_EQ(readAll(entry).find("Hidden=true"), std::string::npos);

    // Quit: a polite request for the listed process; still listed afterwards, so the alert says why.
    quit(view, QStringLiteral("Trình soạn thảo"));
    // The alert comes after the 10 ms quit wait, when the fake still reports the process as
    // running.
    ASSERT_TRUE(waitUntil([&] { return alertOf(view) != nullptr; }));
    EXPECT_EQ(*apps.quitRequests, std::vector<std::int64_t>{4242});
    EXPECT_EQ(alertOf(view)->windowTitle(), QStringLiteral("Chưa thực hiện được"));
    EXPECT_EQ(alertOf(view)->message(),
              QStringLiteral("Trình soạn thảo chưa thoát. Có thể ứng dụng đang chờ bạn lưu tài liệu."));
    // The message contains an application's name, and plain text keeps any markup in such a name
    // from being interpreted.
    EXPECT_EQ(alertOf(view)->textFormat(), Qt::PlainText);
    EXPECT_EQ(alertOf(view)->windowModality(), Qt::WindowModal);
    alertOf(view)->button(QMessageBox::Ok)->click();
    EXPECT_EQ(model.message(), std::nullopt);
    // The message is cleared within the click, but the dialog may take until a later event to go,
    // hence the wait.
    ASSERT_TRUE(waitUntil([&] { return alertOf(view) == nullptr; }));

    autostart->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(model.apps().size(), 1u);
}

TEST_F(OptimizationViewTest, EmptyListsSayNothingIsThereAndARefusedSwitchNamesTheAgent)
{
    FakeApps apps;
    OptimizationModel::Services s;
    LaunchAgent agent;
    agent.url = "/nowhere/agents/com.example.sync.plist";
    agent.label = QStringLiteral("com.example.sync");
    agent.program = QStringLiteral("/opt/sync");
    auto listed = std::make_shared<std::vector<LaunchAgent>>();
    // Returns the current content on each call, so the agent pushed below appears with the next
    // refresh and not by itself.
    s.agents = [listed] { return *listed; };
    s.setAgent = [](const LaunchAgent&, bool) { return false; };
    apps.bind(s, 0);
    OptimizationModel model(s);
    OptimizationView view(model, Qt::green, [] {});
    view.resize(1000, 640);
    view.show();
    ASSERT_TRUE(waitUntil([&] { return appColumn(view) == QStringLiteral("empty"); }));
    EXPECT_EQ(agentColumn(view), QStringLiteral("empty"));

    listed->push_back(agent);
    shownButton(&view, QStringLiteral("Làm mới"))->click();
    ASSERT_TRUE(waitUntil([&] { return agentColumn(view) == QStringLiteral("list"); }));
    flip(view, QStringLiteral("com.example.sync"));
    ASSERT_TRUE(waitUntil([&] { return alertOf(view) != nullptr; }));
    EXPECT_EQ(alertOf(view)->message(), QStringLiteral("Hệ thống không cho thay đổi “com.example.sync”."));
    EXPECT_TRUE(model.agents()[0].enabled);   // springs back: the model's state is shown
    // Escape has to count as dismissing the report, just like OK: the model's message is cleared
    // and won't be shown again.
    QTest::keyClick(alertOf(view), Qt::Key_Escape);
    EXPECT_EQ(model.message(), std::nullopt);
}

TEST_F(OptimizationViewTest, TheScreenCanGoWhileAQuitWaits)
{
    FakeApps apps;
    apps.add(7, QStringLiteral("Ứng dụng"), 10, 0);
    OptimizationModel::Services s;
    s.agents = [] { return std::vector<LaunchAgent>{}; };
    apps.bind(s, 0);
    // Longer than the 10 ms set by bind, so the view is destroyed while the wait is still running.
    s.quitWait = std::chrono::milliseconds(50);
    OptimizationModel model(s);
    {
        OptimizationView view(model, Qt::green, [] {});
        view.resize(900, 600);
        view.show();
        ASSERT_TRUE(waitUntil([&] { return appColumn(view) == QStringLiteral("list"); }));
        quit(view, QStringLiteral("Ứng dụng"));
    }
    // The wait belongs to the model, which outlives the inner block: its outcome still arrives as
    // a message with no screen there to show it.
    ASSERT_TRUE(waitUntil([&] { return model.message().has_value(); }));
}

TEST_F(OptimizationViewTest, AReportOutlivesAScreenThatWentWithItsAlertOpen)
{
    FakeApps apps;
    OptimizationModel::Services s;
    s.agents = [] { return std::vector<LaunchAgent>{}; };
    apps.bind(s, 0);
    OptimizationModel model(s);
    {
        OptimizationView view(model, Qt::green, [] {});
        view.show();
        model.setMessage(QStringLiteral("Ứng dụng chưa thoát."));
        // The alert must be open as soon as the message is set, because no events are processed in
        // between.
        ASSERT_NE(alertOf(view), nullptr);
    }
    // Not dismissed: the next visit shows it again; changes meanwhile reach no screen.
    EXPECT_EQ(model.message(), QStringLiteral("Ứng dụng chưa thoát."));
    model.setMessage(QStringLiteral("Khác."));
    // The new screen finds a message already in the model and has to show it on its own, without a
    // change signal. It shows the latest text, not the one from the first alert.
    OptimizationView again(model, Qt::green, [] {});
    again.show();
    ASSERT_NE(alertOf(again), nullptr);
    EXPECT_EQ(alertOf(again)->message(), QStringLiteral("Khác."));
    alertOf(again)->button(QMessageBox::Ok)->click();
    EXPECT_EQ(model.message(), std::nullopt);
}
