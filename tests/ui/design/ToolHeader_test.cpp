// The tool screens' common head.
#include "platform/Wording.h"
#include "ui/design/Buttons.h"
#include "ui/design/ToolHeader.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/Shown.h"
#include "ui/UiTest.h"

#include <gtest/gtest.h>

using namespace kelvra;

namespace {
// Checks the texts and geometry of a header that joins a module's symbol, title and description
// with an optional trailing control. The tests build a Hosted, which shows the header at a chosen
// width and finishes its layout before returning, so positions can be read at once. Labels are
// looked up by the wording on screen, while the symbol is found by ruling out the header's other
// direct children.
class ToolHeaderTest : public kelvra::test::UiTest {};

// A header in a column of the given width, laid out.
struct Hosted {
    // Held by value, and parent of the header and the layout, so the raw header pointer is good
    // only while this struct lives.
    QWidget host;
    ToolHeader* header;
    Hosted(ModuleID module, QWidget* trailing, int width)
    {
        auto* column = new QVBoxLayout(&host);
        column->setContentsMargins(0, 0, 0, 0);
        header = new ToolHeader(module, trailing, &host);
        column->addWidget(header);
        // Takes up the spare height, so the header is not stretched to fill the 400 pixels.
        column->addStretch(1);
        host.resize(width, 400);
        host.show();
        // Runs the layout now instead of on a later turn of the event loop; positions read
        // straight after construction depend on it.
        column->activate();
    }
    // The module's title and description as shown.
    QLabel* title(ModuleID module) const { return test::labelShowing(header, Platform::platformWording(kelvra::title(module))); }
    QLabel* blurb(ModuleID module) const { return test::labelShowing(header, Platform::platformWording(kelvra::blurb(module))); }
    // The module's symbol: the one part of the header besides its texts and trailing control.
    QWidget* symbol(const QWidget* trailing = nullptr) const
    {
        // With a trailing control in the header, pass it in: it is no label either and could be
        // returned as the symbol.
        for (QWidget* w : header->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!qobject_cast<QLabel*>(w) && w != trailing)
                return w;
        return nullptr;
    }
};
} // namespace

TEST_F(ToolHeaderTest, ShowsTheModulesTextsAndSpansTheRowWithoutTrailing)
{
    Hosted h(ModuleID::maintenance, nullptr, 700);
    QLabel* title = h.title(ModuleID::maintenance);
    ASSERT_TRUE(title);
    // The label was found by its platform wording, so this also requires that wording to leave the
    // title unchanged.
    EXPECT_EQ(title->text(), kelvra::title(ModuleID::maintenance));
    // The description names this system, not the one the catalogue was written for.
    QLabel* blurb = h.blurb(ModuleID::maintenance);
    ASSERT_TRUE(blurb);
    EXPECT_FALSE(blurb->text().contains(QStringLiteral("macOS")));
    // Symbol, title and description only: no trailing controls.
    EXPECT_EQ(h.header->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 3);
    EXPECT_EQ(h.header->width(), 700);
    ASSERT_TRUE(h.symbol());
    EXPECT_EQ(h.symbol()->x(), 0);
    EXPECT_EQ(title->x(), ToolHeader::kSymbolBox + 14);
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
}

TEST_F(ToolHeaderTest, TitlesStartAtOneXForEveryModuleAndTrailingSitsAtTheRightEdge)
{
    for (ModuleID m : {ModuleID::shredder, ModuleID::updater, ModuleID::maintenance, ModuleID::optimization,
                       ModuleID::uninstaller}) {
        QWidget* t = new PillButton(QStringLiteral("Làm mới"));
        Hosted h(m, t, 800);
        ASSERT_TRUE(h.symbol(t) && h.title(m)) << toString(m).toStdString();
        EXPECT_EQ(h.symbol(t)->width(), ToolHeader::kSymbolBox) << toString(m).toStdString();
        EXPECT_EQ(h.title(m)->x(), ToolHeader::kSymbolBox + 14) << toString(m).toStdString();
        EXPECT_EQ(t->parentWidget(), h.header);
        // QRect::right() is the last pixel inside, so in an 800 wide header a flush control ends
        // at 799.
        EXPECT_EQ(t->geometry().right(), h.header->width() - 1);
        EXPECT_EQ(t->size(), t->sizeHint());
    }
}

TEST_F(ToolHeaderTest, ALongDescriptionWrapsAndIsNotCut)
{
    QWidget* trailing = new PillButton(QStringLiteral("Kiểm tra lại"));
    Hosted h(ModuleID::uninstaller, trailing, 320);
    QLabel* blurb = h.blurb(ModuleID::uninstaller);
    ASSERT_TRUE(blurb);
    const int oneLine = blurb->fontMetrics().height();
    EXPECT_GT(blurb->height(), oneLine);
    // Being taller than one line shows the wrap; this shows that the lines it needs at its actual
    // width all fit.
    EXPECT_GE(blurb->height(), blurb->heightForWidth(blurb->width()));
    EXPECT_LE(blurb->geometry().right(), trailing->x());
}
