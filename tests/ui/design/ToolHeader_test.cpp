// The tool screens' common head.
#include "platform/Wording.h"
#include "ui/design/Buttons.h"
#include "ui/design/ToolHeader.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/UiTest.h"

#include <gtest/gtest.h>

using namespace kelvra;

namespace {
class ToolHeaderTest : public kelvra::test::UiTest {};

// A header in a column of the given width, laid out.
struct Hosted {
    QWidget host;
    ToolHeader* header;
    Hosted(ModuleID module, QWidget* trailing, int width)
    {
        auto* column = new QVBoxLayout(&host);
        column->setContentsMargins(0, 0, 0, 0);
        header = new ToolHeader(module, trailing, &host);
        column->addWidget(header);
        column->addStretch(1);
        host.resize(width, 400);
        host.show();
        column->activate();
    }
};
} // namespace

TEST_F(ToolHeaderTest, ShowsTheModulesTextsAndSpansTheRowWithoutTrailing)
{
    Hosted h(ModuleID::maintenance, nullptr, 700);
    EXPECT_EQ(h.header->titleLabel()->text(), title(ModuleID::maintenance));
    // The description names this system, not the one the catalogue was written for.
    EXPECT_EQ(h.header->blurbLabel()->text(), Platform::platformWording(blurb(ModuleID::maintenance)));
    EXPECT_FALSE(h.header->blurbLabel()->text().contains(QStringLiteral("macOS")));
    EXPECT_EQ(h.header->trailing(), nullptr);
    EXPECT_EQ(h.header->width(), 700);
    EXPECT_EQ(h.header->symbolBox()->x(), 0);
    EXPECT_EQ(h.header->titleLabel()->x(), ToolHeader::kSymbolBox + 14);
    EXPECT_EQ(h.header->titleLabel()->textFormat(), Qt::PlainText);
}

TEST_F(ToolHeaderTest, TitlesStartAtOneXForEveryModuleAndTrailingSitsAtTheRightEdge)
{
    for (ModuleID m : {ModuleID::shredder, ModuleID::updater, ModuleID::maintenance, ModuleID::optimization,
                       ModuleID::uninstaller}) {
        Hosted h(m, new PillButton(QStringLiteral("Làm mới")), 800);
        EXPECT_EQ(h.header->symbolBox()->width(), ToolHeader::kSymbolBox) << toString(m).toStdString();
        EXPECT_EQ(h.header->titleLabel()->x(), ToolHeader::kSymbolBox + 14) << toString(m).toStdString();
        QWidget* t = h.header->trailing();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->parentWidget(), h.header);
        EXPECT_EQ(t->geometry().right(), h.header->width() - 1);
        EXPECT_EQ(t->size(), t->sizeHint());
    }
}

TEST_F(ToolHeaderTest, ALongDescriptionWrapsAndIsNotCut)
{
    Hosted h(ModuleID::uninstaller, new PillButton(QStringLiteral("Kiểm tra lại")), 320);
    QLabel* blurb = h.header->blurbLabel();
    const int oneLine = blurb->fontMetrics().height();
    EXPECT_GT(blurb->height(), oneLine);
    EXPECT_GE(blurb->height(), blurb->heightForWidth(blurb->width()));
    EXPECT_LE(blurb->geometry().right(), h.header->trailing()->x());
}
