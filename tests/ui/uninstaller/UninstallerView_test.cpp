// The uninstaller screen on a fake home: an injected inventory and leftover search, the real
// cleaner moving into the fake home's Trash.
#include "engine/Cleaner.h"
#include "models/ByteSize.h"
#include "models/UninstallerModel.h"
#include "ui/design/Buttons.h"
#include "ui/design/Dialog.h"
#include "ui/design/RowList.h"
#include "ui/design/Spinner.h"
#include "ui/design/ReportAlert.h"
#include "ui/uninstaller/UninstallerView.h"

#include "models/ModelTestSupport.h"
#include "ui/AccessibleTree.h"
#include "ui/Shown.h"
#include "ui/UiTest.h"
#include "support/FakeHome.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace kelvra;
using namespace kelvra::test;
namespace fs = std::filesystem;

namespace {

// Declared ahead because the fixture's confirmationFor uses both before their definitions below.
void clickRow(RowList* list, int row);
QPushButton* buttonTitled(QMessageBox* box, const QString& text);

RowList* appList(QWidget& view) { return listOf<InstalledAppRows>(&view); }
RowList* leftoverList(QWidget& view) { return listOf<LeftoverRows>(&view); }
PillButton* uninstallButton(QWidget& view) { return shownButton<PillButton>(&view, QStringLiteral("Gỡ cài đặt")); }

// The detail area shows either the hint to pick an application or the chosen one's details.
const QString kPickHint = QStringLiteral("Chọn một ứng dụng để xem nó đã để lại những gì.");
// Each of these two checks tests the hint and the button together, so a detail area that has
// switched only halfway satisfies neither.
bool showsHint(QWidget& view) { return labelShowing(&view, kPickHint) && !uninstallButton(view); }
bool showsDetail(QWidget& view) { return !labelShowing(&view, kPickHint) && uninstallButton(view); }

// Gives each test three installed applications on a fake home, and services that a test can alter
// before it builds its model. Only Bear Notes has leftovers to offer.
class UninstallerViewTest : public UiTest {
protected:
    FakeHome home;
    std::vector<InstalledApp> bundles;
    // The first two are Bear Notes' leftovers. The last belongs to Arc and must survive the
    // removal of Bear Notes.
    fs::path prefs, cache, other;

    void SetUp() override
    {
        UiTest::SetUp();
        // The sizes make the two sort orders differ: by name Arc, Bear Notes, Zed; by size Bear
        // Notes with 60000 bytes, Arc with 20000, then Zed, which has folders but no files.
        home.file("Applications/Arc.app/Contents/MacOS/Arc", 20000);
        home.file("Applications/Bear Notes.app/Contents/MacOS/Bear", 60000);
        home.dir("Applications/Zed.app/Contents");
        for (const char* name : {"Arc", "Bear Notes", "Zed"}) {
            InstalledApp a;
            a.url = home / "Applications" / (std::string(name) + ".app");
            a.name = QString::fromUtf8(name);
            // Lower case without spaces: "Bear Notes" becomes com.example.bearnotes, the name its
            // preference and cache files carry below.
            a.bundleID = QStringLiteral("com.example.") + a.name.toLower().remove(u' ');
            a.version = QStringLiteral("2.1");
            bundles.push_back(a);
        }
        prefs = home.file("Library/Preferences/com.example.bearnotes.plist", 4000);
        cache = home.file("Library/Caches/com.example.bearnotes/db", 2000);
        other = home.file("Library/Caches/com.example.arc/db", 3000);
    }

    // The size is taken as given, not measured, so callers pass the number of bytes they wrote.
    // Being preselected, the item counts towards the total as soon as the search delivers it.
    ScanItem leftover(const fs::path& path, const QString& name, std::int64_t size) const
    {
        ScanItem i;
        i.name = name;
        i.detail = QStringLiteral("Tuỳ chọn");
        i.paths = {path};
        i.size = size;
        i.mode = RemovalMode::trash;
        i.preselected = true;
        return i;
    }

    // The confirmation's text and its confirming button's title for app alone with one
    // leftover; the dialog is then cancelled and nothing must be removed.
    QStringList confirmationFor(const InstalledApp& app, const ScanItem& item)
    {
        // Starts from the usual services and replaces the inventory and the search, so the list
        // has exactly one row and that application exactly one leftover.
        auto s = services();
        s.inventory = [app] { return std::vector<InstalledApp>{app}; };
        s.leftovers = [item](const InstalledApp&, const std::vector<InstalledApp>&) { return std::vector<ScanItem>{item}; };
        // ADD_FAILURE records the failure and carries on, so it works in a lambda that must return
        // a value. Either uninstaller being called means that cancelling did not stop the removal.
        s.flatpakUninstall = [](const InstalledApp&) { ADD_FAILURE() << "nothing is confirmed"; return Shell::Result{1, {}}; };
        s.packageUninstall = [](const InstalledApp&) -> std::optional<QString> {
            ADD_FAILURE() << "nothing is confirmed";
            return QString();
        };
        // The view keeps working on this model, so the model is declared first and destroyed last.
        UninstallerModel model(s);
        UninstallerView view(model, Qt::magenta);
        view.resize(1100, 700);
        view.show();
        // ASSERT macros cannot be used in a function that returns a value. Each step that fails
        // returns a marker text instead, which then shows up in the caller's comparison and tells
        // how far it got.
        if (!waitUntil([&] { return !model.loading() && model.apps().size() == 1; }))
            return {QStringLiteral("(not loaded)")};
        clickRow(appList(view), 0);
        if (!waitUntil([&] { return model.leftovers().size() == 1; }))
            return {QStringLiteral("(no leftovers)")};
        uninstallButton(view)->click();
        Dialog* box = openDialog(&view);
        if (!box)
            return {QStringLiteral("(no confirmation)")};
        // Copied before "Huỷ" is clicked, because the dialog does not outlive its closing for
        // long.
        const QStringList said{box->informativeText(), box->confirmButton()->text()};
        buttonTitled(box, QStringLiteral("Huỷ"))->click();
        EXPECT_FALSE(model.busy());
        return said;
    }

    // The closures hold copies of the fixture's data, so this must be called after SetUp has
    // filled it, and later changes to the fixture do not reach services already handed out.
    UninstallerModel::Services services()
    {
        UninstallerModel::Services s;
        s.inventory = [list = bundles] {
            std::vector<InstalledApp> present;   // a bundle in the Trash is no longer installed
            for (const auto& a : list)
                if (fs::exists(a.url))
                    present.push_back(a);
            return present;
        };
        const ScanItem p = leftover(prefs, QStringLiteral("com.example.bearnotes.plist"), 4000);
        // The leftover is the whole cache folder, not the db file in it. That file holds all of
        // the folder's 2000 bytes.
        const ScanItem c = leftover(cache.parent_path(), QStringLiteral("com.example.bearnotes"), 2000);
        s.leftovers = [p, c](const InstalledApp& app, const std::vector<InstalledApp>&) {
            return app.name == QStringLiteral("Bear Notes") ? std::vector<ScanItem>{p, c} : std::vector<ScanItem>{};
        };
        s.cleaner = &Cleaner::clean;
        // Reports no running applications, so the uninstall has nothing to close and does not
        // depend on what runs on the test machine.
        s.control.running = [] { return std::vector<Platform::RunningApplication>{}; };
        return s;
    }

    std::vector<fs::path> trashed() const
    {
        std::vector<fs::path> out;
        // With an error code, a Trash folder that does not exist yet gives an empty list instead
        // of an exception. The check after a cancelled dialog relies on this.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(home / ".Trash", ec))
            out.push_back(e.path().filename());
        return out;
    }
};

// Reads the list's own model from top to bottom, so the result reflects both the current filter
// and the current order.
QStringList rowNames(UninstallerView& view)
{
    QStringList out;
    auto* m = appList(view)->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, 0).data().toString();
    return out;
}

void clickRow(RowList* list, int row)
{
    // Item views take mouse events on their viewport, so the click goes there and not to the list
    // widget.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(row).center());
}

// Compares the full title and returns null when no button has it. Callers use the result at once,
// so a changed title ends the test there.
QPushButton* buttonTitled(QMessageBox* box, const QString& text)
{
    for (auto* b : box->buttons())
        if (b->text() == text)
            return qobject_cast<QPushButton*>(b);
    return nullptr;
}

} // namespace

TEST_F(UninstallerViewTest, SearchSortPickLeftoversAndUninstallIntoTheTrash)
{
    UninstallerModel model(services());
    UninstallerView view(model, Qt::magenta);
    view.resize(1100, 700);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_TRUE(showsHint(view));
    ASSERT_TRUE(waitUntil([&] { return !model.loading() && model.apps().size() == 3; }));
    EXPECT_EQ(rowNames(view), QStringList({"Arc", "Bear Notes", "Zed"}));
    InstalledApp unmeasured;
    EXPECT_EQ(UninstallerView::sizeLine(unmeasured), QStringLiteral("Đang đo…"));
    unmeasured.size = 1;
    EXPECT_EQ(UninstallerView::sizeLine(unmeasured), byteSizeText(1));

    // Search and order are the model's: typing edits its query, the segments its order.
    QLineEdit* search = fieldAsking(&view, QStringLiteral("Tìm ứng dụng"));
    ASSERT_TRUE(search);
    // Matching ignores case and looks inside the name: "AR" finds Arc and also the "ar" in Bear
    // Notes, but nothing in Zed.
    QTest::keyClicks(search, QStringLiteral("AR"));
    EXPECT_EQ(model.query(), QStringLiteral("AR"));
    EXPECT_EQ(rowNames(view), QStringList({"Arc", "Bear Notes"}));
    auto* sort = view.findChild<SortControl*>();
    ASSERT_TRUE(sort);
    QTest::mouseClick(sort, Qt::LeftButton, {}, sort->segmentRect(1).center());
    EXPECT_TRUE(model.bySize());
    EXPECT_TRUE(shownButton(&view, QStringLiteral("Dung lượng"))->isChecked());
    EXPECT_EQ(rowNames(view), QStringList({"Bear Notes", "Arc"}));
    search->clear();
    QTest::keyClick(search, Qt::Key_Backspace);   // an edit by the user empties the query
    // Sets the query directly as well, so the three rows below do not depend on what the emptied
    // field reported.
    model.setQuery({});
    EXPECT_EQ(rowNames(view), QStringList({"Bear Notes", "Arc", "Zed"}));

    // Pick the application: its details and leftovers, all checked.
    clickRow(appList(view), 0);
    EXPECT_TRUE(showsDetail(view));
    EXPECT_TRUE(labelShowing(&view, QStringLiteral("Bear Notes")));
    EXPECT_TRUE(labelShowing(&view, QStringLiteral("Phiên bản 2.1 · com.example.bearnotes")));
    EXPECT_TRUE(labelShowing(&view, QStringLiteral("Chưa rõ lần dùng cuối")));
    ASSERT_TRUE(waitUntil([&] { return model.leftovers().size() == 2; }));
    EXPECT_TRUE(labelShowing(&view, QStringLiteral("Tệp liên quan")));
    EXPECT_FALSE(labelShowing(&view, QStringLiteral("Không thấy tệp liên quan")));
    // Uses the size the model holds instead of assuming 60000. The two leftovers add 4000 + 2000,
    // so the total shown is the bundle plus 6000.
    const std::int64_t bundle = model.current()->size;
    EXPECT_TRUE(labelShowing(&view, byteSizeText(bundle + 6000)));
    EXPECT_EQ(leftoverList(view)->model()->index(1, 0).data(Qt::ToolTipRole).toString(),
              QString::fromStdString(cache.parent_path().native()));

    // Unchecking the cache lowers the total; the dialog then names one leftover.
    QAccessibleInterface* keepCache = findAccessible(&view, QStringLiteral("Chọn com.example.bearnotes"), QAccessible::CheckBox);
    ASSERT_TRUE(keepCache);
    QWidget* leftovers = leftoverList(view)->viewport();
    QTest::mouseClick(leftovers, Qt::LeftButton, {}, leftovers->mapFromGlobal(keepCache->rect().center()));
    EXPECT_EQ(model.chosen().size(), 1u);
    // Without the cache's 2000 bytes, the bundle plus 4000 remains. The old total must be gone
    // too, not merely joined by the new one.
    EXPECT_TRUE(labelShowing(&view, byteSizeText(bundle + 4000)));
    EXPECT_FALSE(labelShowing(&view, byteSizeText(bundle + 6000)));

    uninstallButton(view)->click();
    QMessageBox* box = openDialog(&view);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->text(), QStringLiteral("Gỡ Bear Notes?"));
    // Only the message: naming every item listed one name twice when a folder had the app's name.
    EXPECT_EQ(box->informativeText(), QStringLiteral("Ứng dụng sẽ được đóng, rồi vào Thùng rác cùng 1 mục liên quan."));
    // Both Enter and Escape lead to "Huỷ", so a stray key press cannot start a removal.
    EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Huỷ"));
    EXPECT_EQ(box->escapeButton()->text(), QStringLiteral("Huỷ"));
    QTest::keyClick(box, Qt::Key_Escape);   // "Huỷ" changes nothing
    // Waits until the dialog is destroyed, so the next openDialog cannot pick up the cancelled
    // one.
    ASSERT_TRUE(waitUntil([&] { return view.findChild<Dialog*>() == nullptr; }));   // closed and gone
    EXPECT_TRUE(trashed().empty());
    EXPECT_FALSE(model.busy());

    uninstallButton(view)->click();
    box = openDialog(&view);
    ASSERT_NE(box, nullptr);
    buttonTitled(box, QStringLiteral("Chuyển vào Thùng rác"))->click();
    // The confirmation closed with the click: a dialog open now is the report.
    ASSERT_TRUE(waitUntil([&] { return openDialog(&view) != nullptr && !model.busy(); }));
    Dialog* report = openDialog(&view);
    EXPECT_EQ(report->windowTitle(), QStringLiteral("Gỡ cài đặt"));
    // The size is what the cleaner measured on the disk.
    EXPECT_TRUE(report->message().startsWith(QStringLiteral("Bear Notes đã vào Thùng rác cùng 1 mục liên quan (")));
    EXPECT_TRUE(report->message().endsWith(QStringLiteral(").")));
    EXPECT_FALSE(fs::exists(home / "Applications/Bear Notes.app"));
    EXPECT_FALSE(fs::exists(prefs));
    EXPECT_TRUE(fs::exists(cache));   // kept by the user
    EXPECT_TRUE(fs::exists(other));
    const auto inTrash = trashed();
    // Exactly the bundle and the preference file. Names in the Trash get a prefix ending in "-",
    // so the loop compares only their endings.
    ASSERT_EQ(inTrash.size(), 2u);
    int bundles = 0, plists = 0;
    for (const auto& t : inTrash) {
        bundles += t.native().ends_with("-Bear Notes.app");
        plists += t.native().ends_with("-com.example.bearnotes.plist");
    }
    EXPECT_EQ(bundles, 1);
    EXPECT_EQ(plists, 1);
    EXPECT_EQ(rowNames(view), QStringList({"Arc", "Zed"}));
    EXPECT_TRUE(showsHint(view));
    report->button(QMessageBox::Ok)->click();
    // Closing the report must also clear the model's message, not just hide the dialog.
    EXPECT_EQ(model.message(), std::nullopt);
}

TEST_F(UninstallerViewTest, WhatTheDialogNamedIsWhatGoesEvenIfLeftoversArriveLater)
{
    auto s = services();
    // Shared with the search closure, so the gate lives as long as either side uses it. The search
    // waits on it away from the test's thread; on the same thread, the later open() would never be
    // reached.
    auto gate = std::make_shared<Gate>();
    auto find = s.leftovers;
    s.leftovers = [gate, find](const InstalledApp& app, const std::vector<InstalledApp>& all) {
        gate->wait();
        return find(app, all);
    };
    UninstallerModel model(s);
    UninstallerView view(model, Qt::magenta);
    view.resize(1100, 700);
    view.show();
    ASSERT_TRUE(waitUntil([&] { return !model.loading() && model.apps().size() == 3; }));
    clickRow(appList(view), 1);   // Bear Notes, name order
    ASSERT_EQ(model.current()->name, QStringLiteral("Bear Notes"));
    // The search is still held at the gate, so the view reports no related files and the dialog
    // opened next counts 0.
    EXPECT_TRUE(labelShowing(&view, QStringLiteral("Không thấy tệp liên quan")));
    uninstallButton(view)->click();
    QMessageBox* box = openDialog(&view);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->informativeText().startsWith(QStringLiteral("Ứng dụng sẽ được đóng, rồi vào Thùng rác cùng 0 mục liên quan.")));
    // Opened while the dialog is up: two preselected leftovers reach the model after the user was
    // told 0.
    gate->open();
    ASSERT_TRUE(waitUntil([&] { return model.leftovers().size() == 2; }));
    buttonTitled(box, QStringLiteral("Chuyển vào Thùng rác"))->click();
    // Checked right after the click, before events run again: the removal is under way, and the
    // disabled button keeps a second one from being started.
    EXPECT_TRUE(shownIn<Spinner>(&view, [](Spinner*) { return true; }));
    EXPECT_FALSE(uninstallButton(view)->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return model.message().has_value() && !model.busy(); }));
    EXPECT_TRUE(model.message()->startsWith(QStringLiteral("Bear Notes đã vào Thùng rác cùng 0 mục liên quan (")));
    EXPECT_FALSE(fs::exists(home / "Applications/Bear Notes.app"));
    // Both files had arrived and were preselected before the confirming click, yet they stay: the
    // removal follows the choice as it was when the dialog opened.
    EXPECT_TRUE(fs::exists(prefs));
    EXPECT_TRUE(fs::exists(cache));
}

TEST_F(UninstallerViewTest, APackagedApplicationsConfirmationSaysThePackageManagerRemovesIt)
{
    InstalledApp vim;
    vim.url = home.file("usr/share/applications/vim.desktop", "[Desktop Entry]\nType=Application\nName=Vim\nExec=vim\n");
    vim.name = QStringLiteral("Vim");
    vim.bundleID = QStringLiteral("vim.desktop");
    // The package id is what sets this case apart; flatpakInstallation keeps its default. The
    // wording then promises the Trash for the one chosen leftover only.
    vim.packageId = QStringLiteral("vim;2:9.0.1378-2;amd64;installed:debian");
    EXPECT_EQ(confirmationFor(vim, leftover(home.file(".config/vim/vimrc", 10), QStringLiteral("vim"), 10)),
              QStringList({QStringLiteral("Trình quản lý gói của hệ thống sẽ gỡ ứng dụng; chỉ 1 mục liên quan đã chọn "
                                          "vào Thùng rác."),
                           QStringLiteral("Gỡ cài đặt")}));
}

TEST_F(UninstallerViewTest, AFlatpakApplicationsConfirmationSaysOnlyItsLeftoversGoToTheTrash)
{
    InstalledApp flat;
    flat.url = home.dir("flatpak/app/org.example.Notes");
    flat.name = QStringLiteral("Notes");
    flat.bundleID = QStringLiteral("org.example.Notes");
    // Naming an installation makes this a Flatpak application, with packageId left at its default,
    // so the text names Flatpak instead of the system's package manager.
    flat.flatpakInstallation = QStringLiteral("user");
    const ScanItem data = leftover(home.file(".var/app/org.example.Notes/config/a", 10), QStringLiteral("org.example.Notes"), 10);
    // Flatpak removes the application itself: the button does not promise the Trash.
    EXPECT_EQ(confirmationFor(flat, data),
              QStringList({QStringLiteral("Ứng dụng sẽ được đóng và gỡ bằng Flatpak; 1 mục liên quan vào Thùng rác."),
                           QStringLiteral("Gỡ cài đặt")}));
}
