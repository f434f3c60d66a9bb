/*
 * Checks how the extensions scanner turns plug-in folders in the home into categories. The tests
 * write files into a fake home, run the scan and compare category ids, texts, paths and order.
 * Style and environment overrides must be in place before the scan, because they decide which
 * folders it reads. Apart from the cancelled case, the tests go through one helper that also
 * checks the rules shared by all outcomes.
 */
#include "engine/Env.h"
#include "engine/HomeRoots.h"
#include "engine/scanners/HomeListing.h"
#include "engine/scanners/Scanners.h"
#include "support/FakeHome.h"
#include "support/ScopedEnv.h"
#include "support/Outcomes.h"

#include <gtest/gtest.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {
// Runs the scan with its own context, so a test that needs to cancel must call the scanner
// directly. The checks here are EXPECTs: a failure is reported and the outcome is still returned.
ScanOutcome scan()
{
    ScanContext ctx;
    auto o = Scanners::extensions(ctx);
    EXPECT_EQ(ctx.bytes(), totalSize(o));
    EXPECT_FALSE(o.needsFullDiskAccess);
    expectRemovable(o, Env::home());
    return o;
}
} // namespace

TEST(ExtensionsScanner, EmptyHomeGivesNothing)
{
    FakeHome h;
    EXPECT_TRUE(scan().categories.empty());
}

TEST(ExtensionsScanner, AddOnsPerKindInTableOrder)
{
    FakeHome h;
    h.file("Library/Audio/Plug-Ins/VST3/Reverb.vst3/Contents/x86_64-linux/Reverb.so", 2'000'000);
    h.file("Library/QuickLook/Preview.qlgenerator/Contents/Info.plist", 100);
    h.file("Library/PreferencePanes/Tool.prefPane/x", 100);
    // None of the three Screen Savers entries may appear: two are folder metadata and the third
    // has no size. With nothing left, the whole category must be absent.
    h.file("Library/Screen Savers/.DS_Store", 100);
    h.file("Library/Screen Savers/Icon\r", 100);
    h.file("Library/Screen Savers/Empty.saver", 0);
    const auto o = scan();
    // Table order beats size and creation order: VST3 holds by far the largest file and was
    // written first, yet comes last.
    EXPECT_EQ(categoryIds(o), (QStringList{"PreferencePanes", "QuickLook", "Audio/Plug-Ins/VST3"}));
    const auto* vst3 = category(o, "Audio/Plug-Ins/VST3");
    EXPECT_EQ(vst3->title, QString("Plug-in âm thanh VST3"));
    EXPECT_EQ(vst3->symbol, QString("waveform"));
    EXPECT_EQ(vst3->detail, QString("Cài cho riêng tài khoản của bạn. Gỡ sẽ chuyển vào Thùng rác."));
    ASSERT_EQ(vst3->items.size(), 1u);
    const auto& i = vst3->items[0];
    EXPECT_EQ(i.name, QString("Reverb"));
    EXPECT_EQ(i.detail, QString("Reverb.vst3"));
    EXPECT_EQ(i.paths, std::vector{h / "Library/Audio/Plug-Ins/VST3/Reverb.vst3"});
    EXPECT_EQ(i.size, allocatedTree(i.paths[0]));
    EXPECT_EQ(i.mode, RemovalMode::trash);
    EXPECT_FALSE(i.preselected);
    EXPECT_FALSE(i.requiresQuit);
    EXPECT_EQ(category(o, "PreferencePanes")->title, QString("Bảng cài đặt"));
    EXPECT_EQ(category(o, "QuickLook")->symbol, QString("eye.fill"));
}

TEST(ExtensionsScanner, LargestFirstEqualSizesInListingOrder)
{
    FakeHome h;
    h.file("Library/Services/A.workflow", 8192);
    h.file("Library/Services/B.workflow", 8192);
    h.file("Library/Services/C.workflow", 8192);
    h.file("Library/Services/Big.workflow", 40000);
    const auto o = scan();
    // The order in which a folder lists its files is up to the file system, so the expected order
    // of the three equal files is read from the scanner's own listing instead of being written
    // out.
    QStringList expected{"Big"};
    for (const auto& p : Scanners::list(h / "Library/Services"))
        if (p.stem() != "Big")
            expected << QString::fromStdString(p.stem().native());
    EXPECT_EQ(itemNames(category(o, "Services")), expected);
}

TEST(ExtensionsScanner, FreedesktopHomeUsesUserPluginFolders)
{
    FakeHome h;
    HomeRoots::setStyleForTesting(Platform::HomeStyle::freedesktop);
    h.file(".vst3/Synth.vst3/Contents/x", 5000);
    h.file(".vst/Old.so", 5000);
    h.file("Library/PreferencePanes/Tool.prefPane/x", 100);   // no such place on this home
    const auto o = scan();
    // The style override is global. Dropping it right after the scan keeps it from reaching later
    // tests, whatever the checks below find.
    HomeRoots::setStyleForTesting(std::nullopt);
    EXPECT_EQ(categoryIds(o), (QStringList{"Audio/Plug-Ins/VST", "Audio/Plug-Ins/VST3"}));
    EXPECT_EQ(category(o, "Audio/Plug-Ins/VST")->items[0].name, QString("Old"));
}

// Thumbnailers stand for Quick Look plug-ins and file-manager actions of every file manager
// for services, all below the XDG data folder.
TEST(ExtensionsScanner, FreedesktopHomeFindsThumbnailersAndFileManagerActions)
{
    FakeHome h;
    ScopedEnv env;
    env.set("XDG_DATA_HOME", (h / "data").native());
    HomeRoots::setStyleForTesting(Platform::HomeStyle::freedesktop);
    h.file("data/thumbnailers/raw.thumbnailer", 300);
    h.file("data/nautilus/scripts/Resize images", 9000);
    h.file("data/kio/servicemenus/compress.desktop", 5000);
    h.file("data/kservices5/ServiceMenus/old-menu.desktop", 100);
    h.file(".local/share/thumbnailers/not-this.thumbnailer", 300);   // the default is not the XDG folder
    const auto o = scan();
    HomeRoots::setStyleForTesting(std::nullopt);
    EXPECT_EQ(categoryIds(o), (QStringList{"QuickLook", "Services"}));
    EXPECT_EQ(itemNames(category(o, "QuickLook")), QStringList{"raw"});
    EXPECT_EQ(category(o, "QuickLook")->title, QString("Plug-in Quick Look"));
    // Three source folders merge into one category sorted by size: 9000, 5000, then 100 bytes.
    // Names lose their extension, while the detail keeps the full file name.
    EXPECT_EQ(itemNames(category(o, "Services")), (QStringList{"Resize images", "compress", "old-menu"}));
    EXPECT_EQ(category(o, "Services")->items[1].detail, QString("compress.desktop"));
    EXPECT_EQ(category(o, "Services")->items[1].paths, std::vector{h / "data/kio/servicemenus/compress.desktop"});
}

TEST(ExtensionsScanner, CancelledScanGivesNothing)
{
    FakeHome h;
    // This file would be listed by a normal scan, so an empty result can only come from the
    // cancellation.
    h.file("Library/Services/A.workflow", 8192);
    ScanContext ctx;
    ctx.cancel();
    EXPECT_TRUE(Scanners::extensions(ctx).categories.empty());
}
