// The scanning modules' screen, driven like a person would: "Quét", the lists and their
// check boxes, "Sắp xếp", "Dọn" and the confirmation, the report, on a fake home.
#include "models/ByteSize.h"
#include "models/ModelTestSupport.h"
#include "models/ScanModel.h"
#include "support/FakeHome.h"
#include "ui/design/AccessBanner.h"
#include "ui/design/Buttons.h"
#include "ui/design/DoneScreen.h"
#include "ui/design/ScanConfirmation.h"
#include "ui/scan/ScanModuleView.h"
#include "ui/scan/ScanResultLists.h"

#include "ui/AccessibleTree.h"
#include "ui/Shown.h"
#include "ui/UiTest.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

using namespace kelvra;
using test::labelShowing;
using test::makeCategory;
using test::makeItem;
using test::shownButton;
using test::shownNamed;
namespace fs = std::filesystem;

namespace {

// Replaces the reveal action with a recorder, so no file manager opens. The recorder captures the
// fixture, so TearDown must remove it before the fixture is destroyed.
class ScanModuleViewTest : public test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ItemPanel::setRevealAction([this](const std::vector<fs::path>& paths) {
            revealed.push_back(paths);
            return true;
        });
    }
    void TearDown() override
    {
        ItemPanel::setRevealAction({});
        UiTest::TearDown();
    }
    std::vector<std::vector<fs::path>> revealed;   // one entry per reveal, all its paths
};

// A shown screen of a realistic size.
struct Screen {
    QWidget window;
    ScanModuleView* view;
    // The window is declared first, so it exists when the view is created as its child, and it
    // deletes the view when the screen goes out of scope.
    explicit Screen(ScanModel& model) : view(new ScanModuleView(model, &window))
    {
        window.resize(1100, 760);
        view->resize(window.size());
        window.show();
        QCoreApplication::processEvents();
    }
    void relayout() const
    {
        // The window has no layout, so the view gets its size by hand; processing events then lets
        // the lists of a new phase settle before rows are clicked by position.
        view->resize(window.size());
        QCoreApplication::processEvents();
    }
};

// Sends a real mouse click at the centre instead of calling click(), so the button's own mouse
// handling is part of the test.
void clickOrb(OrbButton* orb) { QTest::mouseClick(orb, Qt::LeftButton, {}, orb->rect().center()); }

// What the screen shows: its round buttons by title, the categories on the left and the
// focused category's items on the right (null when not shown).
OrbButton* orb(const Screen& s, const QString& title) { return shownButton<OrbButton>(s.view, title); }
RowList* categoryList(const Screen& s) { return test::shownListOf<ScanCategoryListModel>(s.view); }
RowList* itemList(const Screen& s) { return test::shownListOf<ScanItemListModel>(s.view); }
// The intro and the done screen are recognised by the round button that belongs to each, so a
// changed button title has to be changed here as well.
bool showsIntro(const Screen& s) { return orb(s, QStringLiteral("Quét")); }
bool showsDone(const Screen& s) { return orb(s, QStringLiteral("Xong")); }

// Clicks in the middle of row `row` of a list.
void clickRow(RowList* v, int row)
{
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(row, 0)).center());
}

void clickCategoryBox(RowList* list, const QString& title)
{
    // The box is part of a painted row and not a widget, so it is found by its accessible name and
    // clicked through the viewport at the mapped position.
    QAccessibleInterface* box = test::findAccessible(list, QStringLiteral("Chọn ") + title, QAccessible::CheckBox);
    ASSERT_TRUE(box) << title.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->viewport()->mapFromGlobal(box->rect().center()));
}

void clickCategory(RowList* list, int row)
{
    // Clicks 20 pixels in from the right edge, away from the check box: the category gets the
    // focus and its selection stays as it is.
    QRect r = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 20, r.center().y()));
}

CheckState rowState(RowList* list, int row)
{
    return CheckState(list->model()->index(row, 0).data(CheckRole).toInt());
}

QStringList shownNames(RowList* list)
{
    QStringList out;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        out << list->model()->index(r, 0).data(Qt::DisplayRole).toString();
    return out;
}

// The category the list marks as the one shown, by the name a screen reader reads for it.
QString activeRow(RowList* list)
{
    // Asks the accessibility interface rather than the model, so what a screen reader hears is
    // what gets tested. The result is empty when no row is marked active.
    QAccessibleInterface* rows = QAccessible::queryAccessibleInterface(list);
    for (int i = 0; i < rows->childCount(); ++i)
        if (QAccessibleInterface* row = rows->child(i); row->state().active)
            return row->text(QAccessible::Name);
    return {};
}

// The item panel's title as a screen reader reads it, whole however it is cut on screen.
QLabel* categoryTitle(const Screen& s, const QString& title) { return shownNamed<QLabel>(s.view, title); }

// Opens an item row's context menu as the menu key does and picks the reveal entry.
void revealFromMenu(RowList* list, int row)
{
    list->requestMenu(row);
    // The menu is a popup of its own and not a result of the call, so it is picked up as the
    // application's active popup.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu) << "no menu for row " << row;
    QAction* entry = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == ItemPanel::revealText())
            entry = a;
    ASSERT_TRUE(entry);
    entry->trigger();
    // Triggering an action from code doesn't close its menu. An open popup would take the mouse
    // input of the steps that follow.
    menu->close();
}

bool waitFor(const std::function<bool()>& pred) { return QTest::qWaitFor(pred, 10000); }

// Presses the intro's "Quét" and waits for the results.
void scanToResults(Screen& s, const ScanModel& model)
{
    OrbButton* scan = orb(s, QStringLiteral("Quét"));
    ASSERT_TRUE(scan);
    clickOrb(scan);
    ASSERT_TRUE(waitFor([&] { return model.phase() == ScanModel::Phase::results; }));
}

// The confirmation that "Dọn" opens; null when none opened.
ScanConfirmation* pressClean(Screen& s)
{
    // Uses EXPECT with an explicit return because ASSERT needs a function that returns void. A
    // shown but disabled button also ends in null, as its click opens nothing.
    OrbButton* clean = orb(s, QStringLiteral("Dọn"));
    EXPECT_TRUE(clean);
    if (!clean)
        return nullptr;
    clickOrb(clean);
    return qobject_cast<ScanConfirmation*>(test::openDialog(s.view));
}

fs::path allocate(test::FakeHome& h, const fs::path& rel, std::int64_t bytes)
{
    const fs::path p = h / rel;
    fs::create_directories(p.parent_path());
    // Reserves real disk blocks without writing tens of megabytes. A file that is merely extended
    // would have the length but hardly any allocated space. posix_fallocate returns its error
    // number directly, so 0 means success.
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::posix_fallocate(fd, 0, bytes), 0);
    ::close(fd);
    return p;
}

// The test home's Trash holds the entry as "<UUID>-<name>".
bool inTrash(test::FakeHome& h, const std::string& name)
{
    // With an error code, a Trash folder that doesn't exist gives an empty range instead of an
    // exception, and the answer is simply false.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(h / ".Trash", ec))
        if (e.path().filename().native().ends_with("-" + name) && e.file_size(ec) > 0)
            return true;
    return false;
}

} // namespace

TEST_F(ScanModuleViewTest, IntroFeaturesPerModule)
{
    EXPECT_TRUE(ScanModuleView::features(ModuleID::mail).empty());
    EXPECT_TRUE(ScanModuleView::features(ModuleID::trash).empty());
    EXPECT_EQ(ScanModuleView::features(ModuleID::junk).size(), 2u);
    EXPECT_EQ(ScanModuleView::features(ModuleID::threats).size(), 2u);
    EXPECT_EQ(ScanModuleView::features(ModuleID::privacy).size(), 1u);
    // Kept as the reference: large files, extensions and duplicates must all show this same single
    // promise that the clean can be undone.
    const auto undo = ScanModuleView::features(ModuleID::large);
    ASSERT_EQ(undo.size(), 1u);
    EXPECT_EQ(undo[0].title, QStringLiteral("Hoàn tác được"));
    EXPECT_EQ(ScanModuleView::features(ModuleID::extensions), undo);
    EXPECT_EQ(ScanModuleView::features(ModuleID::duplicates), undo);
}

// Junk on a fake home: caches are deleted directly, "Huỷ" leaves them, confirming removes them.
TEST_F(ScanModuleViewTest, JunkFromScanToReportOnAFakeHome)
{
    test::FakeHome home;
    const auto blob = home.file("Library/Caches/com.example.editor/blob.bin", 400'000);
    const auto other = home.file("Library/Caches/com.example.viewer/data.bin", 200'000);
    ScanModel model(ModuleID::junk, &Scanners::junk);
    Screen s(model);
    // The ASSERTs inside the helper leave just the helper. The wrapper stops the test as well,
    // which would otherwise go on without results.
    ASSERT_NO_FATAL_FAILURE(scanToResults(s, model));
    s.relayout();
    // The results: both lists and "Dọn".
    RowList* categories = categoryList(s);
    ASSERT_TRUE(categories);
    ASSERT_TRUE(itemList(s));
    EXPECT_TRUE(orb(s, QStringLiteral("Dọn")));
    // The first category is focused and shown without any click.
    EXPECT_EQ(activeRow(categories), model.categories().front().title);
    EXPECT_TRUE(categoryTitle(s, model.categories().front().title));
    EXPECT_GT(itemList(s)->model()->rowCount(), 0);
    const auto chosen = model.selectedItems();
    ASSERT_FALSE(chosen.empty());
    // The expected text comes from the view's own formatter, so this checks the numbers on screen
    // and not the wording.
    EXPECT_TRUE(labelShowing(s.view, ScanModuleView::countText(chosen.size(), model.allItems().size())));

    ScanConfirmation* dialog = pressClean(s);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("Xoá vĩnh viễn"));
    // Waiting for this pointer to turn null makes sure that the cancelled dialog is gone before
    // "Dọn" opens the next one.
    QPointer<ScanConfirmation> watch(dialog);
    QAbstractButton* cancel = test::buttonOf(dialog, QStringLiteral("Huỷ"));
    ASSERT_TRUE(cancel);
    cancel->click();
    ASSERT_TRUE(waitFor([&] { return watch.isNull(); }));
    EXPECT_TRUE(fs::exists(blob));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_EQ(model.phase(), ScanModel::Phase::results);

    dialog = pressClean(s);
    ASSERT_TRUE(dialog);
    dialog->confirmButton()->click();
    ASSERT_TRUE(waitFor([&] { return model.phase() == ScanModel::Phase::done; }));
    // The phase changes in the model first; the events handled here let the screen follow before
    // it is inspected.
    QCoreApplication::processEvents();
    ASSERT_TRUE(showsDone(s));
    EXPECT_TRUE(labelShowing(s.view, DoneScreen::headline(model.report())));
    EXPECT_TRUE(DoneScreen::headline(model.report()).startsWith(QStringLiteral("Đã giải phóng ")));
    EXPECT_FALSE(fs::exists(blob));
    EXPECT_FALSE(fs::exists(other));
    // "Xong" resets the model as well as the screen: the phase goes back to idle, so a new scan
    // can start from the intro.
    clickOrb(orb(s, QStringLiteral("Xong")));
    QCoreApplication::processEvents();
    EXPECT_EQ(model.phase(), ScanModel::Phase::idle);
    EXPECT_TRUE(showsIntro(s));
}

// What users run: the same flow with every animation on (orb, logo, progress, done screen).
TEST_F(ScanModuleViewTest, AScanToDoneWithAnimations)
{
    // Switched on explicitly, so the pauses below are there to let transitions play. The same
    // steps must work while widgets are still moving.
    Motion::setEnabled(true);
    test::FakeHome home;
    const auto blob = home.file("Library/Caches/com.example.editor/blob.bin", 400'000);
    ScanModel model(ModuleID::junk, &Scanners::junk);
    Screen s(model);
    ASSERT_NO_FATAL_FAILURE(scanToResults(s, model));
    QTest::qWait(300);   // the results come in with their springs
    ScanConfirmation* dialog = pressClean(s);
    ASSERT_TRUE(dialog);
    dialog->confirmButton()->click();
    ASSERT_TRUE(waitFor([&] { return model.phase() == ScanModel::Phase::done; }));
    QTest::qWait(300);
    ASSERT_TRUE(showsDone(s));
    EXPECT_FALSE(fs::exists(blob));
    clickOrb(orb(s, QStringLiteral("Xong")));
    QTest::qWait(300);
    EXPECT_TRUE(showsIntro(s));
    EXPECT_FALSE(s.window.grab().isNull());
}

// Large files go to the fake home's own Trash; the review after a clean cleans again for real.
TEST_F(ScanModuleViewTest, LargeFilesGoToTheTrashAndTheReviewCleansAgain)
{
    test::FakeHome home;
    const auto a = allocate(home, "Downloads/phim.mkv", 60'000'000);
    const auto b = allocate(home, "Downloads/bản sao.iso", 70'000'000);
    ScanModel model(ModuleID::large, &Scanners::large);
    Screen s(model);
    // Starts the scan through the view's own entry point, without going through the intro's
    // button.
    s.view->start();
    ASSERT_TRUE(waitFor([&] { return model.phase() == ScanModel::Phase::results; }));
    s.relayout();
    EXPECT_TRUE(model.selected().isEmpty());   // nothing is preselected here
    ASSERT_TRUE(orb(s, QStringLiteral("Dọn")));
    EXPECT_TRUE(orb(s, QStringLiteral("Dọn"))->disabled());
    // The button is shown but disabled with nothing selected, so the click must not open a
    // confirmation.
    EXPECT_FALSE(pressClean(s));
    EXPECT_TRUE(labelShowing(s.view, byteSizeText(0)));

    // Pick the movie only: its category is the first, "Video".
    RowList* list = categoryList(s);
    ASSERT_TRUE(list);
    const auto& found = model.categories();
    // Looks the category up by id, then uses its position in the model as the row, which relies on
    // the list keeping the model's order.
    const auto video = std::find_if(found.begin(), found.end(), [](const ScanCategory& c) { return c.id == QStringLiteral("video"); });
    ASSERT_NE(video, found.end());
    clickCategory(list, int(video - found.begin()));
    EXPECT_EQ(activeRow(list), video->title);
    EXPECT_TRUE(categoryTitle(s, video->title));
    // Clicking an item row toggles its selection, which takes it from none to just the movie.
    clickRow(itemList(s), 0);
    EXPECT_EQ(model.selectedItems().size(), 1u);
    ScanConfirmation* dialog = pressClean(s);
    ASSERT_TRUE(dialog);
    // Unlike junk, which is deleted for good, large files are moved to the Trash, and the button
    // has to say so.
    EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("Chuyển vào Thùng rác"));
    dialog->confirmButton()->click();
    ASSERT_TRUE(waitFor([&] { return model.phase() == ScanModel::Phase::done; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(fs::exists(a));
    EXPECT_TRUE(inTrash(home, "phim.mkv"));
    EXPECT_TRUE(fs::exists(b));
    ASSERT_TRUE(showsDone(s));
    QAbstractButton* review = shownButton(s.view, QStringLiteral("Xem các mục còn lại"));
    ASSERT_TRUE(review);   // the disk image is left
    // A copy, as the second clean replaces the model's report and the two are compared at the end.
    const CleanReport first = model.report();

    review->click();
    QCoreApplication::processEvents();
    s.relayout();
    EXPECT_EQ(model.phase(), ScanModel::Phase::results);
    ASSERT_TRUE(itemList(s));
    // The movie is gone, so the first row of the focused category is now the disk image, and one
    // click selects it.
    clickRow(itemList(s), 0);
    dialog = pressClean(s);
    ASSERT_TRUE(dialog);
    dialog->confirmButton()->click();
    ASSERT_TRUE(waitFor([&] { return model.phase() == ScanModel::Phase::done; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(fs::exists(b));
    EXPECT_TRUE(inTrash(home, "bản sao.iso"));
    EXPECT_NE(model.report().removed, first.removed);   // a new report, not the old one
    ASSERT_TRUE(showsDone(s));
    EXPECT_FALSE(shownButton(s.view, QStringLiteral("Xem các mục còn lại")));   // everything went
}

TEST_F(ScanModuleViewTest, CheckBoxesFollowTheModelsRules)
{
    // Category rows: copies (keep one) of three and of two, and a plain category of three.
    auto copies3 = makeCategory(QStringLiteral("copies3"), {makeItem(QStringLiteral("c1"), 30), makeItem(QStringLiteral("c2"), 20),
                                                            makeItem(QStringLiteral("c3"), 10)}, true);
    // In a keep-one category at least one copy must stay unselected. With d2 preselected out of
    // two, the limit is already reached, so the category's box shows on and not mixed.
    auto copies2 = makeCategory(QStringLiteral("copies2"), {makeItem(QStringLiteral("d1"), 5), makeItem(QStringLiteral("d2"), 5, true)}, true);
    auto plain = makeCategory(QStringLiteral("plain"), {makeItem(QStringLiteral("p1"), 3, true), makeItem(QStringLiteral("p2"), 2),
                                                        makeItem(QStringLiteral("p3"), 1)});
    ScanModel model(ModuleID::duplicates, [=](ScanContext&) { return ScanOutcome{{copies3, copies2, plain}, false}; });
    // Runs the scan to its end before a screen exists, so the screen opens directly on the
    // results.
    QCoro::waitFor(model.scan());
    Screen s(model);
    RowList* list = categoryList(s);
    RowList* items = itemList(s);
    ASSERT_TRUE(list && items);
    using CS = CheckState;
    // The itemRow value chooses the action: -2 just focuses the category to read its starting
    // state, -1 clicks the category's box, and 0 or more clicks that item row.
    struct Step { const char* what; int category; int itemRow; /* -1: the category's box */ std::vector<CS> items; CS box; };
    // Item rows are in size order (the default sort): c1 c2 c3, d1 d2, p1 p2 p3.
    const Step steps[] = {
        {"copies3 start", 0, -2, {CS::off, CS::off, CS::off}, CS::off},
        {"copies3 box selects all but the first", 0, -1, {CS::off, CS::on, CS::on}, CS::on},
        {"copies3 last unselected copy stays", 0, 0, {CS::off, CS::on, CS::on}, CS::on},
        {"copies3 box again drops all", 0, -1, {CS::off, CS::off, CS::off}, CS::off},
        {"copies3 one copy", 0, 2, {CS::off, CS::off, CS::on}, CS::mixed},
        {"copies2 start: one of two is all", 1, -2, {CS::off, CS::on}, CS::on},
        {"copies2 dropping it", 1, 1, {CS::off, CS::off}, CS::off},
        {"plain start", 2, -2, {CS::on, CS::off, CS::off}, CS::mixed},
        {"plain box selects all", 2, -1, {CS::on, CS::on, CS::on}, CS::on},
        {"plain row drops one", 2, 1, {CS::on, CS::off, CS::on}, CS::mixed},
        {"plain box from mixed selects all", 2, -1, {CS::on, CS::on, CS::on}, CS::on},
    };
    // Each step starts from the selection the earlier ones left, so their order matters. For
    // copies3, the box selects c2 and c3; a click on c1 is then refused, as no copy would be kept;
    // the box drops both, and a click on c3 leaves one of two possible, which is mixed.
    for (const auto& step : steps) {
        // The item list shows the focused category, so the focus has to move before its rows are
        // clicked or read.
        clickCategory(list, step.category);
        if (step.itemRow == -1)
            clickCategoryBox(list, model.categories()[size_t(step.category)].title);
        else if (step.itemRow >= 0)
            clickRow(items, step.itemRow);
        std::vector<CS> shown;
        // Reads all rows after each step, so a click that changes a neighbouring row is noticed
        // too.
        for (int r = 0; r < items->model()->rowCount(); ++r)
            shown.push_back(rowState(items, r));
        EXPECT_EQ(shown, step.items) << step.what;
        EXPECT_EQ(rowState(list, step.category), step.box) << step.what;
    }
    // The footer follows: c3 + d-none + all plain.
    EXPECT_TRUE(labelShowing(s.view, ScanModuleView::countText(4, 8)));
    // c3 gives 10 and the plain items 3 + 2 + 1, so 16 bytes. The copies2 items add nothing, since
    // d2 was dropped on the way.
    EXPECT_TRUE(labelShowing(s.view, byteSizeText(10 + 3 + 2 + 1)));
    ASSERT_TRUE(orb(s, QStringLiteral("Dọn")));
    EXPECT_FALSE(orb(s, QStringLiteral("Dọn"))->disabled());
}

TEST_F(ScanModuleViewTest, SortPickerReordersThroughTheModel)
{
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'600'000'000);
    // The data covers the edge cases: b2 must sort before b10 by number, C after b10 regardless of
    // case, and a and C have no date.
    auto c = makeCategory(QStringLiteral("c"), {makeItem(QStringLiteral("b10"), 5, false, t0.addDays(3)),
                                                makeItem(QStringLiteral("a"), 50),
                                                makeItem(QStringLiteral("b2"), 7, false, t0),
                                                makeItem(QStringLiteral("C"), 1)});
    ScanModel model(ModuleID::large, [=](ScanContext&) { return ScanOutcome{{c}, false}; });
    QCoro::waitFor(model.scan());
    Screen s(model);
    QComboBox* picker = shownNamed<QComboBox>(s.view, QStringLiteral("Sắp xếp"));
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->count(), 3);
    EXPECT_EQ(picker->currentText(), QStringLiteral("Dung lượng"));
    // Sorting by size puts the largest first: 50, 7, 5, 1.
    EXPECT_EQ(shownNames(itemList(s)), (QStringList{"a", "b2", "b10", "C"}));
    struct Case { const char* label; ScanModel::Sort sort; QStringList names; };
    const Case cases[] = {
        {"Tên", ScanModel::Sort::name, {"a", "b2", "b10", "C"}},
        {"Cũ nhất", ScanModel::Sort::oldest, {"b2", "b10", "a", "C"}},
        {"Dung lượng", ScanModel::Sort::size, {"a", "b2", "b10", "C"}},
    };
    // Name and size give the same sequence here, so the oldest-first case stands between them: a
    // picker stuck on one order would fail there. Undated items come last, after b2 at t0 and b10
    // three days later.
    for (const auto& k : cases) {
        const int index = picker->findText(QString::fromUtf8(k.label));
        ASSERT_GE(index, 0) << k.label;
        picker->setCurrentIndex(index);
        // setCurrentIndex doesn't emit activated, which Qt reserves for a choice made by the user,
        // so the signal is sent by hand.
        Q_EMIT picker->activated(index);
        EXPECT_EQ(model.sort(), k.sort) << k.label;
        EXPECT_EQ(shownNames(itemList(s)), k.names) << k.label;
    }
    // The order belongs to the model: another screen shows it too.
    model.setSort(ScanModel::Sort::oldest);
    Screen again(model);
    QComboBox* other = shownNamed<QComboBox>(again.view, QStringLiteral("Sắp xếp"));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->currentText(), QStringLiteral("Cũ nhất"));
    // The first screen is still open and must follow a change made in the model, not just keep its
    // own last choice.
    EXPECT_EQ(picker->currentText(), QStringLiteral("Cũ nhất"));
}

TEST_F(ScanModuleViewTest, EmptyResultsAndMissingAccess)
{
    for (bool access : {false, true}) {
        // The second field of the outcome says that access was missing. Both rounds find nothing,
        // so this flag alone decides which empty state appears.
        ScanModel model(ModuleID::privacy, [=](ScanContext&) { return ScanOutcome{{}, access}; });
        Screen s(model);
        s.view->start();
        ASSERT_TRUE(waitFor([&] { return model.phase() == ScanModel::Phase::results; }));
        QCoreApplication::processEvents();
        // The empty state: its heading, the banner or the line saying nothing was found, no lists.
        const QString heading = access ? QStringLiteral("Chưa xem được hết") : QStringLiteral("Ngăn nắp rồi");
        const QString other = access ? QStringLiteral("Ngăn nắp rồi") : QStringLiteral("Chưa xem được hết");
        EXPECT_TRUE(labelShowing(s.view, heading));
        EXPECT_FALSE(labelShowing(s.view, other));
        // The banner and the "nothing found" line exclude each other. Without full access the
        // screen must not claim that there was nothing to find.
        EXPECT_EQ(test::shownOf<AccessBanner>(s.view) != nullptr, access);
        EXPECT_EQ(labelShowing(s.view, QStringLiteral("Không tìm thấy mục nào cần xử lý.")) != nullptr, !access);
        EXPECT_FALSE(categoryList(s));
        EXPECT_FALSE(itemList(s));
        EXPECT_FALSE(orb(s, QStringLiteral("Dọn")));
        // "Quét lại" scans again.
        OrbButton* again = orb(s, QStringLiteral("Quét lại"));
        ASSERT_TRUE(again);
        clickOrb(again);
        // The scanner returns at once, so the second scan may already be over when this is
        // checked; either phase shows that the button didn't lead elsewhere.
        EXPECT_TRUE(model.phase() == ScanModel::Phase::scanning || model.phase() == ScanModel::Phase::results);
        // Gives the second scan time to finish before the model and the screen are destroyed at
        // the end of the round.
        waitFor([&] { return model.phase() == ScanModel::Phase::results; });
    }
}

// A cancelled scan goes back to the intro at once; what it finds later never shows.
TEST_F(ScanModuleViewTest, StopWhileScanningReturnsToTheIntro)
{
    auto gate = std::make_shared<test::Gate>();
    ScanModel model(ModuleID::junk, [gate](ScanContext& ctx) {
        ctx.setPath(QStringLiteral("/somewhere"));
        // Holds the scan open until the test lets it go, so "Dừng" is certain to be pressed during
        // scanning. The scanner has to run off the test's thread, which carries on meanwhile.
        gate->wait();
        return ScanOutcome{{makeCategory(QStringLiteral("c"), {makeItem(QStringLiteral("x"), 1, true)})}, false};
    });
    Screen s(model);
    s.view->start();
    QCoreApplication::processEvents();
    EXPECT_TRUE(labelShowing(s.view, QStringLiteral("Đang quét…")));
    OrbButton* stop = orb(s, QStringLiteral("Dừng"));
    ASSERT_TRUE(stop);
    clickOrb(stop);
    QCoreApplication::processEvents();
    EXPECT_EQ(model.phase(), ScanModel::Phase::idle);
    EXPECT_TRUE(showsIntro(s));
    // Opened after the cancel, so the scanner now returns a category that nobody is waiting for
    // any more.
    gate->open();
    // Gives the late result time to be delivered. Without this pause the checks below could pass
    // before it had a chance to do harm.
    QTest::qWait(50);
    EXPECT_TRUE(showsIntro(s));
    EXPECT_TRUE(model.categories().empty());
}

// The root view deletes the screen on every module switch: work that ends afterwards, and a
// dialog that was open, must not reach it.
TEST_F(ScanModuleViewTest, NothingTouchesADestroyedScreen)
{
    auto gate = std::make_shared<test::Gate>();
    auto c = makeCategory(QStringLiteral("c"), {makeItem(QStringLiteral("x"), 1, true)});
    ScanModel model(ModuleID::junk, [gate, c](ScanContext&) {
        gate->wait();
        return ScanOutcome{{c}, false};
    }, nullptr, [](const std::vector<ScanItem>& items, ScanContext&, Cleaner::FinderFallback) {
        // Stands in for the cleaner: it reports each item as removed and touches no files.
        CleanReport r;
        for (const auto& i : items)
            r.removed.insert(i.id());
        return r;
    });
    {
        // This screen is destroyed while the gate still holds the scanner, so the result arrives
        // with no view on the model.
        Screen s(model);
        s.view->start();
        QCoreApplication::processEvents();
    }
    gate->open();
    ASSERT_TRUE(waitFor([&] { return model.phase() == ScanModel::Phase::results; }));
    QPointer<ScanConfirmation> dialog;
    {
        Screen s(model);
        dialog = pressClean(s);
        // The screen goes at the end of this block with the confirmation still open. The dialog
        // must go with it and count as not confirmed, so the phase stays at results.
        ASSERT_TRUE(dialog);
    }
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(model.phase(), ScanModel::Phase::results);
    // Coming back shows the results again, the first category focused, no dialog.
    Screen s(model);
    // The new screen takes its content from the model, which kept the results of the scan that
    // ended without a view.
    ASSERT_TRUE(categoryList(s));
    EXPECT_EQ(activeRow(categoryList(s)), QStringLiteral("c"));
    EXPECT_FALSE(s.view->findChild<ScanConfirmation*>());
}

TEST_F(ScanModuleViewTest, ItemRowsShowDataAndRevealEveryPath)
{
    ScanItem withPath = makeItem(QStringLiteral("một tệp"), 1234, true, QDateTime::fromSecsSinceEpoch(1'700'000'000));
    withPath.paths.push_back("/x/second");
    // Has a name but no path and no date. Its tooltip falls back to the name, its date text stays
    // empty, and there is nothing to reveal.
    ScanItem bare;
    bare.name = QStringLiteral("Chỉ có tên");
    auto c = makeCategory(QStringLiteral("c"), {withPath, bare});
    c.title = QStringLiteral("Nhóm");
    c.detail = QStringLiteral("Một câu về nhóm này.");
    auto longTitle = makeCategory(QStringLiteral("long"), {makeItem(QStringLiteral("y"), 1)});
    longTitle.title = QStringLiteral("Một tên tệp rất dài ").repeated(20) + QStringLiteral(".jpg");
    ScanModel model(ModuleID::junk, [=](ScanContext&) { return ScanOutcome{{c, longTitle}, false}; });
    QCoro::waitFor(model.scan());
    Screen s(model);
    RowList* items = itemList(s);
    ASSERT_TRUE(items);
    // A long title is cut, it does not push the panel out of the window.
    clickCategory(categoryList(s), 1);
    s.relayout();
    // Found by its accessible name, which keeps the full title, while the text on the label is the
    // shortened one.
    QLabel* cut = categoryTitle(s, longTitle.title);
    ASSERT_TRUE(cut);
    EXPECT_NE(cut->text(), longTitle.title);
    EXPECT_FALSE(labelShowing(s.view, longTitle.title));
    // Maps the right edge of the title and of the list into the window; neither may go past the
    // window's width.
    for (QWidget* w : {static_cast<QWidget*>(cut), static_cast<QWidget*>(items)})
        EXPECT_LE(w->mapTo(&s.window, QPoint(w->width(), 0)).x(), s.window.width());
    clickCategory(categoryList(s), 0);
    EXPECT_TRUE(categoryTitle(s, QStringLiteral("Nhóm")));
    EXPECT_TRUE(labelShowing(s.view, QStringLiteral("Nhóm")));
    EXPECT_TRUE(labelShowing(s.view, QStringLiteral("Một câu về nhóm này.")));
    auto* m = items->model();
    EXPECT_EQ(m->index(0, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("/x/một tệp"));
    EXPECT_EQ(m->index(1, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("Chỉ có tên"));
    EXPECT_FALSE(m->index(0, 0).data(DateTextRole).toString().isEmpty());
    EXPECT_TRUE(m->index(1, 0).data(DateTextRole).toString().isEmpty());
    EXPECT_EQ(ItemPanel::revealText(), QStringLiteral("Hiện trong trình quản lý tệp"));
    ASSERT_NO_FATAL_FAILURE(revealFromMenu(items, 0));
    ASSERT_NO_FATAL_FAILURE(revealFromMenu(items, 1));   // no location: nothing to show
    // The menu was used on both rows, yet one call is recorded: an item without paths never
    // reaches the reveal action.
    ASSERT_EQ(revealed.size(), 1u);
    EXPECT_EQ(revealed[0], (std::vector<fs::path>{"/x/một tệp", "/x/second"}));   // every location at once
    // The rows paint without fault (icons, dates, elided names).
    EXPECT_FALSE(s.window.grab().isNull());
}
