// Every action in the rows of the screens, done twice without a mouse: once by the keyboard
// alone (Tab to the list, arrows to the row and its control, Space), once through the
// accessibility tree that screen readers read (found by its label, pressed by its action).
// And the same screens' lists while their models change: the item models stay sound.
#include "models/MaintenanceModel.h"
#include "models/ScanModel.h"
#include "models/OptimizationModel.h"
#include "models/UninstallerModel.h"
#include "models/UpdaterModel.h"
#include "ui/design/Buttons.h"
#include "ui/design/Dialog.h"
#include "ui/design/DoneScreen.h"
#include "ui/design/ListAdapter.h"
#include "ui/design/RowList.h"
#include "ui/lens/BubbleChart.h"
#include "ui/lens/LensList.h"
#include "ui/lens/LensView.h"
#include "ui/maintenance/MaintenanceView.h"
#include "ui/optimization/OptimizationView.h"
#include "ui/scan/ScanModuleView.h"
#include "ui/shredder/ShredderView.h"
#include "ui/uninstaller/UninstallerView.h"
#include "ui/updater/UpdaterView.h"

#include "../models/ModelTestSupport.h"
#include "AccessibleTree.h"
#include "Shown.h"
#include "UiTest.h"
#include "support/FakeHome.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

using namespace kelvra;
using namespace kelvra::test;
namespace fs = std::filesystem;

namespace {

// A screen with one row action: what it is called, and whether it has been done.
struct Stage {
    // The stages are owned and deleted through a unique_ptr to this base, which needs the
    // destructor to be virtual.
    virtual ~Stage() = default;
    // The stage keeps ownership of the widget, so the pointer is good only while the stage lives.
    virtual QWidget* screen() = 0;
    // The screen shows what the action needs (its lists arrived).
    virtual bool ready() { return true; }
    // Polled until it is true or the wait gives up, so it should only look and not act. Several
    // stages compare for an exact result, which keeps a double press or a press in the wrong row
    // from counting as done.
    virtual bool done() = 0;
    // What the action started has ended: nothing is left suspended when the test ends.
    virtual bool settled() { return true; }
    // Changes what the screen's lists show, as the models do in use; true once it shows.
    virtual void change() {}
    // A stage that overrides neither this nor change() passes at once, so its list test watches
    // rows that nobody changes.
    virtual bool changed() { return true; }
    // How the keyboard presses what it is on, and how assistive technology does.
    virtual void pressKeys(QWidget* at) { QTest::keyClick(at, Qt::Key_Space); }
    // Uses the action interface without a check; the test asserts that it exists before calling
    // this.
    virtual void pressAccessibly(QAccessibleInterface* control)
    {
        // A segment of a choice toggles; everything else has a press.
        const bool press = control->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction());
        control->actionInterface()->doAction(press ? QAccessibleActionInterface::pressAction()
                                                   : QAccessibleActionInterface::toggleAction());
    }
    // Compared for equality by both ways in. It has to be final once ready() has returned true,
    // not earlier: the lens stage can only fill it in there.
    QString label;                            // the control's accessible name
    // Matched with inherits(), so it takes the class name with its namespace. Null accepts a
    // control in any widget.
    const char* inside = nullptr;             // the class it is in, when another has the same name
    // Used by the search through the accessibility tree; the walk by keyboard goes by the label
    // alone.
    QAccessible::Role role = QAccessible::Button;
};

// Holds a factory and not a stage: the parameter list is built before the tests run, while
// widgets, models and home folders should exist only inside the test that uses them. Each test of
// a case thereby gets a fresh stage.
struct Case {
    const char* name;
    std::function<std::unique_ptr<Stage>()> make;
};
// Found by GoogleTest through the argument's namespace, so a failure prints the case's name rather
// than the bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// ---- the screens

struct MaintenanceStage : Stage {
    // Shared with the tasks' run functions, so the counter outlives whichever ends last, and
    // atomic because a run may raise it on another thread than the one polling done().
    std::shared_ptr<std::atomic<int>> runs = std::make_shared<std::atomic<int>>(0);
    // Declared before the view that is built on it, so it is destroyed after it. The other stages
    // keep the same order.
    MaintenanceModel model;
    std::unique_ptr<MaintenanceView> view;

    MaintenanceStage()
    {
        std::vector<MaintenanceTask> tasks;
        // The wanted task is the second one, so a press that merely lands on the first row does
        // not pass.
        for (const char* id : {"dns", "ram"}) {
            MaintenanceTask t;
            t.id = QString::fromLatin1(id);
            t.title = QStringLiteral("Tác vụ ") + t.id;
            t.detail = QStringLiteral("Một việc bảo trì.");
            t.symbol = QStringLiteral("eye.fill");
            // Copies the id and the shared counter, since t is gone after this round of the loop.
            // Only "ram" counts: running "dns" leaves the counter at 0 and done() stays false.
            t.run = [n = runs, id = t.id] {
                if (id == QLatin1String("ram"))
                    ++*n;
                return Shell::Result{0, {}};
            };
            tasks.push_back(t);
        }
        view = std::make_unique<MaintenanceView>(model, Qt::cyan, tasks);
        label = QStringLiteral("Chạy Tác vụ ram");
    }
    QWidget* screen() override { return view.get(); }
    bool done() override { return *runs == 1; }
};

struct OptimizationStage : Stage {
    // The process ids that were asked to quit, in order; shared with the service function that
    // records them.
    std::shared_ptr<std::vector<std::int32_t>> quits = std::make_shared<std::vector<std::int32_t>>();
    // Switched on the pool's thread, read by the test's: guarded.
    struct Switches {
        std::mutex lock;
        std::vector<bool> seen;
    };
    std::shared_ptr<Switches> switched = std::make_shared<Switches>();
    // How often the applications were listed. It decides what the heavy service answers and tells
    // settled() that the listing after a quit has taken place.
    std::shared_ptr<int> lists = std::make_shared<int>(0);
    std::unique_ptr<OptimizationModel> model;
    std::unique_ptr<OptimizationView> view;

    explicit OptimizationStage(bool agent)
    {
        OptimizationModel::Services s;
        // Both entries start switched on, so one press on either can only ask for off.
        s.agents = [] {
            std::vector<LaunchAgent> out;
            for (const char* name : {"Đồng bộ", "Sao lưu"})
                out.push_back({fs::path("/nowhere") / name, QString::fromUtf8(name), QStringLiteral("/opt/run"), true});
            return out;
        };
        // Records the requests for the wanted entry only and reports success for either. A press
        // on "Đồng bộ" leaves no trace, and done() then never becomes true.
        s.setAgent = [sw = switched](const LaunchAgent& a, bool on) {
            if (a.label == QStringLiteral("Sao lưu")) {
                std::lock_guard g(sw->lock);
                sw->seen.push_back(on);
            }
            return true;
        };
        // The captured pointer lives in the lambda object and not in the coroutine's frame. The
        // body has no co_await and so is done with it at once; a wait added here would need the
        // lambda object to outlive it.
        s.heavy = [lists = lists]() -> QCoro::Task<std::vector<HeavyApp>> {
            std::vector<HeavyApp> out;
            // The first listing has two applications, every later one none. ready() relies on the
            // former, changed() on the latter.
            if (++*lists > 1)
                co_return out;   // every application quit meanwhile
            for (auto [pid, name] : {std::pair{4242, "Trình soạn thảo"}, std::pair{4343, "Máy nghe nhạc"}}) {
                HeavyApp a;
                a.id = pid;
                a.name = QString::fromUtf8(name);
                // Keeps the two apart in size and in the order given: 999,995,758 for pid 4242 and
                // 999,995,657 for pid 4343.
                a.memory = 1'000'000'000 - pid;
                out.push_back(a);
            }
            co_return out;
        };
        // Has the same pids and names as the heavy list, so both sources describe the same two
        // applications.
        s.control.running = [] {
            return std::vector<Platform::RunningApplication>{{4242, std::nullopt, QStringLiteral("Trình soạn thảo"), "/opt/x", 1},
                                                             {4343, std::nullopt, QStringLiteral("Máy nghe nhạc"), "/opt/y", 1}};
        };
        s.control.requestQuit = [q = quits](const Platform::RunningApplication& r) {
            q->push_back(r.pid);
            return true;
        };
        // An application counts as gone as soon as it is asked about, and with the wait of one
        // millisecond below the quit finishes quickly.
        s.control.isRunning = [](const Platform::RunningApplication&) { return false; };
        s.quitWait = std::chrono::milliseconds(1);
        model = std::make_unique<OptimizationModel>(s);
        view = std::make_unique<OptimizationView>(*model, Qt::green, [] {});
        // Both variants use the same screen and services and differ only in label and role. From
        // here on the role also tells settled() and done() which variant this is.
        if (agent) {
            label = QStringLiteral("Sao lưu");
            role = QAccessible::CheckBox;
        } else {
            label = QStringLiteral("Thoát Máy nghe nhạc");
        }
    }
    QWidget* screen() override { return view.get(); }
    // Waits for both lists, since the walk by keyboard passes through the whole screen and not
    // only the list with the wanted control.
    bool ready() override { return model->apps().size() == 2 && model->agents().size() == 2; }
    // A reload asks the heavy service a second time, which empties the list of applications while
    // the entries stay as they were.
    void change() override
    {
        auto t = model->reload();
        Q_UNUSED(t);
    }
    bool changed() override { return model->apps().empty() && !model->loading(); }
    // A quit waits, then lists the applications again.
    bool settled() override { return role == QAccessible::CheckBox || (*lists >= 2 && !model->loading()); }
    bool done() override
    {
        // The lock is held during the comparison because the vector may be written on the pool's
        // thread. The expected {false} is exactly one request, to switch off; a second press would
        // make it two entries and fail.
        if (role == QAccessible::CheckBox) {
            std::lock_guard g(switched->lock);
            return switched->seen == std::vector<bool>{false};
        }
        // Only the second application, 4343, may have been asked. Quitting 4242, or both, does not
        // match.
        return *quits == std::vector<std::int32_t>{4343};
    }
};

struct UninstallerStage : Stage {
    // The control of the one screen that is tested. It chooses the label and role, whether ready()
    // selects an application beforehand, and what done() looks for.
    enum class Action { pick, tick, uninstall, sort };
    // Declared first, so the folder is removed only after the model and the view that work on its
    // files are gone.
    FakeHome home;
    std::unique_ptr<UninstallerModel> model;
    std::unique_ptr<UninstallerView> view;
    Action action;

    explicit UninstallerStage(Action a) : action(a)
    {
        std::vector<InstalledApp> apps;
        for (const char* name : {"Arc", "Bear Notes"}) {
            InstalledApp app;
            app.url = home.dir(std::string("Applications/") + name + ".app");
            app.name = QString::fromUtf8(name);
            // "Bear Notes" becomes com.example.bearnotes, the name that the leftover files below
            // carry.
            app.bundleID = QStringLiteral("com.example.") + app.name.toLower().remove(u' ');
            apps.push_back(app);
        }
        UninstallerModel::Services s;
        s.inventory = [apps] { return apps; };
        const fs::path prefs = home.file("Library/Preferences/com.example.bearnotes.plist", 4000);
        const fs::path cache = home.file("Library/Caches/com.example.bearnotes/db", 2000);
        // Only Bear Notes has leftovers, two of them with "db" second. Arc has none, which
        // changed() uses to recognise that the selection has moved on.
        s.leftovers = [prefs, cache](const InstalledApp& app, const std::vector<InstalledApp>&) {
            std::vector<ScanItem> out;
            if (app.name != QStringLiteral("Bear Notes"))
                return out;
            for (const auto& [path, name] : {std::pair{prefs, "com.example.bearnotes.plist"}, std::pair{cache, "db"}}) {
                ScanItem i;
                i.name = QString::fromUtf8(name);
                i.paths = {path};
                i.size = 10;
                out.push_back(i);
            }
            return out;
        };
        s.control.running = [] { return std::vector<Platform::RunningApplication>{}; };
        model = std::make_unique<UninstallerModel>(s);
        view = std::make_unique<UninstallerView>(*model, Qt::magenta);
        // "Chọn db" is the box of the second leftover, so it exists only once Bear Notes is
        // selected and its leftovers have arrived.
        label = action == Action::pick        ? QStringLiteral("Bear Notes")
                : action == Action::tick      ? QStringLiteral("Chọn db")
                : action == Action::uninstall ? QStringLiteral("Gỡ cài đặt")
                                              : QStringLiteral("Dung lượng");
        role = action == Action::tick   ? QAccessible::CheckBox
               : action == Action::sort ? QAccessible::RadioButton
                                        : QAccessible::Button;
    }
    QWidget* screen() override { return view.get(); }
    // Not a mere question for ticking and uninstalling: these need an application selected, so the
    // first poll after loading selects Bear Notes and later polls wait for its two leftovers. The
    // check of current() keeps the polling from selecting it again and again. For picking and
    // sorting nothing is selected, since picking is itself the action under test.
    bool ready() override
    {
        if (model->apps().size() != 2 || model->loading())
            return false;
        if (action == Action::pick || action == Action::sort)
            return true;
        if (!model->current()) {
            auto t = model->select(model->apps()[1]);
            Q_UNUSED(t);
        }
        return model->leftovers().size() == 2;
    }
    // Changes two lists at once: the query narrows the applications, the selection replaces the
    // leftovers. Arc is at index 0 whether or not the filter has already taken effect on apps().
    void change() override
    {
        model->setQuery(QStringLiteral("arc"));
        auto t = model->select(model->apps()[0]);
        Q_UNUSED(t);
    }
    bool changed() override { return model->current() && model->current()->name == QStringLiteral("Arc") && model->leftovers().empty(); }
    bool done() override
    {
        switch (action) {
        case Action::pick:
            return model->current() && model->current()->name == QStringLiteral("Bear Notes");
        case Action::tick:
            // Pressing a leftover's box puts its id into kept(), so exactly one id is expected
            // there, that of the second leftover, "db".
            return model->kept().size() == 1 && model->leftovers()[1].id() == *model->kept().begin();
        case Action::uninstall:
            // The press only has to bring up the confirmation; the test does not go on to confirm
            // it.
            return openDialog(view.get()) != nullptr;
        case Action::sort:
            // Checks the model and the segment together: the sorting has changed, and the choice
            // shows it. A segment that cannot be found counts as not done.
            if (auto* segment = shownButton(view.get(), QStringLiteral("Dung lượng")))
                return model->bySize() && segment->isChecked();
            return false;
        }
        return false;
    }
};

struct UpdaterStage : Stage {
    std::shared_ptr<QStringList> opened = std::make_shared<QStringList>();
    std::unique_ptr<UpdaterModel> model;
    std::unique_ptr<UpdaterView> view;

    UpdaterStage()
    {
        UpdaterModel::Services s;
        std::vector<InstalledApp> apps;
        for (const char* name : {"Alpha", "Beta"}) {
            InstalledApp a;
            a.url = std::string("/nowhere/") + name + ".app";
            a.name = QString::fromUtf8(name);
            a.bundleID = QStringLiteral("com.example.") + a.name.toLower();
            // Every lookup below answers 2.0 for these applications at 1.0, so both get a row with
            // an update.
            a.version = QStringLiteral("1.0");
            a.fromAppStore = true;
            apps.push_back(a);
        }
        s.inventory = [apps] { return apps; };
        // Takes the application by value, as a coroutine copies its parameters into its own frame;
        // a reference could dangle if the body were to wait.
        s.appStore = [](InstalledApp app) -> UpdaterModel::Lookup {
            AppUpdate u;
            u.app = app;
            u.latest = QStringLiteral("2.0");
            u.source = QStringLiteral("App Store");
            co_return u;
        };
        s.flatpakUpdates = [] { return std::vector<Flatpak::Available>{}; };
        s.softwareCentre = [] { return false; };
        model = std::make_unique<UpdaterModel>(s);
        // Opening an application only writes down its name, which is what done() compares.
        view = std::make_unique<UpdaterView>(*model, [o = opened](const AppUpdate& u) { *o << u.app.name; });
        // Started after the view exists, so the view lives through the arrival of the results as
        // it does in use.
        auto t = model->check();
        Q_UNUSED(t);
        label = QStringLiteral("Mở ứng dụng để cập nhật");
    }
    QWidget* screen() override { return view.get(); }
    // updates() is empty until there is a result, so it is tested before its size is read.
    bool ready() override { return model->updates() && model->updates()->size() == 2; }
    // Both rows' buttons read alike: the first one found is the first row's.
    bool done() override { return *opened == QStringList{QStringLiteral("Alpha")}; }
};

struct ScanStage : Stage {
    std::unique_ptr<ScanModel> model;
    std::unique_ptr<ScanModuleView> view;
    QString ticked;

    explicit ScanStage(bool category)
    {
        auto logs = makeCategory(QStringLiteral("Nhật ký"), {makeItem(QStringLiteral("a.log"), 10), makeItem(QStringLiteral("b.log"), 20)});
        auto photos = makeCategory(QStringLiteral("Ảnh"), {makeItem(QStringLiteral("c.jpg"), 30)});
        // Shared because the scan function is const and could not raise a captured plain number,
        // and atomic because the scan may run on another thread.
        auto scans = std::make_shared<std::atomic<int>>(0);
        // The first scan finds both categories, every later one only the photos. That second
        // answer is what change() brings into the lists.
        model = std::make_unique<ScanModel>(ModuleID::junk, [=](ScanContext&) {
            if (++*scans > 1)   // the logs went meanwhile
                return ScanOutcome{{photos}, false};
            return ScanOutcome{{logs, photos}, false};
        });
        // The scan is over before the view is made, so the default ready() is enough for this
        // stage.
        QCoro::waitFor(model->scan());
        view = std::make_unique<ScanModuleView>(*model);
        label = category ? QStringLiteral("Chọn Ảnh") : QStringLiteral("Chọn b.log");
        // The photo category has a single item, so ticking the whole category selects just c.jpg.
        // One id therefore describes the expected selection in both variants.
        ticked = category ? makeItem(QStringLiteral("c.jpg")).id() : makeItem(QStringLiteral("b.log")).id();
        role = QAccessible::CheckBox;
    }
    QWidget* screen() override { return view.get(); }
    // The size is checked too: ticking b.log must not take a.log or the photo along.
    bool done() override { return model->selected().size() == 1 && model->selected().contains(ticked); }
    // Returns only when the second scan is finished, with events handled in the meantime.
    void change() override { QCoro::waitFor(model->scan()); }
    bool changed() override { return model->categories().size() == 1; }
};

struct ShredderStage : Stage {
    FakeHome home;
    std::unique_ptr<ShredderView> view;

    ShredderStage()
    {
        const fs::path a = home.file("Desktop/a.txt", 2'000);
        const fs::path b = home.file("Desktop/b.bin", 7'000);
        view = std::make_unique<ShredderView>();
        // Both files go in with one call; their measuring has to end before ready() lets the test
        // begin.
        view->add({QUrl::fromLocalFile(QString::fromStdString(a.native())), QUrl::fromLocalFile(QString::fromStdString(b.native()))});
        label = QStringLiteral("Bỏ b.bin");
    }
    QWidget* screen() override { return view.get(); }
    // Looks the list up on every call, and uses it unchecked: the screen must have a visible list
    // of this kind.
    QAbstractItemModel* rows() { return listOf<ListAdapter<ScanItem>>(view.get())->model(); }
    bool ready() override { return view->measuring() == 0 && rows()->rowCount() == 2; }
    // Checks which row is left and not only how many: removing a.txt by mistake would also leave
    // one row.
    bool done() override { return rows()->rowCount() == 1 && rows()->index(0, 0).data().toString() == QStringLiteral("a.txt"); }
};

// An entry of the lens's menu, chosen as its user would.
void chooseFromMenu(const QString& text, bool keyboard)
{
    // An assertion that fails in here leaves only this function, not the test that called it. The
    // test goes on, and its wait for done() fails as well.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu) << "no menu";
    if (keyboard) {
        // Looks before each step down, so an entry that is active already is not passed over. The
        // limit of five keeps a menu without the entry from looping forever.
        for (int i = 0; i < 5 && (!menu->activeAction() || menu->activeAction()->text() != text); ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        ASSERT_TRUE(menu->activeAction());
        QTest::keyClick(menu, Qt::Key_Return);
        return;
    }
    QAccessibleInterface* m = QAccessible::queryAccessibleInterface(menu);
    for (int i = 0; i < m->childCount(); ++i)
        if (m->child(i)->text(QAccessible::Name) == text) {
            // Leaves straight after the press, as the menu and its entries may no longer be there.
            m->child(i)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            return;
        }
    FAIL() << "no menu entry " << text.toStdString();
}

struct LensStage : Stage {
    // Opening is tried on Big and trashing on Small; the label, the keys pressed and the expected
    // outcome follow from this.
    enum class Action { open, trash };
    FakeHome home;
    std::unique_ptr<LensModel> model;
    std::unique_ptr<LensView> view;
    Action action;

    LensStage(Action a, bool chart) : action(a)
    {
        // A folder's list row and its circle share one accessible text, so the circle variants
        // have to name the chart or the list row might be pressed instead.
        if (chart)
            inside = "kelvra::BubbleChart";
        // Big is far larger than Small, which makes it the circle that Home goes to in the chart.
        home.file("Big/a.bin", 3'000'000);
        home.file("Small/c.txt", 10'000);
        home.dir(".Trash");
        model = std::make_unique<LensModel>(LensModel::Services{});
        view = std::make_unique<LensView>(*model);
        auto t = model->scan();
        Q_UNUSED(t);
    }
    QWidget* screen() override { return view.get(); }
    // Also fills in the label, because the accessible text is made from a measured node and cannot
    // be written down in the constructor. It is set again on each poll, which does no harm, and is
    // in place before the tests read it.
    bool ready() override
    {
        if (model->phase() != LensModel::Phase::ready || model->loading() || model->nodes().size() < 2)
            return false;
        for (const auto& n : model->nodes())
            if (n.url.filename() == (action == Action::open ? "Big" : "Small"))
                label = BubbleChart::accessibleText(n);
        auto* chart = shownOf<BubbleChart>(view.get());
        // The nodes alone are not enough: the list must be visible and the chart must have laid
        // out its circles, or there would be nothing to reach.
        return shownOf<LensList>(view.get()) && chart && chart->placed().size() >= 2;
    }
    void change() override
    {
        std::optional<LensNode> big;
        for (const auto& n : model->nodes())
            if (n.url.filename() == "Big")
                big = n;   // opening replaces the nodes: not while walking them
        // Leaves only this function on failure; changed() then stays false and the test fails
        // there.
        ASSERT_TRUE(big);
        auto t = model->open(*big);
        Q_UNUSED(t);
    }
    // Inside Big the trail has two places, the home and Big, and the only node is a.bin.
    bool changed() override { return !model->loading() && model->trail().size() == 2 && model->nodes().size() == 1; }
    bool done() override
    {
        if (action == Action::open)
            return !model->trail().empty() && model->trail().back() == home / "Big";
        // The confirmation asks about the folder chosen.
        Dialog* box = openDialog(view.get());
        // Stops at the question, so nothing is moved. The text has to name Small, which shows that
        // the menu belonged to the right row or circle.
        return box && box->text() == QStringLiteral("Chuyển “Small” vào Thùng rác?");
    }
    // The menu key is sent to the focused widget, and the entry is then chosen by arrows and
    // Return. This needs the menu to open without blocking, since keyClick has to return before
    // the entry can be chosen.
    void pressKeys(QWidget* at) override
    {
        if (action == Action::open)
            return Stage::pressKeys(at);
        QTest::keyClick(at, Qt::Key_Menu);
        chooseFromMenu(QStringLiteral("Chuyển vào Thùng rác…"), true);
    }
    // Goes through the control's own show-menu action in place of the menu key, and also counts on
    // the menu opening without blocking.
    void pressAccessibly(QAccessibleInterface* control) override
    {
        if (action == Action::open)
            return Stage::pressAccessibly(control);
        ASSERT_TRUE(control->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
        control->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
        chooseFromMenu(QStringLiteral("Chuyển vào Thùng rác…"), false);
    }
};

// ---- the two ways in

QString accessibleName(QWidget* w)
{
    // A widget without an interface gives an empty name, which matches no label.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// What the keyboard is on: the focused control of a list or circle of a chart, or the
// focused widget itself.
QAccessibleInterface* keyboardFocus()
{
    QWidget* w = QApplication::focusWidget();
    if (!w)
        return nullptr;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    // A list or chart keeps the focus on itself while the keyboard moves among its rows or
    // circles, so the place is asked of its interface. If it reports none, the widget itself is
    // the answer.
    if (iface && (qobject_cast<RowList*>(w) || qobject_cast<BubbleChart*>(w)))
        if (QAccessibleInterface* inner = iface->focusChild())
            return inner;
    return iface;
}

// Tabs through the screen; in each list walks every row and control. Presses the first
// place whose name is the stage's label. False when no place has it.
bool reachAndPressByKeyboard(Stage& stage)
{
    const QString& label = stage.label;
    QWidget* first = nullptr;
    // A bound on the number of Tab stops, in case the chain never returns to the first widget.
    for (int stop = 0; stop < 60; ++stop) {
        QWidget* w = QApplication::focusWidget();
        if (!w)
            return false;
        if (stop > 0 && w == first)
            return false;   // round the whole chain
        if (!first)
            first = w;
        // Widgets of another class are still walked when the stage names one, but nothing in them
        // can match.
        const bool wanted = !stage.inside || w->inherits(stage.inside);
        // Asks for the focus anew at each call, since every key sent below may have moved it.
        auto named = [&] {
            QAccessibleInterface* at = keyboardFocus();
            return wanted && at && at->text(QAccessible::Name) == label;
        };
        if (auto* chart = qobject_cast<BubbleChart*>(w)) {
            // Every circle is one arrow away from the largest here.
            for (int key : {0, int(Qt::Key_Right), int(Qt::Key_Down), int(Qt::Key_Left), int(Qt::Key_Up)}) {
                // Starts each try from the largest circle, so the arrows do not add up: the first
                // round tests that circle itself, the second the one to its right, and so on.
                QTest::keyClick(chart, Qt::Key_Home);
                if (key)
                    QTest::keyClick(chart, Qt::Key(key));
                if (named()) {
                    stage.pressKeys(chart);
                    return true;
                }
            }
        } else if (auto* list = qobject_cast<RowList*>(w)) {
            // A list may come into focus on any row, so the walk first goes to the top and then
            // takes one Down per row.
            QTest::keyClick(list, Qt::Key_Home);
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                if (row > 0)
                    QTest::keyClick(list, Qt::Key_Down);
                // Walking the row before may have left the keyboard on a control further right;
                // two steps back bring it to the start of this row.
                QTest::keyClick(list, Qt::Key_Left);
                QTest::keyClick(list, Qt::Key_Left);
                // Tests the starting place and up to three more to its right. The name is checked
                // before each step, so the row itself can be the match as well.
                for (int step = 0; step < 4; ++step) {
                    if (named()) {
                        stage.pressKeys(list);
                        return true;
                    }
                    QTest::keyClick(list, Qt::Key_Right);
                }
            }
            QTest::keyClick(list, Qt::Key_Home);   // as found: the category list focuses its first row again
        } else if (wanted && accessibleName(w) == label) {
            stage.pressKeys(w);
            return true;
        } else if (QAccessible::queryAccessibleInterface(w)->role() == QAccessible::RadioButton) {
            // A choice takes one Tab stop; the arrows go to its other segments.
            QTest::keyClick(w, Qt::Key_Right);
            // The neighbour counts only if the focus really moved; a choice that stays where it is
            // falls through to the next Tab.
            if (QWidget* next = QApplication::focusWidget(); next != w && wanted && accessibleName(next) == label) {
                stage.pressKeys(next);
                return true;
            }
            // The arrow may have moved the focus, and the Tab below has to go to the widget that
            // has it now.
            w = QApplication::focusWidget();
        }
        QTest::keyClick(w, Qt::Key_Tab);
    }
    return false;
}

// What the keyboard reaches from the focus on, by accessible name: a Tab, then in a list
// every row by the arrows, then the next Tab, until the chain comes round.
QStringList keyboardStops(QWidget* screen)
{
    QStringList out;
    QTest::keyClick(screen, Qt::Key_Tab);
    QWidget* first = QApplication::focusWidget();
    // Ends after 20 stops even if the first widget never comes up again, and as soon as nothing
    // has the focus.
    for (int stop = 0; stop < 20 && QApplication::focusWidget(); ++stop) {
        QWidget* w = QApplication::focusWidget();
        if (stop > 0 && w == first)
            break;
        if (auto* list = qobject_cast<RowList*>(w)) {
            QTest::keyClick(list, Qt::Key_Home);
            // Moves only up and down, so what is recorded is the place the keyboard takes in each
            // row, without the controls beside it.
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                if (row > 0)
                    QTest::keyClick(list, Qt::Key_Down);
                if (QAccessibleInterface* at = keyboardFocus())
                    out << at->text(QAccessible::Name);
            }
        } else {
            out << accessibleName(w);
        }
        QTest::keyClick(w, Qt::Key_Tab);
    }
    return out;
}

// Reports what QAbstractItemModelTester finds, and checks that no row changes before the
// model says it will reset: a view may still read the old rows until then.
class AdapterWatch : public QObject {
public:
    explicit AdapterWatch(QAbstractItemModel* model) : model_(model)
    {
        // In this mode the tester writes warnings to the log instead of stopping the test, and
        // ModelTestReports counts them there.
        tester_ = std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Warning);
        shown_ = snapshot();
        // Compares the rows at the announcement with those last shown. If the data went from A, B
        // to A before the announcement, the snapshot is one row short and counts as early.
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
            if (snapshot() != shown_)
                ++early;
        });
        // Takes the new rows as the basis for the next reset, as does the connection below for
        // changed data. Rows inserted or removed without a reset do not renew it, so they would
        // count as early at the next one.
        connect(model, &QAbstractItemModel::modelReset, this, [this] { shown_ = snapshot(); });
        connect(model, &QAbstractItemModel::dataChanged, this, [this] { shown_ = snapshot(); });
    }
    int early = 0;   // resets announced after the rows had already changed

private:
    // Reads the text of column 0 only, so an early change that leaves these texts alike goes
    // unnoticed.
    QStringList snapshot() const
    {
        QStringList out;
        for (int r = 0; r < model_->rowCount(); ++r)
            out << model_->index(r, 0).data(Qt::DisplayRole).toString();
        return out;
    }
    // Not owned: the watch must not outlive the list's model.
    QAbstractItemModel* model_;
    std::unique_ptr<QAbstractItemModelTester> tester_;
    QStringList shown_;
};

// Counts what QAbstractItemModelTester reports (its warnings) while it lives.
class ModelTestReports {
public:
    // The message handler is a plain function pointer and its lambda can capture nothing, so count
    // and previous handler are static. Only one object may live at a time: a second would store
    // this very handler as the previous one, which would then call itself without end.
    ModelTestReports()
    {
        count() = 0;
        previous() = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            // Counts only the tester's own category and leaves out its debug messages. Every
            // message is then passed on, so the log stays complete.
            if (context.category && QByteArray(context.category) == "qt.modeltest" && type != QtDebugMsg)
                ++count();
            previous()(type, context, text);
        });
    }
    // Puts back the handler that was there before, so later tests log as usual.
    ~ModelTestReports() { qInstallMessageHandler(previous()); }
    // A copy would restore the handler a second time when it is destroyed, perhaps after another
    // one was installed.
    ModelTestReports(const ModelTestReports&) = delete;
    ModelTestReports& operator=(const ModelTestReports&) = delete;

    static int& count()
    {
        static int reports = 0;
        return reports;
    }

private:
    static QtMessageHandler& previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
};

// A separate fixture for tests without a case, since a parameterised one can only be used with
// TEST_P.
class RowActionsPlain : public UiTest {};
// Adds the parameter through the interface class, because UiTest already brings the GoogleTest
// base class.
class RowActionsTest : public UiTest, public ::testing::WithParamInterface<Case> {};

// Makes the stage and returns it once its window is active and its lists have arrived. The checks
// are EXPECT and not ASSERT because ASSERT can only be used in functions returning void; a stage
// that never got ready is therefore still returned, with the failure recorded.
std::unique_ptr<Stage> shown(const Case& c)
{
    auto stage = c.make();
    QWidget* w = stage->screen();
    w->resize(1100, 720);
    w->show();
    // The walk by keyboard asks the application for its focused widget, and there is one only in
    // an active window.
    QApplication::setActiveWindow(w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_TRUE(waitUntil([&] { return stage->ready(); })) << c.name;
    QApplication::processEvents();
    return stage;
}

} // namespace

TEST_P(RowActionsTest, TheKeyboardAloneReachesAndPressesIt)
{
    auto stage = shown(GetParam());
    QWidget* screen = stage->screen();
    QTest::keyClick(screen, Qt::Key_Tab);   // the first stop of the focus chain
    ASSERT_TRUE(reachAndPressByKeyboard(*stage)) << stage->label.toStdString();
    // Waits, because an action may finish in the background. Only then is the stage asked to
    // settle, so that it is not destroyed with work still under way.
    EXPECT_TRUE(waitUntil([&] { return stage->done(); })) << stage->label.toStdString();
    EXPECT_TRUE(waitUntil([&] { return stage->settled(); })) << stage->label.toStdString();
}

TEST_P(RowActionsTest, TheAccessibilityTreeFindsItByItsLabelAndPressesIt)
{
    auto stage = shown(GetParam());
    QWidget* from = stage->screen();
    // Narrows the search to the named widget: from the whole screen, the list row with the same
    // label might be found first.
    if (stage->inside)
        for (auto* w : from->findChildren<QWidget*>())
            if (w->inherits(stage->inside))
                from = w;
    QAccessibleInterface* control = findAccessible(from, stage->label, stage->role);
    ASSERT_TRUE(control) << stage->label.toStdString();
    ASSERT_TRUE(control->actionInterface());
    const QStringList actions = control->actionInterface()->actionNames();
    // A choice's segment may offer only a toggle, which is accepted for radio buttons alone; any
    // other control must have a press.
    ASSERT_TRUE(actions.contains(QAccessibleActionInterface::pressAction())
                || (stage->role == QAccessible::RadioButton && actions.contains(QAccessibleActionInterface::toggleAction())))
        << actions.join(u',').toStdString();
    EXPECT_FALSE(control->state().disabled);
    stage->pressAccessibly(control);
    EXPECT_TRUE(waitUntil([&] { return stage->done(); })) << stage->label.toStdString();
    EXPECT_TRUE(waitUntil([&] { return stage->settled(); })) << stage->label.toStdString();
}

TEST_P(RowActionsTest, ListRowsChangeOnlyInsideTheirModelsReset)
{
    auto stage = shown(GetParam());
    // Declared after the stage, so the watches are gone before the models they point to. They
    // cover the lists that exist at this moment.
    std::vector<std::unique_ptr<AdapterWatch>> watches;
    for (auto* list : stage->screen()->findChildren<RowList*>())
        watches.push_back(std::make_unique<AdapterWatch>(list->model()));
    bool changed = false;
    int reports = 0;
    {
        // Installed after the testers were built, so it counts what they report during the change.
        // The braces remove it again before the results are judged.
        ModelTestReports watch;
        stage->change();
        changed = waitUntil([&] { return stage->changed(); });
        // Lets signals and repaints that are still queued run while reports are being counted.
        QApplication::processEvents();
        reports = watch.count();
    }
    EXPECT_TRUE(changed) << GetParam().name;
    EXPECT_EQ(reports, 0);
    for (const auto& w : watches)
        EXPECT_EQ(w->early, 0) << GetParam().name;
}

// Fifteen cases with three tests each make 45 tests. The function at the end names them after the
// case instead of its index, so the case names have to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryScreen, RowActionsTest,
    ::testing::Values(
        Case{"MaintenanceRun", [] { return std::make_unique<MaintenanceStage>(); }},
        Case{"OptimizationQuit", [] { return std::make_unique<OptimizationStage>(false); }},
        Case{"OptimizationSwitch", [] { return std::make_unique<OptimizationStage>(true); }},
        Case{"UninstallerPick", [] { return std::make_unique<UninstallerStage>(UninstallerStage::Action::pick); }},
        Case{"LeftoverTick", [] { return std::make_unique<UninstallerStage>(UninstallerStage::Action::tick); }},
        Case{"Uninstall", [] { return std::make_unique<UninstallerStage>(UninstallerStage::Action::uninstall); }},
        Case{"UninstallerSort", [] { return std::make_unique<UninstallerStage>(UninstallerStage::Action::sort); }},
        Case{"UpdaterOpen", [] { return std::make_unique<UpdaterStage>(); }},
        Case{"ScanCategoryTick", [] { return std::make_unique<ScanStage>(true); }},
        Case{"ScanItemTick", [] { return std::make_unique<ScanStage>(false); }},
        Case{"ShredderRemove", [] { return std::make_unique<ShredderStage>(); }},
        Case{"LensOpen", [] { return std::make_unique<LensStage>(LensStage::Action::open, false); }},
        Case{"LensTrash", [] { return std::make_unique<LensStage>(LensStage::Action::trash, false); }},
        Case{"LensCircleOpen", [] { return std::make_unique<LensStage>(LensStage::Action::open, true); }},
        Case{"LensCircleTrash", [] { return std::make_unique<LensStage>(LensStage::Action::trash, true); }}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The done screen's failures have nothing to press: each row is still reached by the keyboard
// and read, name and reason, under the list's heading.
TEST_F(RowActionsPlain, TheDoneScreensFailureRowsAreReachedAndRead)
{
    CleanReport report;
    // The first name holds markup on purpose: it has to be read out as written, tags included.
    report.failures = {{QUuid::createUuid(), QStringLiteral("<b>bảng tính</b>.xlsx"), QStringLiteral("Không đủ quyền")},
                       {QUuid::createUuid(), QStringLiteral("Ảnh cũ"), QStringLiteral("Ứng dụng đang chạy, hãy thoát rồi thử lại")}};
    DoneScreen screen(ModuleID::junk, report, false, {}, {});
    screen.resize(900, 700);
    screen.show();
    QApplication::setActiveWindow(&screen);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    // The list is found by its heading, which contains the number of failures, here 2.
    RowList* list = shownNamed<RowList>(&screen, QStringLiteral("2 mục chưa dọn được"));
    ASSERT_TRUE(list);

    {
        ModelTestReports watch;
        // The tester checks the model as soon as it is built, so this time it is created while the
        // reports are being counted.
        QAbstractItemModelTester tester(list->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
        EXPECT_EQ(watch.count(), 0);
    }

    const QString first = QStringLiteral("<b>bảng tính</b>.xlsx: Không đủ quyền");
    const QString second = QStringLiteral("Ảnh cũ: Ứng dụng đang chạy, hãy thoát rồi thử lại");
    OrbButton* finish = shownButton<OrbButton>(&screen, QStringLiteral("Xong"));
    ASSERT_TRUE(finish);
    finish->setFocus(Qt::TabFocusReason);   // the walk starts one Tab further, in the list
    const QStringList stops = keyboardStops(&screen);
    // From the button one Tab leads into the list, the arrows read its two rows, the next Tab
    // comes to the button, and one more is back at the list, where the walk ends. Each stop is
    // thus named once.
    EXPECT_EQ(stops, (QStringList{first, second, QStringLiteral("Xong")})) << stops.join(u'|').toStdString();

    QAccessibleInterface* rows = findAccessible(&screen, QStringLiteral("2 mục chưa dọn được"), QAccessible::List);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->childCount(), 2);
    for (int i = 0; i < 2; ++i) {
        QAccessibleInterface* row = rows->child(i);
        EXPECT_EQ(row->role(), QAccessible::ListItem);
        EXPECT_EQ(row->text(QAccessible::Name), i == 0 ? first : second);
        EXPECT_EQ(row->childCount(), 0);   // nothing in it to press
        // The way back has to agree with the way down: a row taken from position i must report
        // that same position.
        EXPECT_EQ(rows->indexOfChild(row), i);
    }
}
