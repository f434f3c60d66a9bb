#include "services/Bubbles.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kelvra;
using Bubbles::packBubbles;

TEST(Bubbles, StatedPlacements)
{
    EXPECT_TRUE(packBubbles({}).empty());
    EXPECT_EQ(packBubbles({0.7}), (std::vector<Bubble>{{0, 0, 0.7}}));
    EXPECT_EQ(packBubbles({1, 0.5}), (std::vector<Bubble>{{0, 0, 1}, {1.5, 0, 0.5}}));

    // The pair (first, second) and its mirror (second, first) cost the same: the first wins.
    const auto three = packBubbles({1, 1, 1});
    ASSERT_EQ(three.size(), 3u);
    EXPECT_DOUBLE_EQ(three[2].x, 1);
    EXPECT_DOUBLE_EQ(three[2].y, std::sqrt(3.0));
    EXPECT_EQ(three[2].r, 1);
}

TEST(Bubbles, LensSizedInputTouchesWithoutOverlapInInputOrder)
{
    // What the lens passes: sqrt of each size over the largest, at least 0.13.
    const double sizes[] = {900, 400, 400, 250, 120, 60, 30, 20, 9, 5, 3, 1, 1, 0.5};
    std::vector<double> radii;
    for (double s : sizes)
        radii.push_back(std::max(0.13, std::sqrt(s / 900)));
    const auto out = packBubbles(radii);
    ASSERT_EQ(out.size(), radii.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].r, radii[i]);
        int touching = 0;
        for (std::size_t j = 0; j < i; ++j) {
            const double d = std::hypot(out[i].x - out[j].x, out[i].y - out[j].y);
            EXPECT_GE(d, out[i].r + out[j].r - 1e-6) << i << " overlaps " << j;
            touching += std::abs(d - (out[i].r + out[j].r)) < 1e-9;
        }
        EXPECT_GE(touching, std::min<int>(int(i), 2)) << i;   // touches two placed ones
    }
    // Each later circle sits as near the origin as its touching positions allow: never
    // farther than the outer side of the first pair.
    EXPECT_LT(std::hypot(out[2].x, out[2].y), out[0].r + out[1].r + out[2].r);
}
