// The shredder screen on a fake home: dropping and picking, one row per path, removing rows,
// the confirmation, the shred with a refused path, entries added while it runs, and a screen
// destroyed while measuring or shredding.
#include "ui/shredder/ShredderView.h"
#include "ui/design/RowList.h"

#include "engine/Cleaner.h"
#include "models/ByteSize.h"
#include "models/ModelTestSupport.h"
#include "support/FakeHome.h"
#include "ui/design/Buttons.h"
#include "ui/design/Dialog.h"
#include "ui/design/QtTranslation.h"
#include "ui/design/DoneScreen.h"
#include "ui/design/ListAdapter.h"
#include "ui/design/OpenPanel.h"
#include "ui/design/ToolHeader.h"
#include "platform/Wording.h"

#include "ui/Shown.h"
#include "ui/UiTest.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Decodes the path as UTF-8, so it suits only names that are valid UTF-8. The test with a raw 0xFF
// byte in a file name builds its URL by hand.
QUrl urlOf(const std::filesystem::path& p)
{
    return QUrl::fromLocalFile(QString::fromStdString(p.native()));
}

// Keeps the order of the list, so comparing the result checks the order of rows as well as their
// names.
QStringList names(const std::vector<ScanItem>& items)
{
    QStringList out;
    for (const auto& i : items)
        out << i.name;
    return out;
}

// Shown while the list is empty; tests look for it to tell the empty state from a filled one.
const QString kDropHeadline = QStringLiteral("Kéo tệp hoặc thư mục vào đây");

// Drives a real ShredderView over files in a throw-away home. Dropping, confirming and removing go
// through events and button clicks, and results are read back from the list's model, from the
// widgets and from the disk.
class Shredder : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        home = std::make_unique<FakeHome>();
        a = home->file("Desktop/a.txt", 20'000);
        b = home->file("Desktop/b.bin", 70'000);
        folder = home->dir("Desktop/Old project");
        // One file directly in the folder and one in a subfolder, so a size that stops at the
        // first level comes out too small.
        home->file("Desktop/Old project/x", 30'000);
        home->file("Desktop/Old project/sub/y", 9'000);
    }
    void TearDown() override
    {
        // The view goes before the home whose files it lists, and both go before the base fixture
        // is torn down.
        view.reset();
        home.reset();
        UiTest::TearDown();
    }
    // A service left empty falls back to the view's own: with the default argument, sizes are
    // still measured from the disk. Tests therefore set only the one they want to control.
    void make(ShredderView::Services s = {})
    {
        view = std::make_unique<ShredderView>(std::move(s));
        view->resize(900, 640);
        view->show();
    }
    // Makes the screen with `held`'s cleaner, drops `a`, confirms the shred and waits until
    // the cleaner has started (and now waits for its gate).
    template <class Held>
    void startHeldShred(Held& held)
    {
        // Fatal assertions in this helper end only the helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE. When it returns normally, the cleaner is blocked and `a` still
        // exists until the test opens the gate.
        make(held.services());
        drop({urlOf(a)});
        orb()->click();
        ASSERT_TRUE(openDialog(view.get()));
        openDialog(view.get())->confirmButton()->click();
        ASSERT_TRUE(waitUntil([&] { return *held.started == 1; }));
    }
    QWidget* dropZone() const { return shownNamed(view.get(), QStringLiteral("Vùng thả tệp")); }
    // The rows the list shows: the entries, in list order.
    RowList* list() const { return listOf<ListAdapter<ScanItem>>(view.get()); }
    const std::vector<ScanItem>& items() const
    {
        // Returns the adapter's own rows, not a copy, so the reference shows later changes; copy
        // what must be kept across a drop or removal. The cast relies on list() having picked the
        // list whose model is this adapter type.
        return static_cast<ListAdapter<ScanItem>*>(list()->model())->rows();
    }
    bool showsEmptyNotice() const { return labelShowing(view.get(), kDropHeadline); }
    // The round "Xoá", shown or not (the done screen hides it).
    OrbButton* orb() const
    {
        // Searches all children instead of only those shown, so tests can still ask busy() or
        // disabled() while the done screen covers the orb.
        for (auto* b : view->findChildren<OrbButton*>())
            if (b->text() == QStringLiteral("Xoá"))
                return b;
        return nullptr;
    }
    PillButton* pickButton() const { return shownButton<PillButton>(view.get(), QStringLiteral("Chọn tệp…")); }
    // The done screen's "Xong", while it shows.
    OrbButton* finishButton() const { return shownButton<OrbButton>(view.get(), QStringLiteral("Xong")); }
    // The done screen is recognised by its "Xong" button, so this turns false as soon as that
    // button is no longer shown.
    bool showsDone() const { return finishButton() != nullptr; }

    // Drops the URLs on the zone as a drag from a file manager would, and waits for them.
    void drop(const QList<QUrl>& urls, bool wait = true)
    {
        // The drag events hold only a pointer to this data. It can live on the stack because
        // sendEvent returns after the event has been handled.
        QMimeData data;
        data.setUrls(urls);
        QWidget* zone = dropZone();
        ASSERT_TRUE(zone);
        const QPoint at = zone->rect().center();
        // A drag enters before it drops. The enter event must be accepted and switch the hover
        // look on; the drop must switch it off again.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(zone, &enter);
        EXPECT_TRUE(enter.isAccepted());
        EXPECT_TRUE(view->hover());
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(zone, &dropped);
        EXPECT_TRUE(dropped.isAccepted());
        EXPECT_FALSE(view->hover());
        // Pass false when the test holds the measuring back itself; waiting here would then run
        // until it times out.
        if (wait) {
            ASSERT_TRUE(waitUntil([&] { return view->measuring() == 0; }));
        }
    }
    // Counted through the model interface, so it checks what the list is told apart from the
    // stored items.
    int rowCount() const { return list()->model()->rowCount(); }
    // Clicks the remove cross of the row named `name`; false when there is no such row.
    bool clickRemove(const QString& name) const
    {
        // The row is looked up by name on each call, so positions that shifted after an earlier
        // removal do not matter. Callers wait for the row to go, since it need not have left the
        // list when this returns.
        RowList* list = this->list();
        for (int r = 0; r < list->model()->rowCount(); ++r)
            if (list->model()->index(r, 0).data().toString() == name) {
                // The first spot must be the cross, labelled for this very row: "b.bin" needs "Bỏ
                // b.bin". A row with another label counts as a failure, not as a click.
                const auto spots = list->rowDelegate()->spotsOf(r);
                if (spots.empty() || spots.front().label != QStringLiteral("Bỏ ") + name)
                    return false;
                // Item views take mouse events on their viewport, so the click is sent there and
                // not to the list widget.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, spots.front().rect.center());
                return true;
            }
        return false;
    }

    // Declared before `view`, so that even without TearDown the view would be destroyed first,
    // members going in reverse order.
    std::unique_ptr<FakeHome> home;
    std::filesystem::path a, b, folder;
    std::unique_ptr<ShredderView> view;
};

// The engine's cleaner, keeping what it reported for the test.
struct WatchedCleaner {
    // Empty until the cleaner has returned its result. The lambda shares ownership, so writing the
    // report does not depend on this struct still being alive.
    std::shared_ptr<std::optional<CleanReport>> report = std::make_shared<std::optional<CleanReport>>();
    ShredderView::Services services() const
    {
        ShredderView::Services s;
        s.cleaner = [r = report](const std::vector<ScanItem>& items, ScanContext& c, Cleaner::FinderFallback fb) {
            // Real deletion, with the report copied on its way to the view. The test can then
            // compare the screen with exactly what the engine said. It reads the copy only once
            // the done screen shows, when the cleaner has finished.
            CleanReport got = Cleaner::clean(items, c, fb);
            *r = got;
            return got;
        };
        return s;
    }
};

// A cleaner that waits for the test before doing the real work.
struct HeldCleaner {
    // The cleaner blocks on this while the test goes on, so it runs on another thread. That is why
    // the counters below are atomic, and why everything is shared: the work may outlast the view
    // that started it.
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    std::shared_ptr<std::atomic<int>> started = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> finished = std::make_shared<std::atomic<int>>(0);
    ShredderView::Services services() const
    {
        ShredderView::Services s;
        s.cleaner = [g = gate, st = started, f = finished](const std::vector<ScanItem>& items, ScanContext& c, Cleaner::FinderFallback fb) {
            // Counted before the wait. After it, a test waiting for `started` would never get to
            // the point of opening the gate.
            ++*st;
            g->wait();
            auto r = Cleaner::clean(items, c, fb);
            // Counted after the deletion, so a test that sees 1 knows the files have already been
            // dealt with.
            ++*f;
            return r;
        };
        return s;
    }
};

} // namespace

TEST_F(Shredder, EmptyScreen)
{
    make();
    EXPECT_TRUE(items().empty());
    EXPECT_TRUE(showsEmptyNotice());
    // Looks for a shown button, while orb() would also find a hidden one.
    ASSERT_TRUE(shownButton<OrbButton>(view.get(), QStringLiteral("Xoá")));
    EXPECT_TRUE(orb()->disabled());
    // The header is the shredder's, with "Chọn tệp…" in it.
    auto* header = view->findChild<ToolHeader*>();
    ASSERT_TRUE(header);
    // The expected text goes through the same platform wording as the screen, so the check holds
    // where the wording differs from the catalogue title.
    EXPECT_TRUE(labelShowing(header, Platform::platformWording(title(ModuleID::shredder))));
    EXPECT_TRUE(labelShowing(header, Platform::platformWording(blurb(ModuleID::shredder))));
    ASSERT_TRUE(pickButton());
    EXPECT_TRUE(header->isAncestorOf(pickButton()));
    QLabel* note = labelShowing(view.get(), QStringLiteral(
        "Ổ SSD không hỗ trợ ghi đè đáng tin cậy, nên Kelvra chỉ xoá thẳng. Để "
        "người khác không khôi phục được dữ liệu, hãy mã hoá toàn bộ ổ đĩa."));
    ASSERT_TRUE(note);
    EXPECT_LE(note->width(), 440);
    // The dimmed orb does nothing.
    orb()->click();
    // With an empty list there is nothing to confirm, so no dialog may appear.
    EXPECT_FALSE(openDialog(view.get()));
}

TEST_F(Shredder, DropsListOneRowPerPathWithItsWholeSize)
{
    make();
    // Three URLs, one row: the web address names no local file, and the second copy of the path is
    // dropped as a duplicate within the same drop.
    drop({urlOf(a), QUrl(QStringLiteral("https://example.com/a.txt")), urlOf(a)});
    ASSERT_EQ(items().size(), 1u);
    drop({urlOf(a)});   // again: still one row
    // A trailing slash does not make a second entry, so the folder is added once and the list
    // holds two rows.
    drop({urlOf(folder), QUrl::fromLocalFile(QString::fromStdString(folder.native() + "/"))});
    ASSERT_EQ(names(items()), (QStringList{"a.txt", "Old project"}));
    EXPECT_EQ(rowCount(), 2);
    EXPECT_FALSE(showsEmptyNotice());
    EXPECT_FALSE(orb()->disabled());

    const ScanItem& dir = items()[1];
    // The size covers the whole tree, including `sub/y`, and counts allocated space, not the
    // length of the contents.
    EXPECT_EQ(dir.size, allocatedTree(folder));
    EXPECT_EQ(dir.detail, QString::fromStdString(folder.parent_path().native()));
    EXPECT_EQ(dir.paths, std::vector<std::filesystem::path>{folder});
    // Entries are marked for direct deletion, not for the Trash, which is what the confirmation
    // text promises.
    EXPECT_EQ(dir.mode, RemovalMode::delete_);
    EXPECT_TRUE(dir.preselected);
    EXPECT_EQ(items()[0].size, allocated(a));
    EXPECT_EQ(list()->model()->index(1, 0).data(Qt::UserRole).toString(), byteSizeText(dir.size));

    // A path that cannot be opened is listed with 0 bytes.
    drop({urlOf(*home / "Desktop/gone.txt")});
    ASSERT_EQ(items().size(), 3u);
    // The missing file still gets a row instead of being silently left out, and its size falls
    // back to 0.
    EXPECT_EQ(items()[2].size, 0);
}

TEST_F(Shredder, UrlsThatNameNoLocalFile)
{
    struct Case {
        QUrl url;
        // Empty when the URL must be refused.
        std::optional<std::string> path;
    };
    // A trailing slash goes, except for the root itself, and `..` is resolved: `/tmp/a/../b` gives
    // `/tmp/b`. The host may be absent or localhost; `server` is refused, as are other schemes and
    // an empty URL. Percent escapes become raw bytes, whether or not these form valid UTF-8.
    const std::vector<Case> cases{
        {QUrl(QStringLiteral("file:///tmp/x/")), "/tmp/x"},
        {QUrl(QStringLiteral("file:///tmp/a/../b")), "/tmp/b"},
        {QUrl(QStringLiteral("file://localhost/tmp/y")), "/tmp/y"},
        {QUrl(QStringLiteral("file:///tmp/caf%C3%A9")), "/tmp/caf\xc3\xa9"},
        {QUrl(QStringLiteral("file:///tmp/raw%FFname")), "/tmp/raw\xffname"},   // no UTF-8: bytes kept
        {QUrl(QStringLiteral("file:///")), "/"},
        {QUrl(QStringLiteral("file://server/share/z")), std::nullopt},
        {QUrl(QStringLiteral("https://example.com/z")), std::nullopt},
        {QUrl(QStringLiteral("trash:/z")), std::nullopt},
        {QUrl(), std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = ShredderView::localPath(c.url);
        if (c.path) {
            ASSERT_TRUE(got) << c.url.toString().toStdString();
            // Compared as native bytes, because a round trip through QString would lose the 0xFF
            // in the raw name.
            EXPECT_EQ(got->native(), *c.path) << c.url.toString().toStdString();
        } else {
            EXPECT_FALSE(got) << c.url.toString().toStdString();
        }
    }
}

TEST_F(Shredder, HoverFollowsTheDrag)
{
    make();
    QMimeData files;
    files.setUrls({urlOf(a)});
    QWidget* zone = dropZone();
    ASSERT_TRUE(zone);
    QDragEnterEvent enter(zone->rect().center(), Qt::CopyAction, &files, Qt::LeftButton, {});
    QApplication::sendEvent(zone, &enter);
    EXPECT_TRUE(view->hover());
    // A drag that leaves without dropping must clear the hover look too, or the zone would stay
    // lit.
    QDragLeaveEvent leave;
    QApplication::sendEvent(zone, &leave);
    EXPECT_FALSE(view->hover());

    QMimeData text;
    text.setText(QStringLiteral("not a file"));
    // Hover is off at this point, so the check proves that a drag without URLs does not switch it
    // on.
    QDragEnterEvent plain(zone->rect().center(), Qt::CopyAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(zone, &plain);
    EXPECT_FALSE(view->hover());
}

TEST_F(Shredder, RemovingARowKeepsTheOthersInOrder)
{
    make();
    drop({urlOf(a), urlOf(b), urlOf(folder)});
    ASSERT_EQ(items().size(), 3u);
    ASSERT_TRUE(clickRemove(QStringLiteral("b.bin")));
    // Waited for rather than checked at once, since the row may leave the list only after the
    // click has returned.
    ASSERT_TRUE(waitUntil([&] { return items().size() == 2; }));
    EXPECT_EQ(names(items()), (QStringList{"a.txt", "Old project"}));
    EXPECT_EQ(rowCount(), 2);
    // Removing a row only takes it off the list; the file stays on disk.
    EXPECT_TRUE(std::filesystem::exists(b));

    // No wait between the two clicks: the second finds its row by name whether or not the first
    // has already gone.
    ASSERT_TRUE(clickRemove(QStringLiteral("a.txt")));
    ASSERT_TRUE(clickRemove(QStringLiteral("Old project")));
    ASSERT_TRUE(waitUntil([&] { return items().empty(); }));
    EXPECT_TRUE(showsEmptyNotice());
    EXPECT_TRUE(orb()->disabled());
}

TEST_F(Shredder, ConfirmationCountsRowsAndCancelIsTheDefault)
{
    make();
    drop({urlOf(a), urlOf(b), urlOf(folder)});
    orb()->click();
    Dialog* box = openDialog(view.get());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("Xoá vĩnh viễn 3 mục?"));
    EXPECT_EQ(box->informativeText(), QStringLiteral("Tệp không đi qua Thùng rác và không lấy lại được."));
    QAbstractButton* cancel = buttonOf(box, QStringLiteral("Huỷ"));
    ASSERT_TRUE(cancel);
    // Deletion cannot be undone, so a stray Return must land on cancel.
    EXPECT_EQ(box->defaultButton(), cancel);
    EXPECT_EQ(box->confirmButton()->text(), QStringLiteral("Xoá vĩnh viễn"));
    // Return takes the default: nothing is deleted.
    QTest::keyClick(box, Qt::Key_Return);
    // Lets events posted by the closing dialog run before the checks below.
    QCoreApplication::processEvents();
    EXPECT_FALSE(openDialog(view.get()));
    // Cancelling must leave the orb idle, the files in place and all three rows listed.
    EXPECT_FALSE(orb()->busy());
    EXPECT_TRUE(std::filesystem::exists(a));
    EXPECT_EQ(items().size(), 3u);
}

TEST_F(Shredder, ShredDeletesForGoodAndReportsARefusedPath)
{
    QTemporaryDir outside;   // outside the test home: the guard refuses it
    const std::filesystem::path kept = std::filesystem::path(outside.path().toStdString()) / "keep.txt";
    { std::ofstream(kept) << "precious"; }
    // The name holds a byte that is not valid UTF-8, so it can be found again only if its bytes
    // are kept unchanged from URL to disk.
    const std::filesystem::path odd = *home / "Desktop/raw\xff.bin";
    { std::ofstream(odd) << std::string(5000, 'z'); }
    WatchedCleaner cleaner;
    make(cleaner.services());
    // Built from percent escapes because the name does not survive QString. The slash is excluded
    // from the encoding to keep the separators of the home path, and %FF stands for the raw byte.
    const QUrl oddUrl(QStringLiteral("file://") + QString::fromLatin1(QByteArray(home->root().c_str()).toPercentEncoding("/")) +
                      QStringLiteral("/Desktop/raw%FF.bin"));
    drop({urlOf(a), urlOf(folder), urlOf(kept), oddUrl});
    ASSERT_EQ(items().size(), 4u);
    EXPECT_GT(items()[3].size, 0);   // found and measured by its raw bytes

    orb()->click();
    ASSERT_TRUE(openDialog(view.get()));
    openDialog(view.get())->confirmButton()->click();
    // The work runs in the background; the done screen marks its end, and the report has been
    // stored by then.
    ASSERT_TRUE(waitUntil([&] { return showsDone(); }));
    ASSERT_TRUE(cleaner.report->has_value());
    EXPECT_FALSE(orb()->busy());
    EXPECT_FALSE(std::filesystem::exists(a));
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_FALSE(std::filesystem::exists(odd));
    EXPECT_TRUE(std::filesystem::exists(kept));
    EXPECT_FALSE(std::filesystem::exists(*home / ".Trash/files"));   // nothing went to the Trash

    // One dereference for the shared pointer, one for the optional. The reference stays valid
    // because the cleaner struct lives until the end of the test.
    const CleanReport& r = **cleaner.report;
    EXPECT_GT(r.freed, 0);
    EXPECT_EQ(r.trashed, 0);
    // Four entries went in and three were deleted; the one outside the home is refused without
    // stopping the others, even though an entry follows it.
    ASSERT_EQ(r.failures.size(), 1u);
    EXPECT_EQ(r.failures[0].name, QStringLiteral("keep.txt"));
    EXPECT_FALSE(r.failures[0].reason.isEmpty());
    // The done screen tells that report.
    EXPECT_TRUE(labelShowing(view.get(), DoneScreen::headline(r)));
    EXPECT_FALSE(shownButton(view.get(), QStringLiteral("Xem các mục còn lại")));

    finishButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !view->findChild<DoneScreen*>(); }));   // closed and gone
    EXPECT_FALSE(labelShowing(view.get(), DoneScreen::headline(r)));
    // The refused `keep.txt` leaves the list as well, although its file is still there.
    EXPECT_TRUE(items().empty());
    EXPECT_TRUE(showsEmptyNotice());
}

TEST_F(Shredder, EntriesAddedDuringAShredSurviveTheFinish)
{
    HeldCleaner held;
    // Stops the test if the helper failed; otherwise it would go on without a running shred.
    ASSERT_NO_FATAL_FAILURE(startHeldShred(held));
    EXPECT_TRUE(orb()->busy());
    EXPECT_TRUE(orb()->disabled());
    // The zone and the picker still take new entries meanwhile.
    drop({urlOf(b)});
    // This drop waited for its measuring to end while the cleaner was still blocked, so measuring
    // does not queue behind a shred.
    EXPECT_EQ(names(items()), (QStringList{"a.txt", "b.bin"}));
    ASSERT_TRUE(pickButton());
    EXPECT_TRUE(pickButton()->isEnabled());

    held.gate->open();
    ASSERT_TRUE(waitUntil([&] { return showsDone(); }));
    EXPECT_FALSE(std::filesystem::exists(a));
    EXPECT_TRUE(std::filesystem::exists(b));
    finishButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !view->findChild<DoneScreen*>(); }));
    // Finishing takes out only the entries handed to the cleaner: {a.txt, b.bin} becomes {b.bin},
    // and the late entry is neither deleted nor forgotten.
    EXPECT_EQ(names(items()), QStringList{"b.bin"});
    EXPECT_EQ(rowCount(), 1);
}

TEST_F(Shredder, AScreenDestroyedMidWorkLetsTheWorkFinish)
{
    // Mid-shred.
    HeldCleaner held;
    ASSERT_NO_FATAL_FAILURE(startHeldShred(held));
    // The cleaner is still blocked here and the gate opens only on the next line, so a destructor
    // that waited for the work would hang the test.
    view.reset();
    held.gate->open();
    ASSERT_TRUE(waitUntil([&] { return *held.finished == 1; }));
    QTest::qWait(20);   // the result comes back to no screen
    EXPECT_FALSE(std::filesystem::exists(a));

    // Mid-measure.
    auto gate = std::make_shared<Gate>();
    auto measured = std::make_shared<std::atomic<int>>(0);
    ShredderView::Services s;
    // Captures by value, so the gate and the counter live as long as the measuring does,
    // independent of the view.
    s.measure = [gate, measured](const std::filesystem::path&) {
        gate->wait();
        ++*measured;
        return std::int64_t(1);
    };
    make(std::move(s));
    // No waiting for the measure, which cannot end before the gate opens; the next check needs it
    // still pending.
    drop({urlOf(b)}, false);
    EXPECT_EQ(view->measuring(), 1);
    view.reset();
    gate->open();
    ASSERT_TRUE(waitUntil([&] { return *measured == 1; }));
    // Leaves time for the late result to be delivered, which must do no harm now that its screen
    // is gone.
    QTest::qWait(20);
    EXPECT_TRUE(std::filesystem::exists(b));
}

// Return on a folder typed into the name field opens it, as every desktop file dialog does;
// only "Thêm" with the folder selected adds it.
TEST_F(Shredder, ReturnOnATypedFolderOpensIt)
{
    make();
    pickButton()->click();
    OpenPanel* panel = openWindow<OpenPanel>(view.get());
    ASSERT_TRUE(panel);
    panel->setDirectory(QString::fromStdString((*home / "Desktop").native()));
    auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(name);
    name->setFocus();
    // The typed keys are meant for the name field, so typing starts once it has the focus.
    ASSERT_TRUE(waitUntil([&] { return name->hasFocus(); }));
    QTest::keyClicks(name, QString::fromStdString(folder.native()));
    QTest::keyClick(name, Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_TRUE(panel->isVisible());
    // The panel stays open and has moved into the typed folder, and nothing has been added to the
    // list.
    EXPECT_EQ(panel->directory().absolutePath(), QString::fromStdString(folder.native()));
    EXPECT_TRUE(items().empty());
    panel->reject();
}

// The panel's own texts are Vietnamese: its labels, its list's headers, its buttons.
TEST_F(Shredder, OpenPanelSpeaksVietnamese)
{
    // Installed before the panel is made, so its texts are looked up with the translations already
    // in place.
    installQtTranslations();
    make();
    pickButton()->click();
    OpenPanel* panel = openWindow<OpenPanel>(view.get());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Chọn tệp hoặc thư mục"));
    QStringList shown;
    for (auto* l : panel->findChildren<QLabel*>())
        shown << l->text();
    // Tooltips count too: the navigation buttons are icons and carry their names only there.
    for (auto* b : panel->findChildren<QAbstractButton*>())
        shown << b->text() << b->toolTip();
    for (auto* c : panel->findChildren<QComboBox*>())
        for (int i = 0; i < c->count(); ++i)
            shown << c->itemText(i);
    // Whole strings are compared, so "Open" matches only a text that is exactly that. Mnemonics
    // such as "&Open" need an entry of their own.
    for (const char* english : {"Look in:", "File &name:", "Files of type:", "All Files (*)", "Back", "Forward",
                                "Parent Directory", "Create New Folder", "List View", "Detail View", "&Open", "Open"})
        EXPECT_FALSE(shown.contains(QString::fromLatin1(english))) << english;
    EXPECT_TRUE(shown.contains(QStringLiteral("Tìm trong:")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Mọi tệp (*)")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Thêm")));
    // The column header comes from the file system model, not from a child widget, so its
    // translation is asked for directly.
    EXPECT_EQ(QCoreApplication::translate("QFileSystemModel", "Name"), QStringLiteral("Tên"));
    panel->reject();
}

TEST_F(Shredder, PickChoosesFilesAndFoldersTogether)
{
    make();
    pickButton()->click();
    OpenPanel* panel = openWindow<OpenPanel>(view.get());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(panel->labelText(QFileDialog::Accept), QStringLiteral("Thêm"));
    // Qt's own dialog is needed here: a native one has no child widgets for findChild to reach.
    EXPECT_TRUE(panel->testOption(QFileDialog::DontUseNativeDialog));

    // A folder and a file selected in the panel's list.
    panel->setDirectory(QString::fromStdString((*home / "Desktop").native()));
    auto* list = panel->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    ASSERT_TRUE(list);
    auto* fs = panel->findChild<QFileSystemModel*>();
    ASSERT_TRUE(fs);
    // The model reads directories in the background, so an index can be invalid at first;
    // selecting too early would select nothing.
    ASSERT_TRUE(waitUntil([&] {
        const QModelIndex dir = fs->index(QString::fromStdString(folder.native()));
        return dir.isValid() && fs->index(QString::fromStdString(b.native())).isValid();
    }));
    list->selectionModel()->select(fs->index(QString::fromStdString(folder.native())), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // A folder alone is a choice: the confirm button takes it.
    auto* box = panel->findChild<QDialogButtonBox*>();
    ASSERT_TRUE(box);
    // Found by its standard role, since its visible text has been changed to "Thêm".
    QPushButton* add = box->button(QDialogButtonBox::Open);
    ASSERT_TRUE(add);
    EXPECT_TRUE(waitUntil([&] { return add->isEnabled(); }));
    // Qt's dialog may reset this button's text after a selection change, so pending events get a
    // moment to run before the text is checked.
    QTest::qWait(20);
    EXPECT_EQ(add->text(), QStringLiteral("Thêm"));   // not Qt's "Open" for a selected folder
    // Select without Clear adds to the selection, so the folder chosen above stays selected and
    // both are taken.
    list->selectionModel()->select(fs->index(QString::fromStdString(b.native())), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    add->click();
    ASSERT_TRUE(waitUntil([&] { return items().size() == 2; }));
    QStringList got = names(items());
    // The order of the chosen paths is not part of the check. The sort is case-sensitive, so "Old
    // project" comes before "b.bin".
    got.sort();
    EXPECT_EQ(got, (QStringList{"Old project", "b.bin"}));

    // Closing the panel without confirming changes nothing. (The panel just used must be
    // gone first: until then the screen holds on to it and a press opens none.)
    ASSERT_TRUE(waitUntil([&] { return !view->findChild<OpenPanel*>(); }));
    pickButton()->click();
    ASSERT_TRUE(openWindow<OpenPanel>(view.get()));
    openWindow<OpenPanel>(view.get())->reject();
    // Gives an unwanted addition time to show up before the count is checked.
    QTest::qWait(20);
    EXPECT_EQ(items().size(), 2u);
}
