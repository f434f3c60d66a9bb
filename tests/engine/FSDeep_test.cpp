#include "engine/FS.h"
#include "support/FakeHome.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

using namespace kelvra;
using kelvra::test::allocatedTree;
using kelvra::test::FakeHome;

// A tree far deeper than the descriptors a process may hold is still walked whole.
TEST(Walk, DeepTreeWithFewDescriptors)
{
    FakeHome h;
    std::filesystem::path deep = "deep";
    for (int i = 0; i < 400; ++i)
        deep /= "d";
    h.file(deep / "bottom.bin", 5000);
    const std::int64_t expected = allocatedTree(h / "deep");

    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit low = old;
    low.rlim_cur = 200;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    ScanContext ctx;
    std::int64_t leaves = 0;
    const std::int64_t total = FS::walk(h / "deep", ctx, {}, [&](const auto&, std::int64_t) { ++leaves; });
    ::setrlimit(RLIMIT_NOFILE, &old);

    EXPECT_EQ(total, expected);
    EXPECT_EQ(leaves, 401);
}
