/*
 * Exercises the menu bar panel through its visible widgets, then checks the app state, the row
 * notes and the files on disk. The app state, the windows and the panel are built together, and
 * tiles, rows and switches are looked up by the titles a user reads. Clicks act at once, while
 * scans and cleans finish later, so those steps wait for a model phase or a note with the event
 * loop running. The login item and the admin runner are replaced through static hooks, which the
 * fixture clears after each test.
 */
#include "ui/menubar/MenuBarPanel.h"

#include "ui/Shown.h"
#include "ui/UiTest.h"
#include "engine/Env.h"
#include "engine/Shell.h"
#include "models/AppState.h"
#include "models/ByteSize.h"
#include "support/FakeHome.h"
#include "ui/design/Theme.h"
#include "ui/design/Toggle.h"
#include "ui/menubar/MenuBarExtra.h"
#include "ui/menubar/QuickRows.h"
#include "ui/menubar/StatTile.h"
#include "ui/design/ScanConfirmation.h"
#include "ui/shell/Windows.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

namespace fs = std::filesystem;
using namespace kelvra;
using namespace kelvra::test;
using Phase = ScanModel::Phase;

namespace {

// Polls while it runs the event loop, so results delivered as events can still arrive; a plain
// sleep would hold them back. It returns as soon as the condition holds and gives false after 15
// seconds.
bool waitFor(const std::function<bool()>& pred) { return QTest::qWaitFor(pred, 15000); }

// Unsets KELVRA_MODULE so that a value from the calling shell can't influence a test. Both hooks
// reset in TearDown are static and would outlive a test's own panel, so a fake left in place would
// leak into the next test.
struct Panel : test::UiTest {
    void SetUp() override
    {
        UiTest::SetUp();
        qunsetenv("KELVRA_MODULE");
    }
    void TearDown() override
    {
        MenuBarPanel::setLoginItemForTesting({});
        Shell::setAdminRunnerForTesting({});
        UiTest::TearDown();
    }
};

// Member order matters: the windows take the app, and the panel takes both. Destruction runs in
// reverse, so the panel goes first, while the objects it was given still exist.
struct Shown {
    AppState app;
    Windows windows{app};
    MenuBarPanel panel{app, windows};
    Shown() { panel.show(); }
};

// The confirmation the quick row's "Dọn" opened, if any.
ScanConfirmation* confirmation(MenuBarPanel& panel) { return panel.findChild<ScanConfirmation*>(); }

StatTile* tile(MenuBarPanel& panel, const QString& title) { return shownNamed<StatTile>(&panel, title); }
QuickClean* cleanRow(MenuBarPanel& panel, const QString& title)
{
    return shownIn<QuickClean>(&panel, [&](QuickClean* r) { return r->title() == title; });
}
QuickTask* taskRow(MenuBarPanel& panel, const QString& title)
{
    return shownIn<QuickTask>(&panel, [&](QuickTask* r) { return r->title() == title; });
}
Toggle* loginSwitch(MenuBarPanel& panel) { return shownNamed<Toggle>(&panel, QStringLiteral("Mở khi đăng nhập")); }
// Used both where the error line must appear and where it must not. If the panel's wording
// changes, change it here too, or the checks for its absence would pass without testing anything.
const QString kLoginRefused =
    QStringLiteral("Hệ thống chưa cho phép. Hãy kiểm tra quyền ghi thư mục ~/.config/autostart rồi thử lại.");

} // namespace

TEST_F(Panel, TilesForASample)
{
    SystemStats s;
    s.cpu = 0.4567;
    s.memoryUsed = 6'000'000'000;
    s.memoryTotal = 16'000'000'000;
    s.diskFree = 12'000'000'000;
    s.diskTotal = 500'000'000'000;
    auto v = MenuBarPanel::tileValues(s);
    ASSERT_EQ(v.size(), 3u);   // no battery: three tiles
    EXPECT_EQ(v[0].value, "Trống " + byteSizeText(12'000'000'000));
    // The bar shows the used share: 12 of 500 GB free gives 1 - 0.024 = 0.976, although the text
    // beside it names the free space.
    EXPECT_DOUBLE_EQ(v[0].fraction, 0.976);
    EXPECT_EQ(v[1].value, byteSizeText(6'000'000'000));
    // The percentage is cut, not rounded: 45.67 shows as 45%, while the fraction for the bar keeps
    // its full precision.
    EXPECT_EQ(v[2].value, QStringLiteral("45%"));
    EXPECT_DOUBLE_EQ(v[2].fraction, 0.4567);

    // A battery adds a fourth tile at the end, so the indexes of the disk, memory and CPU tiles
    // stay as they were. A level of 100 becomes the fraction 1.0.
    s.battery = 100;
    s.charging = true;
    s.diskTotal = 0;
    s.diskFree = 0;
    v = MenuBarPanel::tileValues(s);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[3], (MenuBarPanel::TileValue{"Pin", "battery.100percent.bolt", "100%, đang sạc", 1.0}));
    EXPECT_EQ(v[0].fraction, 0.0);   // a 0-byte disk divides by 1
}

// What users run: the panel opening from the tray icon, animations on, and a quick scan.
TEST_F(Panel, OpensFromTheTrayWithAnimations)
{
    Motion::setEnabled(true);
    test::FakeHome home;
    home.file("Library/Caches/com.example.editor/blob.bin", 40'000);
    AppState app;
    Windows windows(app);
    MenuBarExtra extra(app, windows, [] { return true; });
    extra.checkTray();
    ASSERT_TRUE(extra.available());
    extra.togglePanel(QPoint(600, 10));
    ASSERT_TRUE(extra.panel());
    ASSERT_TRUE(waitFor([&] { return extra.panel()->isVisible(); }));
    // A fixed pause, as no condition is being waited for: it gives the animations time to run
    // before the row is looked up and clicked.
    QTest::qWait(300);
    QuickClean* row = cleanRow(*extra.panel(), QStringLiteral("Dọn rác hệ thống"));
    ASSERT_TRUE(row);
    ASSERT_TRUE(shownButton(row, QStringLiteral("Quét")));
    shownButton(row, QStringLiteral("Quét"))->click();
    ASSERT_TRUE(waitFor([&] { return app.model(ModuleID::junk)->phase() == Phase::results; }));
    QTest::qWait(300);
    EXPECT_FALSE(extra.panel()->grab().isNull());
    extra.togglePanel(QPoint(600, 10));
    // Checked straight after the second toggle with no wait, so closing has to hide the panel
    // synchronously. The panel object must still exist at this point.
    EXPECT_FALSE(extra.panel()->isVisible());
}

TEST_F(Panel, TilesShortcutsAndTheHeaderOpenTheirModules)
{
    test::FakeHome home;
    Shown s;
    // Found while the panel shows: a click hides it.
    StatTile* disk = tile(s.panel, QStringLiteral("Ổ đĩa"));
    StatTile* memory = tile(s.panel, QStringLiteral("Bộ nhớ"));
    ASSERT_TRUE(disk);
    ASSERT_TRUE(memory);
    ASSERT_TRUE(tile(s.panel, QStringLiteral("CPU")));
    // Each button shows a short text, while its accessible name is the full title of the module it
    // opens; the loop below checks both.
    const struct { const char* text; ModuleID module; } shortcuts[] = {
        {"Gỡ app", ModuleID::uninstaller}, {"Tệp lớn", ModuleID::large},
        {"Trùng lặp", ModuleID::duplicates}, {"Dung lượng", ModuleID::lens}};
    // Collected up front because the lookup finds shown buttons and the first click hides the
    // panel. The later clicks go through these pointers, and QAbstractButton::click() works on a
    // hidden button as long as it is enabled.
    QList<QAbstractButton*> buttons;
    for (const auto& c : shortcuts) {
        buttons << shownButton(&s.panel, QString::fromUtf8(c.text));
        ASSERT_TRUE(buttons.back()) << c.text;
        EXPECT_EQ(buttons.back()->accessibleName(), title(c.module)) << c.text;
        if (buttons.size() > 1) {   // left to right in this order
            EXPECT_GT(buttons.back()->x(), buttons[buttons.size() - 2]->x()) << c.text;
        }
    }
    disk->click();
    EXPECT_EQ(s.app.selection(), ModuleID::lens);
    ASSERT_TRUE(s.windows.main());
    EXPECT_TRUE(s.windows.main()->isVisible());
    memory->click();
    EXPECT_EQ(s.app.selection(), ModuleID::optimization);
    s.windows.main()->close();
    // Buttons were appended in the order of the shortcuts, so one index serves both lists. The
    // main window was closed just before, so the first round has to bring it back.
    for (int i = 0; i < 4; ++i) {
        buttons[i]->click();
        EXPECT_EQ(s.app.selection(), shortcuts[i].module);
        EXPECT_TRUE(s.windows.main()->isVisible());   // opened again after the close
    }
}

TEST_F(Panel, JunkRowScansConfirmsAndCleans)
{
    test::FakeHome home;
    const auto blob = home.file("Library/Caches/com.example.editor/blob.bin", 400'000);
    Shown s;
    QuickClean* row = cleanRow(s.panel, QStringLiteral("Dọn rác hệ thống"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->note(), QString());
    ASSERT_TRUE(shownButton(row, QStringLiteral("Quét")));
    shownButton(row, QStringLiteral("Quét"))->click();
    // No events are processed between the click and this check, so the row has to change its note
    // within the click itself.
    EXPECT_EQ(row->note(), QStringLiteral("Đang quét…"));
    ASSERT_TRUE(waitFor([&] { return s.app.model(ModuleID::junk)->phase() == Phase::results; }));
    // Just the ending is compared, which keeps the test independent of the size text in front of
    // it.
    EXPECT_TRUE(row->note().endsWith(QStringLiteral(", xoá hẳn"))) << row->note().toStdString();
    ASSERT_TRUE(shownButton(row, QStringLiteral("Dọn")));

    // "Dọn" asks first; "Huỷ" leaves the file.
    shownButton(row, QStringLiteral("Dọn"))->click();
    ScanConfirmation* dialog = confirmation(s.panel);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("Xoá vĩnh viễn"));
    // The panel hid to ask: the dialog is the main window's dark one, in the screen's middle.
    QCoreApplication::processEvents();
    EXPECT_FALSE(s.panel.isVisible());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->palette().color(QPalette::Window), Theme::darkPalette().color(QPalette::Window));
    EXPECT_EQ(dialog->confirmButton()->palette().color(QPalette::ButtonText), Theme::hex("#FF6B6B"));
    // The centre of the available area, which leaves out space reserved by desktop bars. The
    // distance is the sum of the x and y offsets, so 2 pixels off in each direction, 4 in all,
    // still passes.
    const QPoint middle = dialog->screen()->availableGeometry().center();
    EXPECT_LE((dialog->frameGeometry().center() - middle).manhattanLength(), 4);
    // Turns null when the dialog is deleted. Waiting for that proves that cancelling destroys it,
    // and keeps the second lookup below from finding the old dialog.
    QPointer<ScanConfirmation> watch(dialog);
    ASSERT_TRUE(buttonOf(dialog, QStringLiteral("Huỷ")));
    buttonOf(dialog, QStringLiteral("Huỷ"))->click();
    ASSERT_TRUE(waitFor([&] { return watch.isNull(); }));
    EXPECT_TRUE(fs::exists(blob));
    EXPECT_EQ(s.app.model(ModuleID::junk)->phase(), Phase::results);

    s.panel.show();   // opened again from the tray
    ASSERT_TRUE(shownButton(row, QStringLiteral("Dọn")));
    shownButton(row, QStringLiteral("Dọn"))->click();
    dialog = confirmation(s.panel);
    ASSERT_TRUE(dialog);
    dialog->confirmButton()->click();
    ASSERT_TRUE(waitFor([&] { return s.app.model(ModuleID::junk)->phase() == Phase::done; }));
    EXPECT_FALSE(fs::exists(blob));
    EXPECT_TRUE(row->note().startsWith(QStringLiteral("Đã giải phóng "))) << row->note().toStdString();
    s.panel.show();
    EXPECT_TRUE(shownButton(row, QStringLiteral("Quét")));
}

TEST_F(Panel, TrashRowNoteSaysWhatTheCleanDid)
{
    // No scanner is needed, as the report and the phase are set by hand and the note is computed
    // from the model alone.
    ScanModel model(ModuleID::trash, nullptr);
    CleanReport moved;
    moved.trashed = 5'000'000;
    moved.removed = {"a"};
    model.setReport(moved);
    model.setPhase(Phase::done);
    // Everything went to the Trash: never "Đã giải phóng 0 byte".
    EXPECT_EQ(QuickClean::noteText(model, "x"), "Đã chuyển " + byteSizeText(5'000'000) + " vào Thùng rác");
    CleanReport failed;
    // Two failures and nothing removed: the note must say that no item was cleaned and give the
    // count 2. The phase is still done from the first half.
    failed.failures = {{QUuid::createUuid(), "a", "r"}, {QUuid::createUuid(), "b", "r"}};
    model.setReport(failed);
    EXPECT_EQ(QuickClean::noteText(model, "x"), QStringLiteral("Chưa dọn được mục nào, 2 mục chưa dọn được"));
}

TEST_F(Panel, MaintenanceRowsRunThroughTheAdminRunner)
{
    test::FakeHome home;
    QTemporaryDir dir;
    const QString fake = dir.filePath("pkexec");
    {
        // The inner block closes the stream before the script is used. That flushes the text, and
        // Linux refuses to execute a file that is still open for writing.
        std::ofstream f(fake.toStdString());
        f << "#!/bin/sh\nexit 0\n";
    }
    // A stream creates the file without execute permission, so the owner's bit has to be added
    // before the script can run as the admin runner.
    QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Shell::setAdminRunnerForTesting(fake);
    Shown s;
    QuickTask* ram = taskRow(s.panel, QStringLiteral("Giải phóng RAM"));
    ASSERT_TRUE(ram);
    EXPECT_TRUE(taskRow(s.panel, QStringLiteral("Xoá cache DNS")));
    auto* run = shownNamed<QAbstractButton>(ram, QStringLiteral("Chạy Giải phóng RAM"));
    ASSERT_TRUE(run);
    EXPECT_EQ(run->text(), QStringLiteral("Chạy"));
    EXPECT_EQ(run->toolTip(), QStringLiteral("Hệ thống sẽ hỏi mật khẩu quản trị"));
    run->click();
    ASSERT_TRUE(waitFor([&] { return ram->note() == QStringLiteral("Đã xong"); }));
    QWidget host;
    // The host is shown so that the row's own hidden state decides the check; a child of a hidden
    // parent is never visible. Declared after its parent, the row is destroyed first, so the host
    // doesn't try to delete a stack object.
    QuickTask none(*s.app.maintenance(), "nothing", &host);
    host.show();
    EXPECT_FALSE(none.isVisible());   // no such task: the row stays hidden
    EXPECT_FALSE(none.findChild<QAbstractButton*>());   // nothing to run
}

TEST_F(Panel, LoginSwitchUnderATestHomeChangesNothing)
{
    test::FakeHome home;
    int writes = 0;
    // The pair is a reader and a writer. The writer counts its calls and reports success, so a
    // single call would show up as writes == 1 and not as a refusal.
    MenuBarPanel::setLoginItemForTesting({[] { return false; }, [&](bool) { return ++writes, true; }});
    Shown s;
    Toggle* toggle = loginSwitch(s.panel);
    ASSERT_TRUE(toggle);
    toggle->click();
    EXPECT_EQ(writes, 0);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(labelShowing(&s.panel, kLoginRefused));
}

TEST_F(Panel, LoginSwitchWritesTheAutostartEntry)
{
    // No test home: the real login item, in a throw-away config folder.
    qunsetenv("KELVRA_HOME");
    Env::reloadForTesting();
    QTemporaryDir config;
    // qgetenv gives an empty array both for an unset variable and for an empty one, so the restore
    // at the end unsets it in either case.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    {
        // The inner scope destroys the panel and its app before XDG_CONFIG_HOME goes back to its
        // old value.
        Shown s;
        const fs::path entry = fs::path(config.path().toStdString()) / "autostart/kelvra.desktop";
        Toggle* toggle = loginSwitch(s.panel);
        ASSERT_TRUE(toggle);
        EXPECT_FALSE(toggle->isOn());
        toggle->click();
        EXPECT_TRUE(fs::exists(entry));
        EXPECT_TRUE(toggle->isOn());
        EXPECT_FALSE(labelShowing(&s.panel, kLoginRefused));
        toggle->click();
        EXPECT_FALSE(fs::exists(entry));
        EXPECT_FALSE(toggle->isOn());

        // A refusal shows the error line and the real state.
        MenuBarPanel::setLoginItemForTesting({[] { return false; }, [](bool) { return false; }});
        // Calls the panel directly instead of clicking. The fake writer refuses and the fake
        // reader says off, so the switch must end up off although on was requested.
        s.panel.setLogin(true);
        EXPECT_TRUE(labelShowing(&s.panel, kLoginRefused));
        EXPECT_FALSE(toggle->isOn());
    }
    if (saved.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
}
