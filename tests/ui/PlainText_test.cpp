// Names that look like markup, hovered and shown where users meet them: the tooltip shows
// the name as written and loads nothing its tags point at.
#include "engine/CleanReport.h"
#include "models/ModelTestSupport.h"
#include "models/ScanModel.h"
#include "ui/design/RowList.h"
#include "ui/design/ToolTip.h"
#include "ui/lens/BubbleChart.h"
#include "ui/design/DoneScreen.h"
#include "ui/scan/ScanModuleView.h"
#include "ui/scan/ScanResultLists.h"

#include "Shown.h"
#include "UiTest.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>

#include <gtest/gtest.h>

#include <fstream>

using namespace kelvra;
namespace fs = std::filesystem;

namespace {

constexpr char kHostile[] = "<img src=file:%2Fdev%2Fzero>.bin";

struct PlainText : test::UiTest {
    void TearDown() override
    {
        QToolTip::hideText();
        UiTest::TearDown();
    }
};

// The tooltip on screen, if one shows.
QLabel* shownTip()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            return qobject_cast<QLabel*>(w);
    return nullptr;
}

// What the tooltip shows as text, and whether its document holds anything but text.
struct Rendered {
    QString text;
    bool onlyText = true;
};
Rendered render(const QLabel* tip)
{
    QTextDocument doc;
    if (tip->textFormat() == Qt::PlainText)
        doc.setPlainText(tip->text());
    else
        doc.setHtml(tip->text());
    Rendered r{doc.toPlainText()};
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            r.onlyText = r.onlyText && !it.fragment().charFormat().isImageFormat();
    return r;
}

void hover(QWidget* target, QPoint pos)
{
    QHelpEvent e(QEvent::ToolTip, pos, target->mapToGlobal(pos));
    QApplication::sendEvent(target, &e);
}

} // namespace

TEST_F(PlainText, HoveredRowsAndCirclesShowHostileNamesAsWritten)
{
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / kHostile;
    std::ofstream(file) << "x";
    ASSERT_TRUE(fs::exists(file));
    const QString shownPath = QString::fromStdString(file.string());

    // A scan result row with the file as its path.
    ScanItem item = test::makeItem(QString::fromUtf8(kHostile), 1);
    item.paths = {file};
    auto category = test::makeCategory(QStringLiteral("c"), {item});
    ScanModel model(ModuleID::junk, [=](ScanContext&) { return ScanOutcome{{category}, false}; });
    QCoro::waitFor(model.scan());
    QWidget window;
    window.resize(1100, 760);
    auto* view = new ScanModuleView(model, &window);
    view->resize(window.size());
    window.show();
    QCoreApplication::processEvents();
    RowList* rows = test::listOf<ScanItemListModel>(view);
    ASSERT_TRUE(rows);
    hover(rows->viewport(), rows->visualRect(rows->model()->index(0, 0)).center());
    QLabel* tip = shownTip();
    ASSERT_TRUE(tip);
    Rendered r = render(tip);
    EXPECT_EQ(r.text, shownPath);
    EXPECT_TRUE(r.onlyText);
    QToolTip::hideText();

    // The lens chart's circle for the same file.
    BubbleChart chart(ModuleID::lens);
    chart.resize(600, 400);
    chart.setNodes({{file, 1000, false}});
    chart.show();
    ASSERT_FALSE(chart.placed().empty());
    hover(&chart, chart.placed().front().centre.toPoint());
    tip = shownTip();
    ASSERT_TRUE(tip);
    r = render(tip);
    EXPECT_TRUE(r.text.contains(QString::fromUtf8(kHostile))) << r.text.toStdString();
    EXPECT_TRUE(r.onlyText);
}

TEST_F(PlainText, WidgetTooltipsKeepMarkupAsText)
{
    // The done screen's failure rows carry the item's name as their tooltip.
    CleanReport report;
    CleanReport::Failure failure;
    failure.name = QStringLiteral("<b>bold</b> ").repeated(30);
    failure.reason = QStringLiteral("lý do");
    report.failures.push_back(failure);
    DoneScreen done(ModuleID::junk, report, false, {}, {});
    done.resize(900, 700);
    done.show();
    QCoreApplication::processEvents();
    // Down the row from its top: the first line with a tip is the name's.
    RowList* list = test::shownNamed<RowList>(&done, QStringLiteral("1 mục chưa dọn được"));
    ASSERT_TRUE(list);
    const QRect row = list->rowRect(0);
    QLabel* tip = nullptr;
    for (int y = row.top(); y <= row.bottom() && !tip; y += 2) {
        hover(list->viewport(), QPoint(row.left() + 40, y));
        tip = shownTip();
    }
    ASSERT_TRUE(tip);
    EXPECT_EQ(render(tip).text, report.failures.front().name);

    // Line breaks of program output stay; empty stays "no tooltip".
    QTextDocument doc;
    doc.setHtml(ToolTip::plain(QStringLiteral("a <i>\nb & c")));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("a <i>\nb & c"));
    EXPECT_TRUE(ToolTip::plain(QString()).isEmpty());
}
