/*
 * Checks the small value types that a scan passes around: the identity of an item, the byte
 * counter and cancel flag of a context, and the defaults of a report. Each test builds its own
 * objects, so no state passes from one test to the next.
 */
#include "engine/CleanReport.h"
#include "engine/ScanContext.h"
#include "engine/FS.h"
#include "engine/ScanItem.h"

#include <gtest/gtest.h>

#include <thread>

using namespace kelvra;

TEST(ScanItem, IdIsFirstPathOrName)
{
    ScanItem a;
    a.name = "x";
    a.paths = {"/a/x", "/a/y"};
    EXPECT_EQ(a.id(), QString("/a/x"));

    ScanItem b;
    b.name = "Foo";
    EXPECT_EQ(b.id(), QString("Foo"));

    // The copy still has the paths of a, so a new name leaves its id alone.
    ScanItem c = a;
    c.name = "other";
    EXPECT_EQ(c.id(), a.id());
}

TEST(ScanItem, PathTextKeepsEveryByte)
{
    EXPECT_EQ(pathText("/home/Tệp.txt"), QString::fromUtf8("/home/Tệp.txt"));
    // Two names that differ only in an invalid byte stay distinct ids.
    const std::string bad1 = std::string("/h/a") + char(0xFF);
    const std::string bad2 = std::string("/h/a") + char(0xFE);
    EXPECT_NE(pathText(bad1), pathText(bad2));
    EXPECT_NE(pathText(bad1), pathText("/h/a"));
}

TEST(ScanContext, StartsEmptyAndCancelIsSticky)
{
    ScanContext c;
    EXPECT_EQ(c.currentPath(), QString());
    EXPECT_EQ(c.bytes(), 0);
    EXPECT_FALSE(c.isCancelled());
    c.cancel();
    c.cancel();
    EXPECT_TRUE(c.isCancelled());
}

TEST(ScanContext, ConcurrentAdditionsAreNeverLost)
{
    ScanContext c;
    c.addBytes(5);
    std::vector<std::jthread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i)
                c.addBytes(1000);
        });
    // Destroying a jthread joins it, so the counter is read only after all 8 × 1000 additions of
    // 1000 bytes, 8,000,000 in total.
    threads.clear();
    EXPECT_EQ(c.bytes(), 5 + 8'000'000);
}

TEST(CleanReport, EmptyReport)
{
    CleanReport r;
    EXPECT_EQ(r.freed, 0);
    EXPECT_EQ(r.trashed, 0);
    EXPECT_TRUE(r.removed.isEmpty());
    EXPECT_TRUE(r.failures.empty());
    CleanReport::Failure f1{.name = "a", .reason = "b"}, f2{.name = "a", .reason = "b"};
    // Failures with equal text still need distinct ids.
    EXPECT_NE(f1.id, f2.id);
}
