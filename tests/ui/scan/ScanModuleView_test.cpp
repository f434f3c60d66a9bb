// The scanning modules' screen, driven like a person would: "Quét", the lists and their
// check boxes, "Sắp xếp", "Dọn" and the confirmation, the report, on a fake home.
#include "models/ByteSize.h"
#include "models/ModelTestSupport.h"
#include "models/ScanModel.h"
#include "support/FakeHome.h"
#include "ui/design/AccessBanner.h"
#include "ui/design/Buttons.h"
#include "ui/design/DoneScreen.h"
#include "ui/design/IntroView.h"
#include "ui/design/ProgressScreen.h"
#include "ui/design/ScanConfirmation.h"
#include "ui/scan/ScanModuleView.h"
#include "ui/scan/ScanResultLists.h"

#include "ui/UiTest.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace kelvra;
using test::makeCategory;
using test::makeItem;
namespace fs = std::filesystem;

namespace {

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
struct Shown {
    QWidget window;
    ScanModuleView* view;
    explicit Shown(ScanModel& model) : view(new ScanModuleView(model, &window))
    {
        window.resize(1100, 760);
        view->resize(window.size());
        window.show();
        QCoreApplication::processEvents();
    }
    template <typename T> T* content() const { return qobject_cast<T*>(view->content()); }
    void relayout() const
    {
        view->resize(window.size());
        QCoreApplication::processEvents();
    }
};

void clickOrb(OrbButton* orb) { QTest::mouseClick(orb, Qt::LeftButton, {}, orb->rect().center()); }

// Clicks in the middle of the item row `row` of the panel.
void clickItem(ItemPanel* panel, int row)
{
    QListView* v = panel->view();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(row, 0)).center());
}

void clickCategoryBox(CategoryList* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->checkRect(row).center());
}

void clickCategory(CategoryList* list, int row)
{
    QRect r = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 20, r.center().y()));
}

CheckState itemState(ItemPanel* panel, int row)
{
    return CheckState(panel->listModel()->index(row).data(CheckRole).toInt());
}

CheckState categoryState(CategoryList* list, int row)
{
    return CheckState(list->listModel()->index(row).data(CheckRole).toInt());
}

QStringList shownNames(ItemPanel* panel)
{
    QStringList out;
    for (int r = 0; r < panel->listModel()->rowCount(); ++r)
        out << panel->listModel()->index(r).data(Qt::DisplayRole).toString();
    return out;
}

bool waitFor(const std::function<bool()>& pred) { return QTest::qWaitFor(pred, 10000); }

// Presses the intro's "Quét" and waits for the results.
void scanToResults(Shown& s, const ScanModel& model)
{
    auto* intro = s.content<IntroView>();
    ASSERT_TRUE(intro);
    clickOrb(intro->button());
    ASSERT_TRUE(waitFor([&] { return model.phase() == ScanModel::Phase::results; }));
}

// The confirmation that "Dọn" opens; null when none opened.
ScanConfirmation* pressClean(Shown& s)
{
    clickOrb(s.view->cleanButton());
    return s.view->confirmation();
}

fs::path allocate(test::FakeHome& h, const fs::path& rel, std::int64_t bytes)
{
    const fs::path p = h / rel;
    fs::create_directories(p.parent_path());
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::posix_fallocate(fd, 0, bytes), 0);
    ::close(fd);
    return p;
}

// The test home's Trash holds the entry as "<UUID>-<name>".
bool inTrash(test::FakeHome& h, const std::string& name)
{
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
    Shown s(model);
    ASSERT_NO_FATAL_FAILURE(scanToResults(s, model));
    s.relayout();
    ASSERT_TRUE(s.view->categoryList());
    EXPECT_EQ(s.view->content()->objectName(), QStringLiteral("results"));
    // The first category is focused and shown without any click.
    EXPECT_EQ(s.view->categoryList()->current(), model.categories().front().id);
    EXPECT_EQ(s.view->itemPanel()->categoryTitle(), model.categories().front().title);
    EXPECT_GT(s.view->itemPanel()->listModel()->rowCount(), 0);
    const auto chosen = model.selectedItems();
    ASSERT_FALSE(chosen.empty());
    EXPECT_EQ(s.view->countLabel()->text(), ScanModuleView::countText(chosen.size(), model.allItems().size()));

    ScanConfirmation* dialog = pressClean(s);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("Xoá vĩnh viễn"));
    QPointer<ScanConfirmation> watch(dialog);
    dialog->cancelButton()->click();
    ASSERT_TRUE(waitFor([&] { return watch.isNull(); }));
    EXPECT_TRUE(fs::exists(blob));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_EQ(model.phase(), ScanModel::Phase::results);

    dialog = pressClean(s);
    ASSERT_TRUE(dialog);
    dialog->confirmButton()->click();
    ASSERT_TRUE(waitFor([&] { return model.phase() == ScanModel::Phase::done; }));
    QCoreApplication::processEvents();
    auto* done = s.content<DoneScreen>();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->headlineLabel()->text(), DoneScreen::headline(model.report()));
    EXPECT_TRUE(done->headlineLabel()->text().startsWith(QStringLiteral("Đã giải phóng ")));
    EXPECT_FALSE(fs::exists(blob));
    EXPECT_FALSE(fs::exists(other));
    clickOrb(done->finishButton());
    QCoreApplication::processEvents();
    EXPECT_EQ(model.phase(), ScanModel::Phase::idle);
    EXPECT_TRUE(s.content<IntroView>());
}

// What users run: the same flow with every animation on (orb, logo, progress, done screen).
TEST_F(ScanModuleViewTest, AScanToDoneWithAnimations)
{
    Motion::setEnabled(true);
    test::FakeHome home;
    const auto blob = home.file("Library/Caches/com.example.editor/blob.bin", 400'000);
    ScanModel model(ModuleID::junk, &Scanners::junk);
    Shown s(model);
    ASSERT_NO_FATAL_FAILURE(scanToResults(s, model));
    QTest::qWait(300);   // the results come in with their springs
    ScanConfirmation* dialog = pressClean(s);
    ASSERT_TRUE(dialog);
    dialog->confirmButton()->click();
    ASSERT_TRUE(waitFor([&] { return model.phase() == ScanModel::Phase::done; }));
    QTest::qWait(300);
    auto* done = s.content<DoneScreen>();
    ASSERT_TRUE(done);
    EXPECT_FALSE(fs::exists(blob));
    clickOrb(done->finishButton());
    QTest::qWait(300);
    EXPECT_TRUE(s.content<IntroView>());
    EXPECT_FALSE(s.window.grab().isNull());
}

// Large files go to the fake home's own Trash; the review after a clean cleans again for real.
TEST_F(ScanModuleViewTest, LargeFilesGoToTheTrashAndTheReviewCleansAgain)
{
    test::FakeHome home;
    const auto a = allocate(home, "Downloads/phim.mkv", 60'000'000);
    const auto b = allocate(home, "Downloads/bản sao.iso", 70'000'000);
    ScanModel model(ModuleID::large, &Scanners::large);
    Shown s(model);
    s.view->start();
    ASSERT_TRUE(waitFor([&] { return model.phase() == ScanModel::Phase::results; }));
    s.relayout();
    EXPECT_TRUE(model.selected().isEmpty());   // nothing is preselected here
    EXPECT_TRUE(s.view->cleanButton()->disabled());
    EXPECT_FALSE(pressClean(s));
    EXPECT_EQ(s.view->selectedSizeLabel()->text(), byteSizeText(0));

    // Pick the movie only: its category is the first, "Video".
    CategoryList* list = s.view->categoryList();
    const int video = list->listModel()->rowOf(QStringLiteral("video"));
    ASSERT_GE(video, 0);
    clickCategory(list, video);
    EXPECT_EQ(s.view->focus(), QStringLiteral("video"));
    clickItem(s.view->itemPanel(), 0);
    EXPECT_EQ(model.selectedItems().size(), 1u);
    ScanConfirmation* dialog = pressClean(s);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("Chuyển vào Thùng rác"));
    dialog->confirmButton()->click();
    ASSERT_TRUE(waitFor([&] { return model.phase() == ScanModel::Phase::done; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(fs::exists(a));
    EXPECT_TRUE(inTrash(home, "phim.mkv"));
    EXPECT_TRUE(fs::exists(b));
    auto* done = s.content<DoneScreen>();
    ASSERT_TRUE(done);
    ASSERT_TRUE(done->reviewButton());   // the disk image is left
    const CleanReport first = model.report();

    done->reviewButton()->click();
    QCoreApplication::processEvents();
    s.relayout();
    EXPECT_EQ(model.phase(), ScanModel::Phase::results);
    ASSERT_TRUE(s.view->itemPanel());
    clickItem(s.view->itemPanel(), 0);
    dialog = pressClean(s);
    ASSERT_TRUE(dialog);
    dialog->confirmButton()->click();
    ASSERT_TRUE(waitFor([&] { return model.phase() == ScanModel::Phase::done; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(fs::exists(b));
    EXPECT_TRUE(inTrash(home, "bản sao.iso"));
    EXPECT_NE(model.report().removed, first.removed);   // a new report, not the old one
    done = s.content<DoneScreen>();
    ASSERT_TRUE(done);
    EXPECT_FALSE(done->reviewButton());   // everything went
}

TEST_F(ScanModuleViewTest, CheckBoxesFollowTheModelsRules)
{
    // Category rows: copies (keep one) of three and of two, and a plain category of three.
    auto copies3 = makeCategory(QStringLiteral("copies3"), {makeItem(QStringLiteral("c1"), 30), makeItem(QStringLiteral("c2"), 20),
                                                            makeItem(QStringLiteral("c3"), 10)}, true);
    auto copies2 = makeCategory(QStringLiteral("copies2"), {makeItem(QStringLiteral("d1"), 5), makeItem(QStringLiteral("d2"), 5, true)}, true);
    auto plain = makeCategory(QStringLiteral("plain"), {makeItem(QStringLiteral("p1"), 3, true), makeItem(QStringLiteral("p2"), 2),
                                                        makeItem(QStringLiteral("p3"), 1)});
    ScanModel model(ModuleID::duplicates, [=](ScanContext&) { return ScanOutcome{{copies3, copies2, plain}, false}; });
    QCoro::waitFor(model.scan());
    Shown s(model);
    CategoryList* list = s.view->categoryList();
    ItemPanel* items = s.view->itemPanel();
    ASSERT_TRUE(list && items);
    using CS = CheckState;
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
    for (const auto& step : steps) {
        clickCategory(list, step.category);
        if (step.itemRow == -1)
            clickCategoryBox(list, step.category);
        else if (step.itemRow >= 0)
            clickItem(items, step.itemRow);
        std::vector<CS> shown;
        for (int r = 0; r < items->listModel()->rowCount(); ++r)
            shown.push_back(itemState(items, r));
        EXPECT_EQ(shown, step.items) << step.what;
        EXPECT_EQ(categoryState(list, step.category), step.box) << step.what;
    }
    // The footer follows: c3 + d-none + all plain.
    EXPECT_EQ(s.view->countLabel()->text(), ScanModuleView::countText(4, 8));
    EXPECT_EQ(s.view->selectedSizeLabel()->text(), byteSizeText(10 + 3 + 2 + 1));
    EXPECT_FALSE(s.view->cleanButton()->disabled());
}

TEST_F(ScanModuleViewTest, SortPickerReordersThroughTheModel)
{
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'600'000'000);
    auto c = makeCategory(QStringLiteral("c"), {makeItem(QStringLiteral("b10"), 5, false, t0.addDays(3)),
                                                makeItem(QStringLiteral("a"), 50),
                                                makeItem(QStringLiteral("b2"), 7, false, t0),
                                                makeItem(QStringLiteral("C"), 1)});
    ScanModel model(ModuleID::large, [=](ScanContext&) { return ScanOutcome{{c}, false}; });
    QCoro::waitFor(model.scan());
    Shown s(model);
    QComboBox* picker = s.view->sortPicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->count(), 3);
    EXPECT_EQ(picker->currentText(), QStringLiteral("Dung lượng"));
    EXPECT_EQ(shownNames(s.view->itemPanel()), (QStringList{"a", "b2", "b10", "C"}));
    struct Case { const char* label; ScanModel::Sort sort; QStringList names; };
    const Case cases[] = {
        {"Tên", ScanModel::Sort::name, {"a", "b2", "b10", "C"}},
        {"Cũ nhất", ScanModel::Sort::oldest, {"b2", "b10", "a", "C"}},
        {"Dung lượng", ScanModel::Sort::size, {"a", "b2", "b10", "C"}},
    };
    for (const auto& k : cases) {
        const int index = picker->findText(QString::fromUtf8(k.label));
        ASSERT_GE(index, 0) << k.label;
        picker->setCurrentIndex(index);
        Q_EMIT picker->activated(index);
        EXPECT_EQ(model.sort(), k.sort) << k.label;
        EXPECT_EQ(shownNames(s.view->itemPanel()), k.names) << k.label;
    }
    // The order belongs to the model: another screen shows it too.
    model.setSort(ScanModel::Sort::oldest);
    Shown again(model);
    EXPECT_EQ(again.view->sortPicker()->currentText(), QStringLiteral("Cũ nhất"));
    EXPECT_EQ(picker->currentText(), QStringLiteral("Cũ nhất"));
}

TEST_F(ScanModuleViewTest, EmptyResultsAndMissingAccess)
{
    for (bool access : {false, true}) {
        ScanModel model(ModuleID::privacy, [=](ScanContext&) { return ScanOutcome{{}, access}; });
        Shown s(model);
        s.view->start();
        ASSERT_TRUE(waitFor([&] { return model.phase() == ScanModel::Phase::results; }));
        QCoreApplication::processEvents();
        ASSERT_EQ(s.view->content()->objectName(), QStringLiteral("results-empty"));
        auto* heading = s.view->content()->findChild<QLabel*>(QStringLiteral("heading"));
        ASSERT_TRUE(heading);
        EXPECT_EQ(heading->text(), access ? QStringLiteral("Chưa xem được hết") : QStringLiteral("Ngăn nắp rồi"));
        EXPECT_EQ(s.view->content()->findChild<AccessBanner*>() != nullptr, access);
        EXPECT_EQ(s.view->content()->findChild<QLabel*>(QStringLiteral("empty-text")) != nullptr, !access);
        EXPECT_FALSE(s.view->categoryList());
        // "Quét lại" scans again.
        auto* again = s.view->content()->findChild<OrbButton*>(QStringLiteral("rescan"));
        ASSERT_TRUE(again);
        clickOrb(again);
        EXPECT_TRUE(model.phase() == ScanModel::Phase::scanning || model.phase() == ScanModel::Phase::results);
        waitFor([&] { return model.phase() == ScanModel::Phase::results; });
    }
}

// A cancelled scan goes back to the intro at once; what it finds later never shows.
TEST_F(ScanModuleViewTest, StopWhileScanningReturnsToTheIntro)
{
    auto gate = std::make_shared<test::Gate>();
    ScanModel model(ModuleID::junk, [gate](ScanContext& ctx) {
        ctx.setPath(QStringLiteral("/somewhere"));
        gate->wait();
        return ScanOutcome{{makeCategory(QStringLiteral("c"), {makeItem(QStringLiteral("x"), 1, true)})}, false};
    });
    Shown s(model);
    s.view->start();
    QCoreApplication::processEvents();
    auto* progress = s.content<ProgressScreen>();
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->findChild<QLabel*>(QStringLiteral("title"))->text(), QStringLiteral("Đang quét…"));
    clickOrb(progress->stopButton());
    QCoreApplication::processEvents();
    EXPECT_EQ(model.phase(), ScanModel::Phase::idle);
    EXPECT_TRUE(s.content<IntroView>());
    gate->open();
    QTest::qWait(50);
    EXPECT_TRUE(s.content<IntroView>());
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
        CleanReport r;
        for (const auto& i : items)
            r.removed.insert(i.id());
        return r;
    });
    {
        Shown s(model);
        s.view->start();
        QCoreApplication::processEvents();
    }
    gate->open();
    ASSERT_TRUE(waitFor([&] { return model.phase() == ScanModel::Phase::results; }));
    QPointer<ScanConfirmation> dialog;
    {
        Shown s(model);
        dialog = pressClean(s);
        ASSERT_TRUE(dialog);
    }
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(model.phase(), ScanModel::Phase::results);
    // Coming back shows the results again, the first category focused, no dialog.
    Shown s(model);
    EXPECT_EQ(s.view->categoryList()->current(), QStringLiteral("c"));
    EXPECT_FALSE(s.view->confirmation());
}

TEST_F(ScanModuleViewTest, ItemRowsShowDataAndRevealEveryPath)
{
    ScanItem withPath = makeItem(QStringLiteral("một tệp"), 1234, true, QDateTime::fromSecsSinceEpoch(1'700'000'000));
    withPath.paths.push_back("/x/second");
    ScanItem bare;
    bare.name = QStringLiteral("Chỉ có tên");
    auto c = makeCategory(QStringLiteral("c"), {withPath, bare});
    c.title = QStringLiteral("Nhóm");
    c.detail = QStringLiteral("Một câu về nhóm này.");
    auto longTitle = makeCategory(QStringLiteral("long"), {makeItem(QStringLiteral("y"), 1)});
    longTitle.title = QStringLiteral("Một tên tệp rất dài ").repeated(20) + QStringLiteral(".jpg");
    ScanModel model(ModuleID::junk, [=](ScanContext&) { return ScanOutcome{{c, longTitle}, false}; });
    QCoro::waitFor(model.scan());
    Shown s(model);
    ItemPanel* panel = s.view->itemPanel();
    // A long title is cut, it does not push the panel out of the window.
    clickCategory(s.view->categoryList(), 1);
    s.relayout();
    EXPECT_EQ(panel->categoryTitle(), longTitle.title);
    EXPECT_NE(panel->titleLabel()->text(), longTitle.title);
    EXPECT_LE(panel->mapTo(&s.window, QPoint(panel->width(), 0)).x(), s.window.width());
    clickCategory(s.view->categoryList(), 0);
    EXPECT_EQ(panel->categoryTitle(), QStringLiteral("Nhóm"));
    EXPECT_EQ(panel->titleLabel()->text(), QStringLiteral("Nhóm"));
    EXPECT_EQ(panel->detailLabel()->text(), QStringLiteral("Một câu về nhóm này."));
    auto* m = panel->listModel();
    EXPECT_EQ(m->index(0).data(Qt::ToolTipRole).toString(), QStringLiteral("/x/một tệp"));
    EXPECT_EQ(m->index(1).data(Qt::ToolTipRole).toString(), QStringLiteral("Chỉ có tên"));
    EXPECT_FALSE(m->index(0).data(DateTextRole).toString().isEmpty());
    EXPECT_TRUE(m->index(1).data(DateTextRole).toString().isEmpty());
    EXPECT_EQ(ItemPanel::revealText(), QStringLiteral("Hiện trong trình quản lý tệp"));
    panel->reveal(0);
    panel->reveal(1);   // no location: nothing to show
    ASSERT_EQ(revealed.size(), 1u);
    EXPECT_EQ(revealed[0], (std::vector<fs::path>{"/x/một tệp", "/x/second"}));   // every location at once
    // The rows paint without fault (icons, dates, elided names).
    EXPECT_FALSE(s.window.grab().isNull());
}
