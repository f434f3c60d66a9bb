// The space lens screen on a fake home: intro, measuring, browsing, hover, reveal, the move
// to the Trash and its failure, empty and unreadable folders, destruction while at work.
#include "ui/lens/LensView.h"

#include "engine/Cleaner.h"
#include "engine/Env.h"
#include "models/ByteSize.h"
#include "models/ModelTestSupport.h"
#include "support/FakeHome.h"
#include "ui/design/Buttons.h"
#include "ui/lens/BubbleChart.h"
#include "ui/design/Dialog.h"
#include "ui/design/IntroView.h"
#include "ui/lens/LensList.h"
#include "ui/design/OpenPanel.h"
#include "ui/design/ProgressScreen.h"

#include "ui/Shown.h"
#include "ui/UiTest.h"

#include <QAbstractButton>
#include <QAction>
#include <QImage>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

#include <sys/stat.h>
#include <unistd.h>

using namespace kelvra;
using namespace kelvra::test;
using Phase = LensModel::Phase;

namespace {

// Drives the lens screen as a user would, with clicks and pointer moves on a real model that
// measures files in a fake home. A test may first add files or replace model services, then calls
// make() to build model and view, and usually measure() to reach the browsing phase. Measuring,
// listing and moving to the Trash finish later than the click that starts them, so the tests wait
// on the model's state before reading the list, chart or crumbs. Those are looked up afresh
// through helpers, since what is shown changes with the phase.
std::vector<std::string> names(const std::vector<LensNode>& nodes)
{
    std::vector<std::string> out;
    for (const auto& n : nodes)
        out.push_back(n.url.filename().native());
    return out;
}

QStringList texts(const QList<QAbstractButton*>& buttons)
{
    QStringList out;
    for (auto* b : buttons)
        out << b->text();
    return out;
}

// The symbol drawn to the left of a feature's title on an intro, as pixels.
QImage symbolBeside(QLabel* title)
{
    // Gives a null image when the title was not found, which the test catches with isNull()
    // instead of crashing here.
    if (!title)
        return {};
    QWidget* row = title->parentWidget();
    // childAt() takes coordinates of the row, so a point 20 pixels left of the title and halfway
    // down it is mapped there first.
    QWidget* symbol = row->childAt(title->mapTo(row, QPoint(-20, title->height() / 2)));
    return symbol ? symbol->grab().toImage() : QImage();
}

class LensScreen : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        home = std::make_unique<FakeHome>();
        home->file("Big/a.bin", 3'000'000);
        home->file("Big/b.bin", 1'500'000);
        // With this folder Big holds 5.7 MB and comes first in the home. Inside it 3.0, 1.5 and
        // 1.2 MB give the order a.bin, b.bin, Deep that later tests expect; changing a size can
        // change that order.
        home->file("Big/Deep/c.bin", 1'200'000);
        home->file("Small/c.txt", 10'000);
        home->file("note.txt", 5'000);
        home->dir("Empty");
        // Files without bytes tell the list and the chart apart: the list keeps them as rows, the
        // chart draws no circle for them.
        home->file("Zeros/one", 0);
        home->file("Zeros/two", 0);
        home->dir(".Trash");
    }
    void TearDown() override
    {
        // The view is built on a reference to the model, so it has to go first. The model goes
        // before the files it works on.
        view.reset();
        model.reset();
        home.reset();
        UiTest::TearDown();
    }
    // Not part of SetUp, so that a test can add files to the home or swap in its own services
    // before the model exists.
    void make(LensModel::Services services = {})
    {
        model = std::make_unique<LensModel>(std::move(services));
        view = std::make_unique<LensView>(*model);
        view->resize(1000, 640);
        view->show();
        // Records the path instead of opening a file manager, so a test can compare what was asked
        // for.
        view->setReveal([this](const std::filesystem::path& p) {
            revealed.push_back(p);
            return true;
        });
    }
    // The intro's start button, shown only with the intro.
    OrbButton* scanButton() const { return shownButton<OrbButton>(view.get(), QStringLiteral("Quét")); }
    bool showsProgress() const { return labelShowing(view.get(), QStringLiteral("Đang đo dung lượng…")); }
    // "Quét lại" is shown only with the measured folders.
    PillButton* rescanButton() const { return shownButton<PillButton>(view.get(), QStringLiteral("Quét lại")); }
    LensList* list() const { return shownNamed<LensList>(view.get(), QStringLiteral("Các mục trong thư mục")); }
    BubbleChart* chart() const { return shownNamed<BubbleChart>(view.get(), QStringLiteral("Biểu đồ dung lượng")); }
    // The crumbs in order, the shown folder last.
    QList<QAbstractButton*> crumbs() const
    {
        // Crumbs are rebuilt when the folder changes. Without delivering the posted events, the
        // visibility check below would miss new ones that are not shown yet.
        QCoreApplication::sendPostedEvents();   // new crumbs show on the loop's next turn
        QList<QAbstractButton*> out;
        if (QWidget* row = shownNamed(view.get(), QStringLiteral("Đường dẫn thư mục")))
            for (auto* b : row->findChildren<QAbstractButton*>())
                if (b->isVisible())   // crumbs replaced are hidden until they go
                    out << b;
        return out;
    }
    // Unlike the lookups above, this one has to find the widget while it is hidden, because a test
    // checks that it exists but is not visible.
    QWidget* loadingIndicator() const { return namedWidget(view.get(), QStringLiteral("Đang đọc thư mục…")); }
    bool showsTotal(std::int64_t bytes) const { return labelShowing(view.get(), byteSizeText(bytes)); }

    // Presses "Quét" and waits for the map.
    void measure()
    {
        ASSERT_TRUE(scanButton());
        scanButton()->click();
        ASSERT_TRUE(waitUntil([&] { return model->phase() == Phase::ready; }));
        ASSERT_TRUE(rescanButton());
        // Lets the view catch up with events still queued after the phase change, before a test
        // reads rows or circles.
        QCoreApplication::processEvents();
    }
    // Gives -1 when no row has that name, so callers check before using it as an index. The number
    // holds only until the next listing.
    int rowOf(const std::string& name) const
    {
        const auto& rows = list()->rows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].url.filename() == name)
                return int(i);
        return -1;
    }
    void clickRow(const std::string& name)
    {
        const int row = rowOf(name);
        ASSERT_GE(row, 0) << name;
        // A scrolling view gets its mouse events through the viewport, so the click goes there and
        // not to the list itself.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->rowRect(row).center());
    }
    // A failed ASSERT leaves just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // end the test as well.
    void clickCircle(const std::string& name)
    {
        const BubbleChart::Placed* circle = nullptr;
        for (const auto& c : chart()->placed())
            if (c.node.url.filename() == name)
                circle = &c;
        ASSERT_TRUE(circle) << name;
        QTest::mouseClick(chart(), Qt::LeftButton, {}, circle->centre.toPoint());
    }
    bool listed(const std::filesystem::path& folder)
    {
        // The trail is empty while nothing is measured, and back() on an empty container is
        // undefined, so emptiness is checked before the comparison.
        return waitUntil([&] { return !model->loading() && !model->trail().empty() && model->trail().back() == folder; });
    }

    std::unique_ptr<FakeHome> home;
    std::unique_ptr<LensModel> model;
    std::unique_ptr<LensView> view;
    std::vector<std::filesystem::path> revealed;
};

} // namespace

TEST_F(LensScreen, IntroNamesTheFolderAndTheChooserChangesIt)
{
    make();
    ASSERT_TRUE(scanButton());
    QLabel* feature = labelShowing(view.get(), QStringLiteral("Thư mục nhà của bạn"));
    ASSERT_TRUE(feature);
    // Its symbol is the folder: drawn as an intro draws "folder.fill", not as it draws another.
    IntroView drawn(ModuleID::lens, QStringLiteral("Quét"),
                    {{QStringLiteral("folder.fill"), QStringLiteral("A"), {}}, {QStringLiteral("doc.fill"), QStringLiteral("B"), {}}},
                    {});
    // Both intros need the same size for their symbols to be comparable pixel by pixel.
    drawn.resize(view->size());
    drawn.show();
    const QImage symbol = symbolBeside(feature);
    ASSERT_FALSE(symbol.isNull());
    EXPECT_EQ(symbol, symbolBeside(labelShowing(&drawn, QStringLiteral("A"))));
    // Without this, the match above would prove little: two symbols that look alike, or a grab
    // that missed them, would pass too.
    EXPECT_NE(symbol, symbolBeside(labelShowing(&drawn, QStringLiteral("B"))));
    drawn.close();
    PillButton* pick = shownButton<PillButton>(view.get(), QStringLiteral("Chọn thư mục…"));
    ASSERT_TRUE(pick);
    // In the upper right corner.
    const QPoint corner = pick->mapTo(view.get(), QPoint(pick->width(), 0));
    // The point mapped is the button's top right corner. In the 1000 pixel wide view it has to
    // land at (980, 20).
    EXPECT_EQ(corner, QPoint(view->width() - 20, 20));

    pick->click();
    OpenPanel* panel = openWindow<OpenPanel>(view.get());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->fileMode(), QFileDialog::Directory);
    EXPECT_EQ(panel->labelText(QFileDialog::Accept), QStringLiteral("Chọn"));
    panel->reject();   // cancelling changes nothing
    QCoreApplication::processEvents();
    EXPECT_EQ(model->root(), home->root());

    // A closed panel stays a child of the view until it is deleted. Opening the next one earlier
    // could make the lookup return the old panel.
    ASSERT_TRUE(waitUntil([&] { return !view->findChild<OpenPanel*>(); }));   // closed and gone
    pick->click();
    panel = openWindow<OpenPanel>(view.get());
    ASSERT_TRUE(panel);
    panel->selectFile(QString::fromStdString((*home / "Big").native()));
    panel->accept();
    QCoreApplication::processEvents();
    EXPECT_EQ(model->root(), *home / "Big");
    EXPECT_EQ(model->phase(), Phase::idle);   // choosing does not measure
    ASSERT_TRUE(scanButton());
    EXPECT_TRUE(labelShowing(view.get(), QStringLiteral("Big")));
    EXPECT_FALSE(labelShowing(view.get(), QStringLiteral("Thư mục nhà của bạn")));
}

TEST_F(LensScreen, MeasuresBrowsesAndCrumbsBack)
{
    // The first listing waits for the test, so the measuring phase is seen however fast the
    // walk of this small home ends.
    auto gate = std::make_shared<Gate>();
    LensModel::Services s;
    // The gate is captured by shared pointer, so it lives as long as the service that waits on it.
    // Once open, the call goes on to the real index.
    s.children = [gate](const LensIndex& index, const std::filesystem::path& folder) {
        gate->wait();
        return index.children(folder);
    };
    make(std::move(s));
    scanButton()->click();
    EXPECT_EQ(model->phase(), Phase::scanning);
    ASSERT_TRUE(showsProgress());
    // Has to come before the wait below: the phase does not become ready while the first listing
    // is held.
    gate->open();
    ASSERT_TRUE(waitUntil([&] { return model->phase() == Phase::ready; }));
    ASSERT_TRUE(rescanButton());
    EXPECT_EQ(texts(crumbs()), QStringList{QStringLiteral("Thư mục nhà")});
    const auto top = names(model->nodes());
    ASSERT_GE(top.size(), 4u);
    EXPECT_EQ(top[0], "Big");
    EXPECT_EQ(names(list()->rows()), top);
    std::int64_t total = 0;
    for (const auto& n : model->nodes())
        total += n.size;
    EXPECT_TRUE(showsTotal(total));
    ASSERT_TRUE(loadingIndicator());
    EXPECT_FALSE(loadingIndicator()->isVisible());
    ASSERT_FALSE(chart()->placed().empty());
    EXPECT_EQ(chart()->placed()[0].node.url, *home / "Big");

    // A file's row opens nothing; a folder's row adds a crumb.
    clickRow("note.txt");
    // Gives a folder opening started by mistake the chance to happen before the trail is checked.
    // One entry means that only the measured folder is in it.
    QCoreApplication::processEvents();
    EXPECT_EQ(model->trail().size(), 1u);
    clickRow("Big");
    ASSERT_TRUE(listed(*home / "Big"));
    EXPECT_EQ(names(model->nodes()), (std::vector<std::string>{"a.bin", "b.bin", "Deep"}));
    EXPECT_EQ(names(list()->rows()), names(model->nodes()));

    // A folder's circle opens it too.
    ASSERT_NO_FATAL_FAILURE(clickCircle("Deep"));
    ASSERT_TRUE(listed(*home / "Big/Deep"));
    EXPECT_EQ(texts(crumbs()), (QStringList{QStringLiteral("Thư mục nhà"), "Big", "Deep"}));
    // Weight marks the place in the trail: the shown folder, last in the row, is heavier than the
    // ones leading to it.
    EXPECT_EQ(crumbs().back()->font().weight(), QFont::DemiBold);
    EXPECT_EQ(crumbs().front()->font().weight(), QFont::Normal);

    // The first of three crumbs goes back to the measured folder.
    crumbs().front()->click();
    ASSERT_TRUE(listed(home->root()));
    EXPECT_EQ(texts(crumbs()), QStringList{QStringLiteral("Thư mục nhà")});
    EXPECT_EQ(names(model->nodes()), top);

    // "Quét lại" goes back to the intro with nothing kept.
    rescanButton()->click();
    EXPECT_EQ(model->phase(), Phase::idle);
    EXPECT_TRUE(model->trail().empty());
    EXPECT_TRUE(model->nodes().empty());
    EXPECT_TRUE(scanButton());
}

TEST_F(LensScreen, AnotherFolderIsNamedInTheFirstCrumb)
{
    make();
    // Sets the folder on the model directly, before measuring, so the crumb has to take its name
    // from the model and not from the chooser.
    model->setRoot(*home / "Big");
    measure();
    EXPECT_EQ(texts(crumbs()), QStringList{"Big"});
}

TEST_F(LensScreen, ListAndChartShareTheHover)
{
    make();
    measure();
    const int big = rowOf("Big");
    ASSERT_GE(big, 0);
    QTest::mouseMove(list()->viewport(), list()->rowRect(big).center());
    const std::string bigPath = (*home / "Big").native();
    // The hovered path is shared: whichever side the pointer is on, the view, chart and list have
    // to report the same one.
    EXPECT_EQ(view->hovered(), bigPath);
    EXPECT_EQ(chart()->hovered(), bigPath);
    EXPECT_EQ(list()->hovered(), bigPath);

    // From the list to a circle: the other entry lights up in both.
    const BubbleChart::Placed* other = nullptr;
    // Takes the last circle that is not Big; which one does not matter, as long as the hover has
    // to change.
    for (const auto& c : chart()->placed())
        if (c.node.id() != bigPath)
            other = &c;
    ASSERT_TRUE(other);
    QTest::mouseMove(chart(), other->centre.toPoint());
    EXPECT_EQ(view->hovered(), other->node.id());
    EXPECT_EQ(list()->hovered(), other->node.id());
    QTest::mouseMove(chart(), QPoint(1, 1));   // a corner no circle reaches
    EXPECT_EQ(view->hovered(), std::nullopt);
    EXPECT_EQ(list()->hovered(), std::nullopt);
}

TEST_F(LensScreen, MenuRevealsThroughThePlatformAndTrashAsksFirst)
{
    make();
    measure();
    ASSERT_TRUE(list());
    const int row = rowOf("Big");
    ASSERT_GE(row, 0);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->rowRect(row).center());
    ASSERT_TRUE(listed(*home / "Big"));
    // Read before anything moves, to be compared with the size the index holds once a.bin has
    // left.
    const auto bigBefore = *model->index()->size((*home / "Big").native());
    // A copy, because the model's list is replaced after the move while the path and size are
    // still needed.
    const LensNode a = model->nodes().front();
    ASSERT_EQ(a.url.filename(), "a.bin");

    // The menu is built but not popped up, so its actions can be triggered directly without a
    // blocking popup.
    QMenu* menu = view->menu(a);
    const auto actions = menu->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Hiện trong trình quản lý tệp"));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Chuyển vào Thùng rác…"));
    actions[0]->trigger();
    EXPECT_EQ(revealed, std::vector<std::filesystem::path>{a.url});

    // Asking: "Huỷ" is the default and changes nothing.
    actions[1]->trigger();
    Dialog* box = openDialog(view.get());
    ASSERT_TRUE(box);
    EXPECT_EQ(view->pending(), a);
    EXPECT_EQ(box->text(), QStringLiteral("Chuyển “a.bin” vào Thùng rác?"));
    EXPECT_EQ(box->informativeText(), byteSizeText(a.size) + QStringLiteral(". Bạn vẫn lấy lại được từ Thùng rác."));
    QAbstractButton* cancel = buttonOf(box, QStringLiteral("Huỷ"));
    ASSERT_TRUE(cancel);
    // The default button is the one Enter presses, so a hasty key press must not move the file.
    EXPECT_EQ(box->defaultButton(), cancel);
    EXPECT_EQ(box->confirmButton()->text(), QStringLiteral("Chuyển vào Thùng rác"));
    cancel->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(view->pending(), std::nullopt);
    EXPECT_TRUE(std::filesystem::exists(a.url));

    view->confirmTrash(a);
    ASSERT_TRUE(openDialog(view.get()));
    openDialog(view.get())->confirmButton()->click();
    // The question counts as answered with the click itself, not when the move ends.
    EXPECT_EQ(view->pending(), std::nullopt);
    // The file disappears before the new listing arrives, so all three conditions are needed: file
    // gone, nothing loading, and a list without a.bin.
    ASSERT_TRUE(waitUntil([&] { return !std::filesystem::exists(a.url) && !model->loading() &&
                                       names(model->nodes()) == std::vector<std::string>{"b.bin", "Deep"}; }));
    // Somewhere in the fake home's Trash, under whatever name the Trash gives it.
    std::filesystem::path trashed;
    for (const auto& e : std::filesystem::recursive_directory_iterator(*home / ".Trash"))
        if (e.path().filename().native().ends_with("a.bin"))
            trashed = e.path();
    ASSERT_FALSE(trashed.empty());
    // Every folder above it is lowered by what left.
    const auto bigAfter = *model->index()->size((*home / "Big").native());
    // The difference is compared with what allocated() reports for the moved file, not with the
    // 3'000'000 bytes written into it.
    EXPECT_EQ(bigAfter, bigBefore - allocated(trashed));
    crumbs().front()->click();
    ASSERT_TRUE(listed(home->root()));
    ASSERT_GE(rowOf("Big"), 0);
    // Rows and nodes share one order, so a row number also serves as an index into the model's
    // nodes.
    EXPECT_EQ(model->nodes()[size_t(rowOf("Big"))].size, bigAfter);
    EXPECT_EQ(openDialog(view.get()), nullptr);   // no alert
}

// What users run: measuring, then opening folders by row and by circle, animations on.
TEST_F(LensScreen, OpensFoldersWithAnimations)
{
    // Set before make(), so the view is built and shown with motion already on.
    Motion::setEnabled(true);
    make();
    measure();
    clickRow("Big");
    ASSERT_TRUE(listed(*home / "Big"));
    QTest::qWait(300);   // the chart's circles settle
    ASSERT_NO_FATAL_FAILURE(clickCircle("Deep"));
    ASSERT_TRUE(listed(*home / "Big/Deep"));
    QTest::qWait(300);
    crumbs().front()->click();
    ASSERT_TRUE(listed(home->root()));
    QTest::qWait(300);
    EXPECT_EQ(names(list()->rows()), names(model->nodes()));
}

// Names are shown as written in the question, never read as markup.
TEST_F(LensScreen, TrashQuestionShowsMarkupNamesAsWritten)
{
    // Written before the measuring, since the rows looked up below come from what was measured.
    home->file("<b>bold", 4'000);
    home->file("<img src=x.png>pic", 4'000);
    make();
    measure();
    for (const char* name : {"<b>bold", "<img src=x.png>pic"}) {
        SCOPED_TRACE(name);
        const int row = rowOf(name);
        ASSERT_GE(row, 0);
        view->confirmTrash(list()->rows()[std::size_t(row)]);
        Dialog* box = openDialog(view.get());
        ASSERT_TRUE(box);
        QCoreApplication::processEvents();
        QStringList shown;
        // Labels that are not plain text get a prefix. A question with the right wording but open
        // to markup then fails the comparison below, and the failure output shows why.
        for (QLabel* l : box->findChildren<QLabel*>())
            if (!l->text().isEmpty())
                shown << (l->textFormat() == Qt::PlainText ? l->text() : QStringLiteral("(markup) ") + l->text());
        EXPECT_TRUE(shown.contains(QStringLiteral("Chuyển “%1” vào Thùng rác?").arg(QString::fromUtf8(name))))
            << shown.join(u'|').toStdString();
        // Closes the question, so that the next name's lookup finds its own dialog and not this
        // one.
        buttonOf(box, QStringLiteral("Huỷ"))->click();
        QCoreApplication::processEvents();
    }
}

TEST_F(LensScreen, AFailedMoveShowsTheAlertAndListsAgain)
{
    // Captured by reference from this test's stack, so the cleaner's call has to end before the
    // test returns. Waiting for the alert, which needs its report, sees to that.
    std::atomic<int> cleans{0};
    LensModel::Services s;
    // Stands in for the real cleaner: it moves nothing and reports one failure under the item's
    // name. The alert joins the two as "note.txt: Không đủ quyền".
    s.cleaner = [&cleans](const std::vector<ScanItem>& items, ScanContext&, Cleaner::FinderFallback) {
        ++cleans;
        CleanReport r;
        r.failures.push_back({QUuid::createUuid(), items.front().name, QStringLiteral("Không đủ quyền")});
        return r;
    };
    make(std::move(s));
    measure();
    const LensNode note = model->nodes()[size_t(rowOf("note.txt"))];
    // Created after measuring, so the first listing is not counted and one signal already means
    // the folder was listed again.
    QSignalSpy listings(model.get(), &LensModel::nodesChanged);
    view->confirmTrash(note);
    ASSERT_TRUE(openDialog(view.get()));
    openDialog(view.get())->confirmButton()->click();
    // The confirmation closed with the click: a dialog open now is the alert.
    ASSERT_TRUE(waitUntil([&] { return openDialog(view.get()) != nullptr; }));
    Dialog* alert = openDialog(view.get());
    EXPECT_EQ(alert->text(), QStringLiteral("Chưa chuyển được"));
    EXPECT_EQ(alert->informativeText(), QStringLiteral("note.txt: Không đủ quyền"));
    ASSERT_TRUE(waitUntil([&] { return listings.count() >= 1 && !model->loading(); }));
    EXPECT_EQ(cleans, 1);
    EXPECT_TRUE(std::filesystem::exists(note.url));
    alert->accept();
    QCoreApplication::processEvents();
    // Accepting the alert also clears the message in the model, so the same failure is not left
    // there to be shown again.
    EXPECT_EQ(model->message(), std::nullopt);
}

TEST_F(LensScreen, EmptyZeroAndUnreadableFolders)
{
    // Added while the folder is readable, so it is measured with content and has a row to click
    // once access is gone.
    home->file("Locked/inside", 50'000);
    make();
    measure();

    clickRow("Empty");
    ASSERT_TRUE(listed(*home / "Empty"));
    EXPECT_TRUE(list()->rows().empty());
    EXPECT_EQ(chart()->emptyText(), QStringLiteral("Thư mục trống"));
    EXPECT_TRUE(showsTotal(0));

    crumbs().front()->click();
    ASSERT_TRUE(listed(home->root()));
    clickRow("Zeros");
    ASSERT_TRUE(listed(*home / "Zeros"));
    // The list keeps both files while the chart has no circle, so the chart's empty text does not
    // mean an empty list.
    EXPECT_EQ(list()->rows().size(), 2u);   // listed with 0 bytes
    EXPECT_TRUE(chart()->placed().empty());
    EXPECT_EQ(chart()->emptyText(), QStringLiteral("Thư mục trống"));

    // A folder that can no longer be read lists as empty (root reads everything: it goes).
    crumbs().front()->click();
    ASSERT_TRUE(listed(home->root()));
    ::chmod((*home / "Locked").c_str(), 0);
    if (::geteuid() == 0)
        std::filesystem::remove_all(*home / "Locked");
    // The row comes from the listing made before the folder changed, so it can still be clicked.
    clickRow("Locked");
    ASSERT_TRUE(listed(*home / "Locked"));
    EXPECT_TRUE(list()->rows().empty());
    EXPECT_EQ(chart()->emptyText(), QStringLiteral("Thư mục trống"));
    ::chmod((*home / "Locked").c_str(), 0755);
}

TEST_F(LensScreen, StoppingAndLeavingWhileMeasuring)
{
    make();
    scanButton()->click();
    ASSERT_TRUE(showsProgress());
    OrbButton* stop = shownButton<OrbButton>(view.get(), QStringLiteral("Dừng"));
    ASSERT_TRUE(stop);
    stop->click();
    EXPECT_EQ(model->phase(), Phase::idle);
    EXPECT_TRUE(scanButton());

    // The screen goes away mid-measure: the model finishes alone.
    scanButton()->click();
    // Destroys the view while the model is scanning. The rest of the scan must reach ready without
    // touching the destroyed view.
    view.reset();
    ASSERT_TRUE(waitUntil([&] { return model->phase() == Phase::ready; }));
    // And a screen built again shows where the model is.
    view = std::make_unique<LensView>(*model);
    view->show();
    // The phase changed before this view existed, so it has to read the model's state when built
    // and cannot rely on a change signal.
    EXPECT_TRUE(rescanButton());
    ASSERT_TRUE(list());
    EXPECT_EQ(names(list()->rows()), names(model->nodes()));
}
