// The access banner, the size and date texts and the login item.
#include "platform/Desktop.h"
#include "ui/design/AccessBanner.h"
#include "ui/design/Buttons.h"
#include "models/ByteSize.h"
#include "ui/design/Formats.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include "ui/Shown.h"
#include "ui/UiTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>

using namespace kelvra;

namespace {
// Only the tests that build widgets use this fixture; the text and login item tests run as plain
// TESTs without fonts or motion settings.
class Banner : public kelvra::test::UiTest {};
} // namespace

TEST(Formats, SizesAreDecimalFileStyleInVietnamese)
{
    // The cases pin the rounding: whole KB (1500 gives 2), up to one decimal for MB and two for GB
    // and TB, with trailing zeros dropped. 999'999 would round to 1000 KB, so it moves up to 1 MB.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0 byte"},
        {999, "999 byte"},
        {1000, "1 KB"},
        {1500, "2 KB"},
        {999'999, "1 MB"},
        {3'400'000, "3,4 MB"},
        {12'000'000'000, "12 GB"},
        {1'250'000'000, "1,25 GB"},
        {1'234'567'890'123, "1,23 TB"},
        {-2'500'000, "-2,5 MB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(byteSizeText(bytes), QString::fromUtf8(text)) << bytes;
    // The smallest int64 has no positive counterpart, so it cannot simply be negated; only some
    // text is required here.
    EXPECT_FALSE(byteSizeText(std::numeric_limits<std::int64_t>::min()).isEmpty());
}

TEST(Formats, ShortDateIsVietnameseWhateverTheLocale)
{
    const QDateTime when(QDate(2024, 3, 5), QTime(12, 0), Qt::LocalTime);
    // The default locale is shared by the whole process, so it is kept here and put back before
    // the second date.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(shortDate(when), QStringLiteral("5 thg 3, 2024"));
    QLocale::setDefault(before);
    EXPECT_EQ(shortDate(QDateTime(QDate(1999, 12, 31), QTime(23, 0), Qt::LocalTime)),
              QStringLiteral("31 thg 12, 1999"));
}

TEST_F(Banner, AccessBannerWrapsInANarrowWidth)
{
    AccessBanner banner;
    EXPECT_FALSE(openFullDiskSettings());
    const int wide = banner.heightForWidth(900);
    const int narrow = banner.heightForWidth(320);
    EXPECT_GT(narrow, wide);
    // The banner gets exactly the height it asked for at 320, so the last check shows whether that
    // height really fits the wrapped text.
    banner.resize(320, narrow);
    // The lookups below skip widgets that are not visible, so the banner must be shown first.
    banner.show();
    QAbstractButton* open = test::shownButton(&banner, QStringLiteral("Mở Cài đặt"));
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->isEnabled());   // no settings page on this platform
    QLabel* text = test::labelShowing(
        &banner, QStringLiteral("Một số khu vực cần quyền Truy cập toàn bộ ổ đĩa. Bật cho Kelvra rồi mở lại ứng dụng."));
    ASSERT_TRUE(text);
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));
}

TEST(Desktop, LoginItemIsAnXdgAutostartEntry)
{
    QTemporaryDir config;
    // A null value means the variable was unset, which differs from set but empty; the end of the
    // test restores either case.
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const std::filesystem::path entry = Platform::loginItemPath();
    EXPECT_EQ(entry, std::filesystem::path(config.path().toStdString()) / "autostart" / "kelvra.desktop");
    EXPECT_FALSE(Platform::loginItemEnabled());
    ASSERT_TRUE(Platform::setLoginItemEnabled(true));
    EXPECT_TRUE(Platform::loginItemEnabled());
    {
        // Appending keeps the entry just written, and the inner block closes the stream so the
        // line is on disk before the next check. In an autostart entry, Hidden=true counts as
        // removed.
        std::ofstream off(entry, std::ios::app);
        off << "Hidden=true\n";
    }
    EXPECT_FALSE(Platform::loginItemEnabled());
    ASSERT_TRUE(Platform::setLoginItemEnabled(false));
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_TRUE(Platform::setLoginItemEnabled(false));   // removing twice is fine
    if (before.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", before);
}

TEST_F(Banner, FileIconDrawsTheDesktopsIconAtEachSize)
{
    QTemporaryDir dir;
    const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "ghi chú.txt";
    std::ofstream(file) << "x";
    for (int side : {16, 32}) {
        FileIcon icon(file, side);
        EXPECT_EQ(icon.size(), QSize(side, side));
        // grab() paints the widget into a pixmap without showing it.
        EXPECT_FALSE(icon.grab().isNull());
    }
    FileIcon missing(std::filesystem::path(dir.path().toStdString()) / "không có", 16);
    EXPECT_FALSE(missing.grab().isNull());   // whatever the desktop gives for it, no failure
}
