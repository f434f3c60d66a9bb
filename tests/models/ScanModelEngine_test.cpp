// The scan model over the real junk scanner and cleaner, on a fake home.
#include "models/ScanModel.h"

#include "support/FakeHome.h"

#include <QCoroTask>

#include <gtest/gtest.h>

using namespace kelvra;

TEST(ScanModelEngine, JunkFromScanToReport)
{
    test::FakeHome home;
    const auto cache = home.file("Library/Caches/com.example.editor/blob.bin", 400'000);
    home.file("Library/Caches/com.example.viewer/tiny.bin", 10);

    ScanModel m(ModuleID::junk, &Scanners::junk);
    QCoro::waitFor(m.scan());
    ASSERT_EQ(m.phase(), ScanModel::Phase::results);
    ASSERT_FALSE(m.allItems().empty());
    // Copied before cleaning, because the selection is empty afterwards and the report is compared
    // with this count.
    const auto chosen = m.selectedItems();
    ASSERT_FALSE(chosen.empty());
    bool listed = false;
    // Items hold folders here, not single files, so the search is for the parent of blob.bin.
    for (const auto& i : m.allItems())
        for (const auto& p : i.paths)
            listed = listed || p == cache.parent_path();
    EXPECT_TRUE(listed);
    // A lower bound, as the total covers all items and the viewer's cache may add to it.
    EXPECT_GE(m.totalSize(), test::allocated(cache));

    QCoro::waitFor(m.clean());
    EXPECT_EQ(m.phase(), ScanModel::Phase::done);
    EXPECT_TRUE(m.report().failures.empty());
    EXPECT_EQ(m.report().removed.size(), qsizetype(chosen.size()));
    // Space may be counted as freed or as trashed, so only the sum is checked.
    EXPECT_GE(m.report().freed + m.report().trashed, test::allocated(cache));
    EXPECT_FALSE(std::filesystem::exists(cache));
    EXPECT_TRUE(m.selected().isEmpty());
    EXPECT_GE(m.context()->bytes(), test::allocated(cache));
}
