/*
 * Pins down which files in a fake home Apps::leftovers() attributes to an application, by its
 * identifier or by its name. The tests build InstalledApp records, fill Library folders and pass
 * one application together with the list of installed ones. That list matters as much as the
 * application: another one with a longer identifier, the same identifier or the same name takes
 * finds away. Results are compared as text made by finds(), or just counted.
 */
#include "Bundles.h"

#include "services/Leftovers.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Fills in a record and creates nothing on disk. The folder lets two records share a name or
// identifier and still have different paths, as two installed copies would.
InstalledApp app(FakeHome& h, const QString& name, const QString& id, const std::string& folder = "Applications")
{
    InstalledApp a;
    a.url = h / folder / (name.toStdString() + ".app");
    a.name = name;
    a.bundleID = id;
    return a;
}

// "detail|name" per find, in result order.
QStringList finds(const std::vector<ScanItem>& items)
{
    QStringList out;
    for (const auto& i : items)
        out << i.detail + "|" + i.name;
    return out;
}

} // namespace

TEST(Leftovers, FindsByIdentifierInEveryFolderInTableOrder)
{
    FakeHome h;
    const auto a = app(h, "Foo", "com.example.Foo");
    // An identifier matches without regard to case and may be followed by a dot and more text, so
    // this helper's plist is Foo's. In com.example.Foobar.plist below, a letter follows instead of
    // a dot, so that file is not.
    h.file("Library/LaunchAgents/com.example.foo.helper.plist", 100);
    h.file("Library/WebKit/com.example.Foo/data", 100);
    h.file("Library/HTTPStorages/com.example.Foo.binarycookies", 100);
    h.dir("Library/Saved Application State/com.example.Foo.savedState");
    h.dir("Library/Application Scripts/com.example.Foo");
    h.dir("Library/Containers/com.example.Foo");
    h.file("Library/Preferences/COM.EXAMPLE.FOO.plist", 100);
    h.file("Library/Logs/com.example.Foo.log", 100);
    h.file("Library/Caches/com.example.Foo/cache.db", 5000);
    h.file("Library/Application Support/com.example.Foo/x", 100);
    // Not this application's.
    h.file("Library/Preferences/com.example.Foobar.plist", 100);
    h.file("Library/Preferences/com.example.plist", 100);
    h.file("Library/Preferences/org.other.App.plist", 100);

    const auto items = Apps::leftovers(a, {a});
    // The files were created in the reverse of this order, so creation order cannot produce the
    // expected result.
    EXPECT_EQ(finds(items), (QStringList{
        "Dữ liệu hỗ trợ|com.example.Foo",
        "Bộ nhớ đệm|com.example.Foo",
        "Nhật ký|com.example.Foo.log",
        "Tuỳ chọn|COM.EXAMPLE.FOO.plist",
        "Vùng chứa sandbox|com.example.Foo",
        "Script ứng dụng|com.example.Foo",
        "Trạng thái cửa sổ|com.example.Foo.savedState",
        "Dữ liệu web|com.example.Foo.binarycookies",
        "Dữ liệu WebKit|com.example.Foo",
        "Tự khởi chạy|com.example.foo.helper.plist",
    }));
    for (const auto& i : items) {
        EXPECT_TRUE(i.preselected);
        EXPECT_EQ(i.mode, RemovalMode::trash);
        EXPECT_FALSE(i.date);
        EXPECT_FALSE(i.requiresQuit);
        ASSERT_EQ(i.paths.size(), 1u);
        EXPECT_EQ(i.size, allocatedTree(i.paths[0]));
    }
    EXPECT_EQ(items[1].paths[0], h / "Library/Caches/com.example.Foo");
    EXPECT_GT(items[1].size, allocated(items[1].paths[0]));   // the whole tree
}

TEST(Leftovers, MoreSpecificInstalledIdentifierKeepsItsFiles)
{
    FakeHome h;
    const auto a = app(h, "Foo", "com.example.foo");
    const auto agent = app(h, "Foo Agent", "com.example.foo.agent");
    // Three of the five names are the agent's identifier alone or followed by a dot. In
    // com.example.foo.agents.plist an s follows it, so the file stays with Foo, whose own
    // identifier is followed by a dot there. That gives 2 for Foo and 3 for the agent, with no
    // file counted twice.
    for (const char* f : {"com.example.foo.agent.plist", "com.example.foo.agent", "com.example.foo.agent.x.plist",
                          "com.example.foo.agents.plist", "com.example.foo.plist"})
        h.file(std::string("Library/Preferences/") + f, 10);

    QStringList withAgent = finds(Apps::leftovers(a, {a, agent}));
    // Both finds lie in one folder, and their order within it is not part of what is tested.
    withAgent.sort();
    EXPECT_EQ(withAgent, (QStringList{"Tuỳ chọn|com.example.foo.agents.plist", "Tuỳ chọn|com.example.foo.plist"}));
    EXPECT_EQ(Apps::leftovers(a, {a}).size(), 5u);   // without the agent installed, all are Foo's
    EXPECT_EQ(Apps::leftovers(agent, {a, agent}).size(), 3u);   // .agent, .agent.plist, .agent.x.plist
}

TEST(Leftovers, FindsByName)
{
    FakeHome h;
    // No file below carries this identifier, so whatever is found is found by name alone.
    auto a = app(h, "Zed Editor", "dev.zed.Zed");
    h.dir("Library/Application Support/zed editor");
    h.dir("Library/Caches/ZED EDITOR");
    h.file("Library/Logs/Zed Editor.log", 10);        // a name with an extension is not the name
    h.dir("Library/Preferences/Zed Editor");          // no finds by name there

    EXPECT_EQ(finds(Apps::leftovers(a, {a})),
              (QStringList{"Dữ liệu hỗ trợ|zed editor", "Bộ nhớ đệm|ZED EDITOR"}));

    // Another installed application of the same name: no finds by name at all.
    const auto twin = app(h, "zed editor", "org.other.zed", "Applications/Other");
    EXPECT_TRUE(Apps::leftovers(a, {a, twin}).empty());

    // Fewer than three characters are never matched by name.
    auto shortName = app(h, "Zé", "com.example.ze");
    // "Zé" is two characters but, with a composed é, three bytes in UTF-8, so a limit counted in
    // bytes would let it through.
    h.dir("Library/Application Support/zé");
    EXPECT_TRUE(Apps::leftovers(shortName, {shortName}).empty());
}

TEST(Leftovers, DecomposedNamesMatch)
{
    FakeHome h;
    const auto a = app(h, QString::fromUtf8("Tiếng"), QString::fromUtf8("com.example.tiếng"));
    // The record is composed while both names on disk are decomposed. The plist is found by
    // identifier and the folder by name, the latter across case as well, which makes 2.
    const QString decomposed = QString::fromUtf8("com.example.tiếng").normalized(QString::NormalizationForm_D);
    h.file("Library/Preferences/" + decomposed.toStdString() + ".plist", 10);
    h.dir("Library/Caches/" + QString::fromUtf8("TIẾNG").normalized(QString::NormalizationForm_D).toStdString());
    EXPECT_EQ(Apps::leftovers(a, {a}).size(), 2u);
}

TEST(Leftovers, NothingWhenTheIdentifierCannotTellFilesApart)
{
    FakeHome h;
    h.file("Library/Preferences/.GlobalPreferences.plist", 10);
    h.file("Library/Preferences/com.other.App.plist", 10);
    h.file("Library/Preferences/com.plist", 10);
    h.dir("Library/Application Support/Nameless");

    // An empty identifier would own every dotfile.
    const auto empty = app(h, "Nameless", "");
    // The Nameless folder stays unclaimed too: without an identifier, even a matching name gives
    // no finds.
    EXPECT_TRUE(Apps::leftovers(empty, {empty}).empty());

    // An identifier without a dot owns only files named exactly like it.
    const auto dotless = app(h, "Com", "com");
    // Used as a prefix, com followed by a dot would also claim com.other.App.plist.
    EXPECT_EQ(finds(Apps::leftovers(dotless, {dotless})), (QStringList{"Tuỳ chọn|com.plist"}));

    // Two installed copies with the same identifier: nothing for either.
    const auto a = app(h, "App", "com.other.App");
    const auto b = app(h, "App", "COM.OTHER.APP", "Applications/Old");
    EXPECT_TRUE(Apps::leftovers(a, {a, b}).empty());
    EXPECT_TRUE(Apps::leftovers(b, {a, b}).empty());
    // Alone, the same record does find its plist, so the empty results above come from the second
    // copy, whose identifier differs only in case.
    EXPECT_EQ(Apps::leftovers(a, {a}).size(), 1u);
}

TEST(Leftovers, SymlinkCountsAsTheLinkOnly)
{
    FakeHome h;
    const auto a = app(h, "Foo", "com.example.foo");
    const auto big = h.file("elsewhere/big", 1 << 20);
    h.symlink("Library/Caches/com.example.foo", big);
    const auto items = Apps::leftovers(a, {a});
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].size, allocated(h / "Library/Caches/com.example.foo"));
    // A fixed bound besides the comparison above: if allocated() followed the link, both sides
    // there would be large and still equal. The target is 1 << 20 = 1,048,576 bytes long.
    EXPECT_LT(items[0].size, 1 << 20);
}
