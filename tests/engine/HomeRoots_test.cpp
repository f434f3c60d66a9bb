#include "engine/HomeRoots.h"
#include "support/FakeHome.h"

#include <gtest/gtest.h>

using namespace kelvra;
using Platform::HomeStyle;
using kelvra::test::FakeHome;

TEST(HomeRoots, TestHomeIsBundleStyledUnlessForced)
{
    FakeHome h;
    EXPECT_EQ(HomeRoots::current().caches, h / "Library/Caches");
    HomeRoots::setStyleForTesting(HomeStyle::freedesktop);
    EXPECT_EQ(HomeRoots::current().caches, h / ".cache");
    HomeRoots::setStyleForTesting(std::nullopt);
    EXPECT_EQ(HomeRoots::current().style, HomeStyle::bundle);
}
