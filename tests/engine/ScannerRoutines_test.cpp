/*
 * Exercises the helpers that scanners share: turning paths into sized items, ordering items,
 * listing running applications and finding a name for a bundle identifier. Files are real ones in
 * a FakeHome, measured by their allocation. The running application source and the bundle lookup
 * outlive a single test, so the tests that touch them reset them before they end.
 */
#include "engine/BundleLookup.h"
#include "engine/scanners/ScannerRoutines.h"
#include "platform/RunningApplications.h"
#include "support/FakeHome.h"

#include <gtest/gtest.h>

using namespace kelvra;
using kelvra::test::allocatedTree;
using kelvra::test::FakeHome;

namespace {
ScanItem makeItem(const std::filesystem::path& p, std::int64_t size)
{
    ScanItem i;
    i.name = QString::fromStdString(p.filename().native());
    i.paths = {p};
    i.size = size;
    return i;
}
} // namespace

TEST(Sized, MinimumIsInclusiveAndBytesCountItemsOnly)
{
    FakeHome h;
    const auto a = h.file("a", 8192);
    const auto b = h.file("b", 20000);
    // The limit is measured rather than written as 8192, because allocation depends on the file
    // system. This puts a exactly on the minimum, where it must still be accepted.
    const std::int64_t min = allocatedTree(a);
    ScanContext ctx;
    auto items = Scanners::sized({a, b, h / "missing"}, ctx, min, makeItem);
    ASSERT_EQ(items.size(), 2u);
    // The larger b comes first although a was passed first, and the missing path yields no item.
    EXPECT_EQ(items[0].paths[0], b);
    EXPECT_EQ(ctx.bytes(), items[0].size + items[1].size);

    ScanContext ctx2;
    items = Scanners::sized({a}, ctx2, min + 1, makeItem);
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(ctx2.bytes(), 0);

    ScanContext cancelled;
    cancelled.cancel();
    EXPECT_TRUE(Scanners::sized({a, b}, cancelled, 0, makeItem).empty());
    EXPECT_TRUE(Scanners::sized({}, ctx2, 0, makeItem).empty());
}

TEST(ItemOrder, StableLargestFirst)
{
    std::vector<ScanItem> items;
    for (auto [name, size] : std::vector<std::pair<const char*, int>>{{"a", 5}, {"b", 9}, {"c", 5}, {"d", 12}}) {
        ScanItem i;
        i.name = name;
        i.size = size;
        items.push_back(i);
    }
    Scanners::sortItems(items);
    QStringList names;
    for (auto& i : items) names << i.name;
    // a and c both have size 5 and keep the order in which they were added.
    EXPECT_EQ(names, (QStringList{"d", "b", "a", "c"}));
}

TEST(Running, IdsAreLowerCasedAndMissingOnesSkipped)
{
    Platform::setRunningApplicationsSourceForTesting([] {
        Platform::RunningApplication a, b;
        a.bundleIdentifier = "com.Example.App";
        a.localizedName = "Example App";
        b.localizedName = "NoId";
        return std::vector{a, b};
    });
    EXPECT_EQ(Scanners::runningIDs(), (QSet<QString>{"com.example.app"}));
    // The application without an identifier still counts here, by its name.
    EXPECT_EQ(Scanners::runningNames(), (QSet<QString>{"example app", "noid"}));
    Platform::setRunningApplicationsSourceForTesting({});
}

TEST(DisplayName, BundleIdentifiersBecomeApplicationNames)
{
    FakeHome h;
    BundleLookup::resetForTesting();
    h.file("Applications/Foo Bar.app/Contents/Info.plist",
           std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                       "<key>CFBundleIdentifier</key><string>com.example.FooBar</string></dict></plist>\n"));
    // A property list that breaks off in the middle must not spoil the lookup of the other
    // application.
    h.file("Applications/Broken.app/Contents/Info.plist", std::string("<plist><dict><key>"));
    EXPECT_EQ(Scanners::displayName("Logs"), QString("Logs"));
    EXPECT_EQ(Scanners::displayName("com.example.FooBar"), QString("Foo Bar"));
    // The lookup respects case, so this spelling is treated like an unknown identifier and comes
    // back unchanged.
    EXPECT_EQ(Scanners::displayName("com.example.foobar"), QString("com.example.foobar"));
    EXPECT_EQ(Scanners::displayName("com.nobody.none"), QString("com.nobody.none"));
    BundleLookup::resetForTesting();
}
