// The About window: its texts, version line and fixed size.
#include "platform/Desktop.h"
#include "ui/shell/AboutWindow.h"

#include "ui/Shown.h"
#include "ui/UiTest.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace kelvra;

namespace {
class About : public kelvra::test::UiTest {};
} // namespace

TEST_F(About, VersionTextFallsBackToQuestionMarks)
{
    // An absent key shows as "?", and so does a present one of the wrong type: the number 12 in
    // the last row is not turned into "12". Each half falls back on its own, so that row still
    // keeps its (7).
    const struct { QVariantMap info; const char* text; } cases[] = {
        {{{"CFBundleShortVersionString", "1.2"}, {"CFBundleVersion", "34"}}, "Phiên bản 1.2 (34)"},
        {{{"CFBundleShortVersionString", "1.0"}}, "Phiên bản 1.0 (?)"},
        {{}, "Phiên bản ? (?)"},
        {{{"CFBundleShortVersionString", 12}, {"CFBundleVersion", "7"}}, "Phiên bản ? (7)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AboutWindow::versionText(c.info), QString::fromUtf8(c.text));
}

TEST_F(About, WindowShowsNameMakerLinkAndVersionAtAFixedWidth)
{
    AboutWindow about;
    // Shown before measuring, since a layout settles the label widths checked below only once the
    // window is shown.
    about.show();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Giới thiệu Kelvra"));
    EXPECT_EQ(about.width(), 360);
    EXPECT_EQ(about.minimumSize(), about.maximumSize());   // not resizable
    QLabel* name = test::labelShowing(&about, QStringLiteral("Kelvra"));
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->font().bold());
    // The prefix ends at the bracket, so the lookup pins the version but accepts any build number;
    // the full text is compared below.
    QLabel* version = test::shownIn<QLabel>(
        &about, [](QLabel* l) { return l->text().startsWith(QStringLiteral("Phiên bản " KELVRA_VERSION " (")); });
    ASSERT_TRUE(version);
    EXPECT_EQ(version->text(), AboutWindow::versionText(Platform::applicationInfo()));
    QLabel* link = test::shownIn<QLabel>(&about, [](QLabel* l) { return l->text().contains(AboutWindow::kSite); });
    ASSERT_TRUE(link);
    // Without this flag QLabel only emits linkActivated on a click and opens no browser.
    EXPECT_TRUE(link->openExternalLinks());
    // Every text fits the window's content width.
    for (QLabel* label : about.findChildren<QLabel*>()) {
        // 360 - 64 leaves 296 pixels for the widest label.
        EXPECT_LE(label->sizeHint().width(), 360 - 64) << label->text().toStdString();
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    }
}
