// The sidebar's sections, rows and disk block, and the meter.
#include "services/StatsMonitor.h"
#include "models/ByteSize.h"
#include "ui/design/Meter.h"
#include "ui/shell/Sidebar.h"

#include "ui/Shown.h"
#include "ui/UiTest.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace kelvra;
using namespace kelvra::test;

namespace {
class SidebarView : public kelvra::test::UiTest {};

// A monitor whose disk reads whatever the test puts in `disk`.
struct FakeMachine {
    Platform::DiskCapacity disk{500'000'000'000, 12'000'000'000};
    StatsMonitor monitor{StatsMonitor::Sources{
        [] { return std::int64_t(8'000'000'000); },
        [] { return std::optional<Platform::CpuTicks>(); },
        [] { return std::optional<std::int64_t>(4'000'000'000); },
        [this] { return disk; },
        [] { return Platform::BatteryState{}; },
    }};
};

SidebarRow* rowOf(Sidebar& sidebar, ModuleID module) { return shownButton<SidebarRow>(&sidebar, title(module)); }
Meter* diskMeter(Sidebar& sidebar) { return shownNamed<Meter>(&sidebar, QStringLiteral("Dung lượng ổ đĩa đã dùng")); }

// The texts of the labels shown, top to bottom.
QStringList labelTexts(Sidebar& sidebar)
{
    QList<QLabel*> shown;
    for (QLabel* l : sidebar.findChildren<QLabel*>())
        if (l->isVisible())
            shown << l;
    std::ranges::sort(shown, {}, [&](QLabel* l) { return l->mapTo(&sidebar, QPoint(0, 0)).y(); });
    QStringList out;
    for (QLabel* l : shown)
        out << l->text();
    return out;
}
} // namespace

TEST_F(SidebarView, SectionsAndRowsInCatalogueOrder)
{
    FakeMachine machine;
    Sidebar sidebar(ModuleID::smart, machine.monitor);
    EXPECT_EQ(sidebar.width(), 218);
    sidebar.resize(218, 900);
    sidebar.show();
    // The section titles, then the disk line below the rows.
    EXPECT_EQ(labelTexts(sidebar),
              (QStringList{"Dọn dẹp", "Bảo vệ", "Tốc độ", "Ứng dụng", "Tệp", "Còn trống 12 GB"}));
    // Rows lie top to bottom in catalogue order, each with its module's title.
    int lastY = -1;
    for (ModuleID m : allModules()) {
        SidebarRow* row = rowOf(sidebar, m);   // found by its title
        ASSERT_TRUE(row) << toString(m).toStdString();
        const int y = row->mapTo(&sidebar, QPoint(0, 0)).y();
        EXPECT_GT(y, lastY) << toString(m).toStdString();
        lastY = y;
        EXPECT_EQ(row->selected(), m == ModuleID::smart);
        // Titles are not cut: the row is wide enough for the semibold title.
        const QFontMetrics fm(Theme::font(13, QFont::DemiBold));
        EXPECT_LE(fm.horizontalAdvance(title(m)), row->width() - 50) << toString(m).toStdString();
    }
}

TEST_F(SidebarView, ClickingAnotherRowAsksForItClickingTheSelectedOneDoesNothing)
{
    FakeMachine machine;
    Sidebar sidebar(ModuleID::smart, machine.monitor);
    sidebar.resize(218, 900);
    sidebar.show();
    QSignalSpy chosen(&sidebar, &Sidebar::moduleChosen);
    QTest::mouseClick(rowOf(sidebar, ModuleID::smart), Qt::LeftButton);
    EXPECT_EQ(chosen.count(), 0);
    // The empty right part of a row takes the click as well.
    SidebarRow* lens = rowOf(sidebar, ModuleID::lens);
    QTest::mouseClick(lens, Qt::LeftButton, {}, QPoint(lens->width() - 4, lens->height() / 2));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.first().first().value<ModuleID>(), ModuleID::lens);
    // The sidebar follows the state, not the click.
    EXPECT_TRUE(rowOf(sidebar, ModuleID::smart)->selected());
    sidebar.setSelection(ModuleID::lens);
    EXPECT_TRUE(lens->selected());
    EXPECT_FALSE(rowOf(sidebar, ModuleID::smart)->selected());
}

TEST_F(SidebarView, DiskBlockFollowsEveryRefresh)
{
    FakeMachine machine;
    Sidebar sidebar(ModuleID::smart, machine.monitor);
    sidebar.show();
    EXPECT_TRUE(labelShowing(&sidebar, QStringLiteral("Còn trống 12 GB")));
    Meter* meter = diskMeter(sidebar);
    ASSERT_TRUE(meter);
    EXPECT_NEAR(meter->value(), 0.976, 1e-9);
    EXPECT_EQ(meter->accessibleDescription(), QStringLiteral("97%"));
    EXPECT_EQ(meter->fillColor(), Theme::hex("#FFB27A"));
    // An unreadable volume: zero free of a one-byte total, a full bar.
    machine.disk = {1, 0};
    machine.monitor.refresh();
    EXPECT_TRUE(labelShowing(&sidebar, QStringLiteral("Còn trống 0 byte")));
    EXPECT_FALSE(labelShowing(&sidebar, QStringLiteral("Còn trống 12 GB")));
    EXPECT_EQ(meter->value(), 1.0);
    // A total of 0 never divides by zero.
    SystemStats zero;
    zero.diskTotal = 0;
    zero.diskFree = 0;
    EXPECT_EQ(Sidebar::diskFraction(zero), 0.0);
}

TEST_F(SidebarView, MeterFillWarnsAboveNinetyPercentAndNeverVanishes)
{
    Meter meter(0.91, true);
    EXPECT_EQ(meter.fillColor(), Theme::hex("#FFB27A"));
    meter.setValue(0.9);
    EXPECT_EQ(meter.fillColor(), QColor(Qt::white));
    meter.setValue(0.95);
    meter.setWarns(false);
    EXPECT_EQ(meter.fillColor(), QColor(Qt::white));
    meter.setValue(0);
    EXPECT_EQ(meter.fillWidth(200), 4.0);
    meter.setValue(0.5);
    EXPECT_EQ(meter.fillWidth(200), 100.0);
    meter.setValue(1.3);
    EXPECT_EQ(meter.fillWidth(200), 200.0);
    meter.setValue(0.976);
    EXPECT_EQ(meter.accessibleDescription(), QStringLiteral("97%"));
    EXPECT_EQ(meter.height(), 5);
}

TEST_F(SidebarView, AllRowsShowWithoutScrollingInTheSmallestWindow)
{
    // The window's content is never lower than 660: every row and the disk block must be
    // fully visible there, since the list shows no scroll bar to hint at more.
    FakeMachine machine;
    Sidebar sidebar(ModuleID::smart, machine.monitor);
    sidebar.resize(Sidebar::kWidth, 660);
    sidebar.show();
    QLabel* disk = labelShowing(&sidebar, QStringLiteral("Còn trống 12 GB"));
    ASSERT_TRUE(disk);
    const int diskTop = disk->mapTo(&sidebar, QPoint(0, 0)).y();
    for (ModuleID m : allModules()) {
        SidebarRow* row = rowOf(sidebar, m);
        ASSERT_TRUE(row) << toString(m).toStdString();
        const QRect r(row->mapTo(&sidebar, QPoint(0, 0)), row->size());
        EXPECT_GE(r.top(), 0) << toString(m).toStdString();
        EXPECT_LE(r.top() + r.height(), diskTop - 18) << toString(m).toStdString();
    }
    Meter* bar = diskMeter(sidebar);
    ASSERT_TRUE(bar);
    const QRect meter(bar->mapTo(&sidebar, QPoint(0, 0)), bar->size());
    EXPECT_LE(meter.top() + meter.height() + 18, sidebar.height());
}
