// The screens the modules share: intro, progress, done and the clean confirmation.
#include "engine/ScanContext.h"
#include "models/ByteSize.h"
#include "models/ModelTestSupport.h"
#include "models/ScanModel.h"
#include "ui/design/Buttons.h"
#include "ui/design/Logo.h"
#include "ui/design/ModuleLook.h"
#include "ui/design/DoneScreen.h"
#include "ui/design/IntroView.h"
#include "ui/design/ProgressScreen.h"
#include "ui/design/RowList.h"
#include "ui/design/ScanConfirmation.h"
#include "ui/design/Theme.h"

#include "ui/Shown.h"
#include "ui/UiTest.h"

#include <QAccessible>
#include <QCoroTask>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace kelvra;
using test::labelShowing;
using test::makeCategory;
using test::makeItem;
using test::shownButton;

namespace {

class SharedScreens : public test::UiTest {};

// Finds labels by object name whether or not they are visible, so it also works on a screen that
// was not shown.
QStringList texts(const QWidget& w, const QString& name)
{
    QStringList out;
    for (auto* l : w.findChildren<QLabel*>(name))
        out << l->text();
    return out;
}

// Every text the screen's labels show now, sorted.
QStringList shownTexts(QWidget* screen)
{
    // isVisible() is false until the screen itself is shown. Sorting makes the result independent
    // of the order of the child widgets, so an expected list has to be sorted as well.
    QStringList out;
    for (auto* l : screen->findChildren<QLabel*>())
        if (l->isVisible() && !l->text().isEmpty())
            out << l->text();
    out.sort();
    return out;
}

// The label showing a path, cut or not, that starts and ends as given.
QLabel* pathShown(QWidget* screen, const QString& start, const QString& end)
{
    return test::shownIn<QLabel>(screen, [&](QLabel* l) { return l->text().startsWith(start) && l->text().endsWith(end); });
}

} // namespace

TEST_F(SharedScreens, IntroShowsFeaturesPictureAndRunsItsAction)
{
    // The explanation is far wider than the column, so the checks below can tell wrapping from
    // cutting.
    int runs = 0;
    IntroView intro(ModuleID::junk, QStringLiteral("Quét"),
                    {{QStringLiteral("eye.fill"), QStringLiteral("Xem trước"),
                      QStringLiteral("Một dòng giải thích rất dài để xem nó có xuống dòng trong cột "
                                     "ba trăm tám mươi điểm hay không, thay vì bị cắt mất.")}},
                    [&] { ++runs; });
    intro.resize(1100, 760);
    intro.show();
    // The layout has to run before sizes and positions are read; until then the labels hold no
    // final geometry.
    QCoreApplication::processEvents();
    EXPECT_EQ(texts(intro, QStringLiteral("title")), QStringList{title(ModuleID::junk)});
    EXPECT_EQ(texts(intro, QStringLiteral("feature-title")), QStringList{QStringLiteral("Xem trước")});
    auto* detail = intro.findChild<QLabel*>(QStringLiteral("feature-detail"));
    ASSERT_TRUE(detail);
    EXPECT_TRUE(detail->wordWrap());
    // The text column is at most 380 wide. The height must then exceed one and a half lines: with
    // a line height of 16 the limit is 24, which one line misses and two lines, 32, pass.
    EXPECT_LE(detail->width(), 380);
    EXPECT_GT(detail->height(), detail->fontMetrics().height() * 3 / 2);   // wrapped, not cut
    // An ordinary module shows its emblem here; the smart one puts an assembling logo under the
    // same object name, as the next test checks.
    EXPECT_TRUE(qobject_cast<Emblem*>(intro.findChild<QWidget*>(QStringLiteral("picture"))));
    OrbButton* start = shownButton<OrbButton>(&intro, QStringLiteral("Quét"));
    ASSERT_TRUE(start);
    start->click();
    EXPECT_EQ(runs, 1);
    // The button sits at the bottom, below the text column.
    EXPECT_GT(start->y(), detail->mapTo(&intro, QPoint(0, detail->height())).y());
}

TEST_F(SharedScreens, IntroWithoutFeaturesAndTheSmartPicture)
{
    IntroView mail(ModuleID::mail, QStringLiteral("Quét"), {}, {});
    EXPECT_TRUE(mail.findChildren<QLabel*>(QStringLiteral("feature-title")).isEmpty());
    EXPECT_EQ(texts(mail, QStringLiteral("blurb")), QStringList{blurb(ModuleID::mail)});
    IntroView smart(ModuleID::smart, QStringLiteral("Quét"), {}, {});
    EXPECT_TRUE(qobject_cast<AssemblingLogo*>(smart.findChild<QWidget*>(QStringLiteral("picture"))));
}

TEST_F(SharedScreens, ProgressWritesTheHomeAsTildeOnlyAtAWholeLeadingComponent)
{
    struct Case { const char* path; const char* home; const char* shown; };
    // The home is replaced only where it ends at a component border: "/home/user2/x" begins with
    // the characters of "/home/u", but the next one is "s" and not a slash. Only the leading match
    // counts, a slash at the end of the home is ignored, and an empty home or "/" replaces
    // nothing. Text that is not a path passes through unchanged.
    const Case cases[] = {
        {"/home/u/Library/Caches", "/home/u", "~/Library/Caches"},
        {"/home/u", "/home/u", "~"},
        {"/home/user2/x", "/home/u", "/home/user2/x"},
        {"/home/u/a/home/u/b", "/home/u", "~/a/home/u/b"},
        {"/etc/hosts", "/home/u", "/etc/hosts"},
        {"/home/u/x", "", "/home/u/x"},
        {"/home/u/x", "/home/u/", "~/x"},
        {"/x", "/", "/x"},
        {"", "/home/u", ""},
        {"Tên một mục", "/home/u", "Tên một mục"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgressScreen::abbreviated(QString::fromUtf8(c.path), QString::fromUtf8(c.home)),
                  QString::fromUtf8(c.shown))
            << c.path << " with home " << c.home;
}

TEST_F(SharedScreens, ProgressReadsTheContextAndStopsThroughTheCaller)
{
    // The screen and the test share this context: the test writes progress into it as a scan
    // would, and the screen reads it.
    auto context = std::make_shared<ScanContext>();
    int stops = 0;
    ProgressScreen screen(ModuleID::large, QStringLiteral("Đang quét…"), context, true, [&] { ++stops; });
    screen.resize(1000, 700);
    screen.show();
    // The title and no bytes yet; no path.
    EXPECT_EQ(shownTexts(&screen), (QStringList{byteSizeText(0), QStringLiteral("Đang quét…")}));
    // Writing to the context does not need to reach the screen by itself; the call to refresh()
    // below makes it read the new values at once, without waiting for a timer.
    context->addBytes(5'000'000);
    context->setPath(QStringLiteral("/tmp/") + QString(300, QLatin1Char('a')) + QStringLiteral("/end"));
    screen.refresh();
    EXPECT_TRUE(labelShowing(&screen, byteSizeText(5'000'000)));
    // The path has 5 + 300 + 4 = 309 characters and is too wide to show whole. It is cut in the
    // middle, so the label can only be found by its two ends.
    QLabel* path = pathShown(&screen, QStringLiteral("/tmp/"), QStringLiteral("/end"));
    ASSERT_TRUE(path) << shownTexts(&screen).join(u'|').toStdString();
    const QString shown = path->text();
    // U+2026 is the ellipsis that stands for the part cut out.
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    // Measured with the label's own font, because the limit of 520 applies to the drawn width and
    // not to a number of characters.
    EXPECT_LE(path->fontMetrics().horizontalAdvance(shown), 520);
    LogoMark* logo = test::shownOf<LogoMark>(&screen);
    ASSERT_TRUE(logo);
    EXPECT_TRUE(logo->tidy());   // assembles as soon as it shows
    OrbButton* stop = shownButton<OrbButton>(&screen, QStringLiteral("Dừng"));
    ASSERT_TRUE(stop);
    // Busy only turns the arc; the button still takes clicks. Each of the two clicks below reaches
    // the caller, so a stop callback has to bear being called more than once.
    EXPECT_TRUE(stop->busy());
    stop->click();
    stop->click();
    EXPECT_EQ(stops, 2);   // stays pressable
}

TEST_F(SharedScreens, ProgressWithoutByteCountKeepsTitleAndButtonInPlace)
{
    // Both screens read the same context with no bytes in it, so the byte count flag is the only
    // difference between them.
    auto context = std::make_shared<ScanContext>();
    ProgressScreen with(ModuleID::junk, QStringLiteral("Đang quét…"), context, true, {});
    ProgressScreen without(ModuleID::junk, QStringLiteral("Đang quét…"), context, false, {});
    for (auto* s : {&with, &without}) {
        s->resize(1000, 700);
        s->show();
    }
    EXPECT_TRUE(labelShowing(&with, byteSizeText(0)));
    EXPECT_FALSE(labelShowing(&without, byteSizeText(0)));
    auto title = [](QWidget& s) { return labelShowing(&s, QStringLiteral("Đang quét…")); };
    auto stop = [](QWidget& s) { return shownButton<OrbButton>(&s, QStringLiteral("Dừng")); };
    // Stops the test before a null pointer is dereferenced in the comparisons below.
    ASSERT_TRUE(title(with) && title(without) && stop(with) && stop(without));
    // Equal positions mean that the line for the byte count keeps its space even when it is left
    // out, so the layout does not shift between modules.
    EXPECT_EQ(title(with)->y(), title(without)->y());
    EXPECT_EQ(stop(with)->geometry(), stop(without)->geometry());
}

TEST_F(SharedScreens, DoneHeadlineAndDetail)
{
    struct Case { std::int64_t freed, trashed; int removed; QString headline, detail; };
    // The headline takes the first that applies: bytes freed, bytes in the trash, number of items
    // removed, nothing done. What it leaves out goes to the detail line: with 7'000 freed and
    // 5'000'000 trashed the headline names the first and the detail the second. The count of items
    // is used only when nothing was trashed, and negative sizes count as zero.
    const Case cases[] = {
        {0, 0, 0, QStringLiteral("Chưa dọn được mục nào"), {}},
        {0, 5'000'000, 2, QStringLiteral("Đã chuyển ") + byteSizeText(5'000'000) + QStringLiteral(" vào Thùng rác"),
         QStringLiteral("Dung lượng sẽ trở lại sau khi bạn đổ Thùng rác.")},
        {7'000, 5'000'000, 2, QStringLiteral("Đã giải phóng ") + byteSizeText(7'000),
         QStringLiteral("Thêm ") + byteSizeText(5'000'000) + QStringLiteral(" đã vào Thùng rác.")},
        {7'000, 0, 0, QStringLiteral("Đã giải phóng ") + byteSizeText(7'000), {}},
        {7'000, 0, 4, QStringLiteral("Đã giải phóng ") + byteSizeText(7'000), QStringLiteral("4 mục đã được dọn.")},
        {0, 0, 3, QStringLiteral("Đã dọn xong"), QStringLiteral("3 mục đã được dọn.")},
        {-5, -1, 0, QStringLiteral("Chưa dọn được mục nào"), {}},
    };
    for (const auto& c : cases) {
        CleanReport r;
        r.freed = c.freed;
        r.trashed = c.trashed;
        // The ids only have to differ from each other, since the report is read for how many there
        // are.
        for (int i = 0; i < c.removed; ++i)
            r.removed.insert(QString::number(i));
        EXPECT_EQ(DoneScreen::headline(r), c.headline);
        EXPECT_EQ(DoneScreen::detail(r), c.detail);
        DoneScreen screen(ModuleID::junk, r, false, {}, {});
        screen.show();
        // The headline, the detail line only when there is one, no failure list, no review.
        QStringList said{c.headline};
        if (!c.detail.isEmpty())
            said << c.detail;
        // shownTexts sorts its result, so the expected texts need the same order.
        said.sort();
        // Compares all visible label texts at once, so an unexpected extra line fails as well as a
        // missing one.
        EXPECT_EQ(shownTexts(&screen), said);
        EXPECT_FALSE(test::shownOf<RowList>(&screen));
        EXPECT_FALSE(shownButton(&screen, QStringLiteral("Xem các mục còn lại")));
        EXPECT_TRUE(shownButton<OrbButton>(&screen, QStringLiteral("Xong")));
    }
}

TEST_F(SharedScreens, DoneListsFailuresInAScrollingPanelAndRunsItsActions)
{
    CleanReport r;
    // Repeating the text four times gives names of roughly 120 characters, too wide for the panel,
    // so each has to be shortened.
    for (int i = 0; i < 40; ++i)
        r.failures.push_back({QUuid::createUuid(), QStringLiteral("Mục %1 với một cái tên rất dài ").arg(i).repeated(4),
                              QStringLiteral("Không đủ quyền (hệ thống hoặc quản trị viên đang bảo vệ mục này)")});
    int reviews = 0, finishes = 0;
    // The flag offers the review button, which was absent in the test above where it is false.
    DoneScreen screen(ModuleID::duplicates, r, true, [&] { ++reviews; }, [&] { ++finishes; });
    screen.resize(1000, 760);
    screen.show();
    QCoreApplication::processEvents();
    auto* list = test::shownOf<RowList>(&screen);
    ASSERT_TRUE(list);
    // The panel keeps this size however many failures there are; 40 rows do not fit in 170, so it
    // has to scroll.
    EXPECT_EQ(list->height(), 170);
    EXPECT_EQ(list->width(), 460);
    // The list has no visible heading to lean on here, so its accessible name tells a reader how
    // many items it holds.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(list)->text(QAccessible::Name), QStringLiteral("40 mục chưa dọn được"));
    const QAbstractItemModel* rows = list->model();
    int reasons = 0;
    for (int i = 0; i < rows->rowCount(); ++i) {
        const QModelIndex row = rows->index(i, 0);
        // Adds 1 for each row whose reason equals that of the failure at the same index, so the
        // total of 40 also proves that the order was kept.
        reasons += row.data(DoneScreen::ReasonRole).toString() == r.failures[size_t(i)].reason;
        // ShownNameRole holds the name as drawn, already shortened, so it is the text to measure
        // against the panel's width.
        EXPECT_LE(QFontMetrics(Theme::font(13)).horizontalAdvance(row.data(DoneScreen::ShownNameRole).toString()), 460);
    }
    EXPECT_EQ(reasons, 40);
    // The list scrolls inside the panel to its last row.
    list->scrollToBottom();
    // A value above 0 means that the rows really are taller than the viewport. The next check
    // wants row 39, the last, to be inside it completely.
    EXPECT_GT(list->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(list->viewport()->rect().contains(list->rowRect(39)));
    QAbstractButton* review = shownButton(&screen, QStringLiteral("Xem các mục còn lại"));
    OrbButton* finish = shownButton<OrbButton>(&screen, QStringLiteral("Xong"));
    ASSERT_TRUE(review && finish);
    review->click();
    finish->click();
    EXPECT_EQ(reviews, 1);
    EXPECT_EQ(finishes, 1);
}

TEST_F(SharedScreens, DoneShowsANameWithLineBreaksOnItsOneLine)
{
    // File names may hold line breaks; a name line that showed them would run into the reason.
    CleanReport r;
    // Rows 2, 3 and 4 carry a line feed, a carriage return with line feed, and the Unicode line
    // separator. Rows 0, 1 and 5 have no break, and row 1 gives the normal height.
    for (const QString& name : {QStringLiteral("đầu"), QStringLiteral("một dòng"), QStringLiteral("hai\ndòng"),
                                QStringLiteral("cr\r\nlf"), QStringLiteral("tách") + QChar::LineSeparator + QStringLiteral("dòng"),
                                QStringLiteral("cuối")})
        r.failures.push_back({QUuid::createUuid(), name, QStringLiteral("Không đủ quyền")});
    DoneScreen screen(ModuleID::junk, r, false, {}, {});
    screen.resize(1000, 760);
    screen.show();
    QCoreApplication::processEvents();
    // Looked up by its accessible name, which also proves that the six failures were counted.
    RowList* list = test::shownNamed<RowList>(&screen, QStringLiteral("6 mục chưa dọn được"));
    ASSERT_TRUE(list);
    for (int i = 2; i < 5; ++i) {
        const QString shown = list->model()->index(i, 0).data(DoneScreen::ShownNameRole).toString();
        EXPECT_FALSE(shown.contains(u'\n') || shown.contains(u'\r') || shown.contains(QChar::LineSeparator)) << i;
        // A break that survived in the drawn text would need a second line, so the height must
        // match that of a row without one.
        EXPECT_EQ(list->rowRect(i).height(), list->rowRect(1).height()) << i;
    }
    // The whole name, breaks and all, is still what a screen reader reads.
    EXPECT_EQ(list->model()->index(2, 0).data(Qt::DisplayRole).toString(), QStringLiteral("hai\ndòng: Không đủ quyền"));
}

TEST_F(SharedScreens, ConfirmationTexts)
{
    auto items = [](int deleted, int trashed) {
        std::vector<ScanItem> out;
        for (int i = 0; i < deleted + trashed; ++i) {
            // Every item has the same size, so a total is the number of items times 1'000'000.
            ScanItem item = makeItem(QString::number(i), 1'000'000);
            // The first `deleted` items are removed for good and the rest go to the trash.
            item.mode = i < deleted ? RemovalMode::delete_ : RemovalMode::trash;
            out.push_back(item);
        }
        return out;
    };
    struct Case { int deleted, trashed; QString button, message; };
    // A single item that is deleted for good is enough for the button to say so. When both kinds
    // are present the message counts each of them: 2 and 3 here.
    const Case cases[] = {
        {0, 3, QStringLiteral("Chuyển vào Thùng rác"), QStringLiteral("Các mục này sẽ vào Thùng rác, bạn vẫn lấy lại được.")},
        {2, 0, QStringLiteral("Xoá vĩnh viễn"), QStringLiteral("Các mục này bị xoá thẳng và không lấy lại được.")},
        {2, 3, QStringLiteral("Xoá vĩnh viễn"),
         QStringLiteral("2 mục bị xoá thẳng và không lấy lại được. 3 mục sẽ vào Thùng rác.")},
    };
    for (const auto& c : cases) {
        const auto list = items(c.deleted, c.trashed);
        EXPECT_EQ(ScanConfirmation::confirmText(list), c.button);
        EXPECT_EQ(ScanConfirmation::message(list), c.message);
        // The title counts both kinds together: 2 deleted and 3 trashed give 5 items and 5'000'000
        // bytes.
        EXPECT_EQ(ScanConfirmation::titleText(list),
                  QStringLiteral("Dọn %1 mục, %2?").arg(list.size()).arg(byteSizeText(1'000'000 * std::int64_t(list.size()))));
    }
}

namespace {

// A model in results with two items selected and a cleaner that records what it was given.
struct ConfirmFixture {
    // One entry for each run of the cleaner, holding the names it was given, so an empty list
    // means that nothing was cleaned. It is declared before the model and therefore outlives it,
    // which matters because the cleaner below writes to it.
    std::vector<QStringList> cleaned;
    ScanModel model{ModuleID::junk,
                    [](ScanContext&) {
                        // The third argument of makeItem is the selection: "a" and "b" are
                        // selected, 10 + 20 = 30 bytes, and "c" is not.
                        return ScanOutcome{{makeCategory(QStringLiteral("c"),
                                                         {makeItem(QStringLiteral("a"), 10, true),
                                                          makeItem(QStringLiteral("b"), 20, true),
                                                          makeItem(QStringLiteral("c"), 30, false)})},
                                           false};
                    },
                    nullptr,
                    [this](const std::vector<ScanItem>& items, ScanContext&, Cleaner::FinderFallback) {
                        // Reached through the captured `this`, so a fixture must stay where it was
                        // built; a copied or moved one would leave the cleaner writing to the old
                        // object.
                        QStringList names;
                        for (const auto& i : items)
                            names << i.name;
                        cleaned.push_back(names);
                        CleanReport r;
                        // Reports every item it was given as removed, so the model sees a clean
                        // with no failures.
                        for (const auto& i : items)
                            r.removed.insert(i.id());
                        r.trashed = 1;
                        return r;
                    }};
    // Runs the scan to its end inside the constructor, so a test receives a model that is already
    // showing results.
    ConfirmFixture() { QCoro::waitFor(model.scan()); }
};

} // namespace

TEST_F(SharedScreens, ConfirmationCancelLeavesTheModelAndConfirmCleans)
{
    QWidget window;
    window.show();
    ConfirmFixture f;
    ASSERT_EQ(f.model.phase(), ScanModel::Phase::results);

    // The dialog goes away by itself after it closes and the test does not delete it. The QPointer
    // turns null at that moment, which is what the waits below look for.
    QPointer<ScanConfirmation> dialog = ScanConfirmation::ask(f.model, &window);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->text(), QStringLiteral("Dọn 2 mục, %1?").arg(byteSizeText(30)));
    QAbstractButton* cancel = test::buttonOf(dialog, QStringLiteral("Huỷ"));
    ASSERT_TRUE(cancel);
    // Cancel is both the default and the escape button, so neither Return nor Escape can start a
    // clean by habit.
    EXPECT_EQ(dialog->defaultButton(), cancel);
    EXPECT_EQ(dialog->escapeButton(), cancel);
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(test::waitUntil([&] { return dialog.isNull(); }));
    EXPECT_TRUE(f.cleaned.empty());
    // Cancelling leaves the results in place, so the same model can be asked about again below.
    EXPECT_EQ(f.model.phase(), ScanModel::Phase::results);

    dialog = ScanConfirmation::ask(f.model, &window);
    QTest::keyClick(dialog, Qt::Key_Return);   // Return presses the default: "Huỷ"
    EXPECT_TRUE(test::waitUntil([&] { return dialog.isNull(); }));
    EXPECT_TRUE(f.cleaned.empty());

    bool before = false;
    // The callback runs when the user confirms; the two cancelled dialogs above were opened
    // without one.
    dialog = ScanConfirmation::ask(f.model, &window, [&] { before = true; });
    dialog->confirmButton()->click();
    // Cleaning goes on after click() has returned, so the test waits for the phase before it looks
    // at what was cleaned.
    EXPECT_TRUE(test::waitUntil([&] { return f.model.phase() == ScanModel::Phase::done; }));
    EXPECT_TRUE(before);
    ASSERT_EQ(f.cleaned.size(), 1u);
    // Only the two selected items reach the cleaner; "c" was in the results but not selected.
    EXPECT_EQ(f.cleaned[0], (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(test::waitUntil([&] { return dialog.isNull(); }));
}

TEST_F(SharedScreens, ConfirmationCleansNothingWhenTheModelMovedOnMeanwhile)
{
    QWidget window;
    window.show();
    struct Change { const char* what; std::function<void(ScanModel&)> apply; };
    // Three ways for the dialog to go stale: item 2, "c", joins the selection, so the question no
    // longer matches; the results are dropped; or the model is destroyed. The last cannot be done
    // through a reference to the model, so its function is empty and the loop handles it.
    const Change changes[] = {
        {"selection changed", [](ScanModel& m) { m.toggle(m.categories()[0].items[2], m.categories()[0]); }},
        {"reset", [](ScanModel& m) { m.reset(); }},
        {"model gone", [](ScanModel&) {}},
    };
    for (const auto& change : changes) {
        // A new fixture for each case, on the heap so that one case can destroy it while its
        // dialog is still open.
        auto f = std::make_unique<ConfirmFixture>();
        QPointer<ScanConfirmation> dialog = ScanConfirmation::ask(f->model, &window);
        bool before = false;
        QObject::connect(dialog.data(), &ScanConfirmation::confirmed, [&] { before = true; });
        if (QLatin1String(change.what) == QLatin1String("model gone")) {
            // The dialog now outlives its model, and pressing the button must neither touch it nor
            // crash. The confirmed signal is still sent.
            auto* raw = f.release();
            delete raw;
            dialog->confirmButton()->click();
            EXPECT_TRUE(before);
            // The fixture is gone and `f` is null, so the checks below must be skipped.
            continue;
        }
        change.apply(f->model);
        // Taken after the change and before the click, because a reset changes the phase too; only
        // a change caused by the click should count.
        const auto phase = f->model.phase();
        dialog->confirmButton()->click();
        EXPECT_EQ(f->model.phase(), phase) << change.what;
        // The result is not checked: this only lets a scan that may be running finish. Together
        // with the event round below it gives a clean that started late the chance to show up
        // before the list is checked.
        test::waitUntil([&] { return f->model.phase() != ScanModel::Phase::scanning; });
        QCoreApplication::processEvents();
        EXPECT_TRUE(f->cleaned.empty()) << change.what;
    }
}
