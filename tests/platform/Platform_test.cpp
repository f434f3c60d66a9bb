#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace kelvra;

// Asked from many threads at once, every answer is the same whole path (a shared libc
// buffer would be a data race, which the thread sanitizer build reports).
TEST(Platform, UserHomeFromManyThreadsAtOnce)
{
    const std::filesystem::path expected = Platform::userHome();
    ASSERT_FALSE(expected.empty());
    std::vector<int> wrong(8, 0);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < 500; ++i)
                    wrong[std::size_t(t)] += Platform::userHome() != expected;
            });
    }
    EXPECT_EQ(wrong, std::vector<int>(8, 0));
}
