// The lens chart's layout: which entries become circles, how big, where, and what each shows.
#include "ui/lens/BubbleChart.h"

#include "ui/UiTest.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace kelvra;

namespace {

// Checks how the lens chart turns entries into circles and how those circles answer the pointer.
// Most tests call the static layout and labelFor functions with plain numbers and need no widget.
// The entries come from nodesOf, which names them by their index under /d/e, so an entry can be
// recognised by its position in the size list. The last test shows a real chart, feeds it with
// setNodes and reads the outcome from placed() and its two signals.
std::vector<LensNode> nodesOf(const std::vector<std::int64_t>& sizes)
{
    std::vector<LensNode> out;
    for (std::size_t i = 0; i < sizes.size(); ++i)
        out.push_back({std::filesystem::path("/d/e") / std::to_string(i), sizes[i], i % 2 == 0});
    return out;
}

class Chart : public test::UiTest {};

} // namespace

TEST_F(Chart, KeptEntriesAndScale)
{
    struct Case {
        const char* what;
        std::vector<std::int64_t> sizes;
        std::size_t circles;
    };
    const std::vector<Case> cases{
        {"nothing", {}, 0},
        {"only empty entries", {0, 0, 0}, 0},
        {"empty entries are skipped", {500, 0, 200, 0, 100}, 3},
        {"twenty entries give fourteen", std::vector<std::int64_t>(20, 1000), 14},
    };
    for (const Case& c : cases) {
        const auto placed = BubbleChart::layout(nodesOf(c.sizes), QSizeF(600, 400));
        EXPECT_EQ(placed.size(), c.circles) << c.what;
        // Guards against the right number of circles being reached with an empty entry among them.
        for (const auto& p : placed)
            EXPECT_GT(p.node.size, 0) << c.what;
    }
    // The fourteen kept are the first fourteen non-empty ones, in order.
    std::vector<std::int64_t> sizes;
    // Sizes run from 2000 down to 100 in steps of 100, so the fourteenth is 2000 - 13 * 100 = 700.
    for (int i = 20; i > 0; --i)
        sizes.push_back(i * 100);
    const auto fourteen = BubbleChart::layout(nodesOf(sizes), QSizeF(600, 400));
    ASSERT_EQ(fourteen.size(), 14u);
    EXPECT_EQ(fourteen.front().node.size, 2000);
    EXPECT_EQ(fourteen.back().node.size, 700);
}

TEST_F(Chart, OneEntryFillsTheTighterSideCentred)
{
    // The leading zero entry is dropped, leaving one circle. Height is the tighter side of 600 by
    // 400, so the diameter is 0.97 * 400 = 388 and the centre is half of each side.
    const auto placed = BubbleChart::layout(nodesOf({0, 12345}), QSizeF(600, 400));
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_DOUBLE_EQ(placed[0].diameter, 0.97 * 400);
    EXPECT_DOUBLE_EQ(placed[0].centre.x(), 300);
    EXPECT_DOUBLE_EQ(placed[0].centre.y(), 200);
}

TEST_F(Chart, TinyEntriesGetTheSmallestWeight)
{
    // A ten-thousandth of the largest: square root 0.01, raised to 0.13.
    const auto placed = BubbleChart::layout(nodesOf({1'000'000, 100, 250'000}), QSizeF(800, 800));
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_NEAR(placed[1].diameter / placed[0].diameter, 0.13, 1e-9);
    // A quarter of the largest size has the square root 0.5. That is above the 0.13 floor, so it
    // is used as it is.
    EXPECT_NEAR(placed[2].diameter / placed[0].diameter, 0.5, 1e-9);
    // Circles touch but never overlap, and all lie inside the chart.
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const auto& a = placed[i];
        // The small slack absorbs floating point rounding for circles that reach the edge exactly.
        EXPECT_GE(a.centre.x() - a.diameter / 2, -1e-6);
        EXPECT_LE(a.centre.x() + a.diameter / 2, 800 + 1e-6);
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const auto& b = placed[j];
            const double dist = std::hypot(a.centre.x() - b.centre.x(), a.centre.y() - b.centre.y());
            // Two circles are apart when their centres are at least the sum of their radii away
            // from each other. Starting j at i + 1 compares each pair once.
            EXPECT_GE(dist + 1e-6, (a.diameter + b.diameter) / 2);
        }
    }
}

TEST_F(Chart, LabelThresholds)
{
    struct Case {
        double d;
        bool shown, icon;
        double name, size;
    };
    // The diameters sit in pairs on either side of a limit: a label needs more than 64, the icon
    // more than 110, and the larger text more than 130.
    for (const Case& c : std::vector<Case>{{64, false, false, 11, 10.5},
                                           {65, true, false, 11, 10.5},
                                           {110, true, false, 11, 10.5},
                                           {111, true, true, 11, 10.5},
                                           {130, true, true, 11, 10.5},
                                           {131, true, true, 14, 13}}) {
        const auto l = BubbleChart::labelFor(c.d);
        EXPECT_EQ(l.shown, c.shown) << c.d;
        EXPECT_EQ(l.icon, c.icon) << c.d;
        // A hidden label has no sizes worth checking, so the 11 and 10.5 given for diameter 64 are
        // not compared.
        if (l.shown) {
            EXPECT_EQ(l.nameSize, c.name) << c.d;
            EXPECT_EQ(l.sizeSize, c.size) << c.d;
        }
    }
}

TEST_F(Chart, PointerHoverClickAndHelp)
{
    BubbleChart chart(ModuleID::lens);
    chart.resize(600, 400);
    chart.show();
    chart.setNodes(nodesOf({4000, 1000}));
    ASSERT_EQ(chart.placed().size(), 2u);
    EXPECT_EQ(chart.emptyText(), QString());
    const auto first = chart.placed()[0];
    EXPECT_EQ(BubbleChart::helpText(first.node), QStringLiteral("0, 4 KB\n/d/e/0"));
    EXPECT_EQ(BubbleChart::accessibleText(first.node), QStringLiteral("0, 4 KB"));

    QSignalSpy hover(&chart, &BubbleChart::hoverChanged);
    QSignalSpy clicks(&chart, &BubbleChart::activated);
    QTest::mouseMove(&chart, first.centre.toPoint());
    ASSERT_GE(hover.count(), 1);
    // The signal carries the entry's id, or nullopt once the pointer has left the circles, as
    // checked further down.
    EXPECT_EQ(hover.last().first().value<std::optional<std::string>>(), first.node.id());
    QTest::mouseClick(&chart, Qt::LeftButton, {}, first.centre.toPoint());
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.first().first().value<LensNode>(), first.node);

    // Outside every circle: nothing under the pointer.
    EXPECT_EQ(chart.circleAt(QPointF(1, 1)), nullptr);
    QTest::mouseMove(&chart, QPoint(1, 1));
    EXPECT_EQ(hover.last().first().value<std::optional<std::string>>(), std::nullopt);

    // Entries exist but hold no bytes, so no circle is placed and the chart shows the text of an
    // empty folder.
    chart.setNodes(nodesOf({0, 0}));
    EXPECT_TRUE(chart.placed().empty());
    EXPECT_EQ(chart.emptyText(), QStringLiteral("Thư mục trống"));
}
