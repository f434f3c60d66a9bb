/*
 * Runs the handling of system-packaged applications against a fake PackageKit daemon and a
 * throwaway home folder, so neither real packages nor the user's files are involved. The fixture's
 * desktop entries are matched with the packages that own them, and the resulting list feeds the
 * leftover search, the uninstall and the update check. The fake daemon records the calls it
 * receives, and many expectations compare that record as text, so a changed number, order or count
 * of D-Bus calls breaks them even when the results stay the same. Scenario keys set on the fake
 * stay in force until changed, which makes the order of steps inside a test matter.
 */
#include "services/PackagedApps.h"

#include "services/Apps.h"
#include "services/Leftovers.h"
#include "services/PackageKit.h"
#include "services/Bundles.h"
#include "support/FakeFlatpak.h"
#include "support/FakeHome.h"
#include "support/FakePackageKit.h"
#include "support/PackagedHome.h"
#include "support/ScopedEnv.h"

#include <QElapsedTimer>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// These refer to the fixture's own ids, so the expectations and the packages offered by the fake
// daemon cannot drift apart.
const QString& kBleachbit = PackagedHome::bleachbit;
const QString& kVim = PackagedHome::vim;
const QString& kEog = PackagedHome::eog;

// Keeps the order of the list, so comparing the result with a QStringList checks the sorting as
// well as the contents.
QStringList names(const std::vector<InstalledApp>& apps)
{
    QStringList out;
    for (const auto& a : apps)
        out << a.name;
    return out;
}

} // namespace

TEST(PackagedApps, EntriesAndPackageIds)
{
    FakeHome home;
    // An entry in a subfolder gets its ID from the relative path with the slash turned into a
    // dash: kde4/okular.desktop becomes kde4-okular.desktop.
    home.file("a/applications/kde4/okular.desktop", "[Desktop Entry]\nType=Application\nName=Okular\nExec=okular\n");
    home.file("a/applications/x.desktop", "[Desktop Entry]\nType=Application\nName=First\nExec=sh -c x\n");
    home.file("b/applications/x.desktop", "[Desktop Entry]\nType=Application\nName=Second\nExec=x\n");
    // The next two must drop out, one because it is a link and the other because it is hidden.
    // With the duplicate x.desktop merged, five files leave two entries.
    home.file("b/applications/link.desktop", "[Desktop Entry]\nType=Link\nName=Web\nURL=https://example.org\n");
    home.file("b/applications/gone.desktop", "[Desktop Entry]\nType=Application\nName=Gone\nExec=g\nHidden=true\n");
    auto found = PackagedApps::entries({home / "a/applications", home / "b/applications"});
    // Sorted here so the indexes below do not depend on the order in which folders are read.
    std::sort(found.begin(), found.end(), [](const auto& l, const auto& r) { return l.id < r.id; });
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].id, "kde4-okular.desktop");
    EXPECT_EQ(found[0].executable, "okular");
    // The earlier folder's entry of one ID wins; a shell is no program of its own.
    EXPECT_EQ(found[1].name, "First");
    EXPECT_EQ(found[1].executable, "");

    // The colon in the version and those in the last field are plain text; semicolons alone
    // separate the fields.
    EXPECT_EQ(PackageKit::PackageId::parse(kVim),
              (PackageKit::PackageId{"vim", "2:9.0.1378-2", "amd64", "installed:debian-bookworm-main"}));
    // A valid id has exactly four fields and a name. The list covers none, one, three and five
    // fields, and four fields with an empty name.
    for (const char* bad : {"", "vim", "vim;1;amd64", "vim;1;amd64;x;y", ";1;amd64;x"})
        EXPECT_FALSE(PackageKit::PackageId::parse(QString::fromLatin1(bad))) << bad;
}

TEST(PackagedApps, InventoryBesideBundlesAndFlatpak)
{
    PackagedHome h;
    ASSERT_TRUE(h.packageKit.running());
    // The bundle's property list has no name key, so the expected "Mango" comes from the folder
    // name Mango.app.
    h.home.file("Applications/Mango.app/Contents/Info.plist",
                "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                "<key>CFBundleIdentifier</key><string>com.example.mango</string></dict></plist>");
    FakeFlatpak flatpak;
    flatpak.setList(FakeFlatpak::listRow("org.gnome.Notes", QString::fromUtf8("Ghi chú"), "3.38.1", "user", 12'500'000));

    const auto apps = Apps::installed();
    // The three sources are merged into one list ordered by name; the indexes 0, 2 and 4 used
    // below rely on that order.
    EXPECT_EQ(names(apps), QStringList({"BleachBit", QString::fromUtf8("Ghi chú"), "Image Viewer", "Mango",
                                        QString::fromUtf8("Vim (trình soạn thảo)")}));
    const InstalledApp& bleachbit = apps[0];
    EXPECT_TRUE(bleachbit.isPackaged());
    EXPECT_EQ(bleachbit.url, h.apps / "org.bleachbit.BleachBit.desktop");
    EXPECT_EQ(bleachbit.bundleID, "org.bleachbit.BleachBit.desktop");
    EXPECT_EQ(bleachbit.version, "4.4.2-1");
    // 2,621,440 bytes is 2.5 MiB, the package's size rather than that of the desktop file.
    EXPECT_EQ(bleachbit.size, 2'621'440);
    EXPECT_EQ(bleachbit.packageId, kBleachbit);
    EXPECT_EQ(bleachbit.executable, "bleachbit");
    EXPECT_EQ(bleachbit.icon, "bleachbit");
    EXPECT_EQ(apps[2].bundleID, "gnome-org.gnome.eog.desktop");
    EXPECT_EQ(apps[4].version, "2:9.0.1378-2");

    // Three questions for all the entries: the installed packages with desktop entries, their
    // files, then the sizes of those that own a shown entry.
    EXPECT_EQ(h.packageKit.calls("CreateTransaction").size(), 3);
    EXPECT_EQ(h.packageKit.calls("GetPackages"), QStringList({"GetPackages 16777220"}));
    EXPECT_EQ(h.packageKit.calls("GetFiles").size(), 1);
    // One request carries all the ids, so the number of transactions does not grow with the number
    // of applications. The kelvra package is asked about too, although no entry for it appears in
    // the list above.
    EXPECT_EQ(h.packageKit.calls("GetDetails"), QStringList({"GetDetails " + kBleachbit + " " + kVim + " " + kEog
                                                                 + " kelvra;1.0;amd64;installed:local"}));
    EXPECT_TRUE(h.packageKit.calls("RemovePackages").isEmpty());
}

TEST(PackagedApps, WithoutPackageKitOnlyBundlesAndFlatpak)
{
    FakeHome home;
    ScopedEnv env;
    env.set("XDG_DATA_DIRS", (home / "usr/share").native());
    // A valid entry on its own is not enough: with no PackageKit to name the owning package, it
    // must not be listed.
    home.file("usr/share/applications/vim.desktop", "[Desktop Entry]\nType=Application\nName=Vim\nExec=vim\n");
    FakeFlatpak flatpak;
    flatpak.setList(FakeFlatpak::listRow("org.gnome.Notes", "Notes", "3.38.1", "user", 12'500'000));

    // Test mode without a stand-in: PackageKit is not asked at all.
    env.set("KELVRA_PACKAGEKIT_BUS", std::nullopt);
    EXPECT_EQ(names(Apps::installed()), QStringList({"Notes"}));

    // A bus address where nothing listens, and a bus where nobody owns PackageKit's name:
    // answered at once, not at a deadline.
    // A call that waited for a reply would take the reply time-out, five seconds.
    const auto quick = [](auto&& ask) {
        QElapsedTimer timer;
        timer.start();
        ask();
        return timer.elapsed();
    };
    env.set("KELVRA_PACKAGEKIT_BUS", "unix:path=" + (home / "no-bus").native());
    EXPECT_LT(quick([] { EXPECT_EQ(names(Apps::installed()), QStringList({"Notes"})); }), 5000);
    FakePackageKit bare(false);
    ASSERT_TRUE(bare.running());
    EXPECT_LT(quick([] { EXPECT_EQ(names(Apps::installed()), QStringList({"Notes"})); }), 5000);
    EXPECT_LT(quick([] { EXPECT_TRUE(PackagedApps::updates().empty()); }), 5000);
}

TEST(PackagedApps, TransactionWithoutAnAnswerEndsAtItsDeadlineOrWhenPackageKitDies)
{
    FakeHome home;
    FakePackageKit packageKit;
    ASSERT_TRUE(packageKit.running());
    // One daemon plays both parts, hanging on one method and dying on the other. The hang has to
    // be tried first, since the crash ends the daemon.
    packageKit.setScenario({{"hang", QJsonArray{"GetUpdates"}}, {"crash", QJsonArray{"GetDetails"}}});
    // The explicit qulonglong makes the variant hold an unsigned 64-bit number; a bare 2 would
    // travel as an int, which is a different D-Bus type.
    const auto answer = PackageKit::call("GetUpdates", {QVariant::fromValue(qulonglong(2))}, std::chrono::milliseconds(200));
    EXPECT_FALSE(answer.succeeded());
    EXPECT_FALSE(answer.failure.isEmpty());

    // A daemon that dies mid-transaction ends the wait at once, not at the deadline.
    QElapsedTimer timer;
    timer.start();
    // The deadline of two minutes is far above the 30 seconds allowed below, so passing shows that
    // the daemon's end stopped the wait. The wide margin leaves room for a slow machine.
    const auto died = PackageKit::call("GetDetails", {QStringList{kVim}}, std::chrono::minutes(2));
    EXPECT_FALSE(died.succeeded());
    EXPECT_FALSE(died.failure.isEmpty());
    EXPECT_LT(timer.elapsed(), 30'000);
}

TEST(PackagedApps, MalformedAnswersListNothingAndNeverCrash)
{
    PackagedHome h;
    ASSERT_TRUE(h.packageKit.running());
    // Damaged answers must come out as empty lists, the same result as having nothing installed or
    // nothing to update.
    h.set("malformed", true);
    EXPECT_TRUE(PackagedApps::installed().empty());
    EXPECT_TRUE(PackagedApps::updates().empty());
}

TEST(PackagedApps, LeftoversByExactIdentifiers)
{
    PackagedHome h;
    ASSERT_TRUE(h.packageKit.running());
    auto& home = h.home;
    home.file(".config/bleachbit/bleachbit.ini", 300);                 // package and program name
    home.file(".cache/bleachbit/x", 200);
    home.file(".local/share/org.bleachbit.BleachBit/state", 100);      // desktop file ID
    home.file(".config/autostart/org.bleachbit.BleachBit.desktop", 50);
    home.file(".config/bleachbit-other/x", 10);                        // no exact name
    home.file(".config/vim/vimrc", 10);                                 // vim's, not bleachbit's
    home.file(".cache/eog/thumbs", 10);

    // The search needs the whole list, because a folder is offered depending on what the other
    // installed applications claim.
    const auto all = PackagedApps::installed();
    ASSERT_EQ(all.size(), 3u);
    const auto bleachbit = all[0].name == "BleachBit" ? all[0] : all[1];
    QStringList found;
    for (const auto& item : Leftovers::find(bleachbit, all))
        found << QString::fromStdString(item.paths[0].lexically_relative(home.root()).native());
    found.sort();
    EXPECT_EQ(found, QStringList({".cache/bleachbit", ".config/autostart/org.bleachbit.BleachBit.desktop",
                                  ".config/bleachbit", ".local/share/org.bleachbit.BleachBit"}));

    // A folder another installed application claims too is offered to neither.
    InstalledApp twin = bleachbit;
    twin.url = h.apps / "bleachbit-root.desktop";
    twin.bundleID = "bleachbit-root.desktop";
    twin.executable = "bleachbit-root";
    std::vector<InstalledApp> withTwin = all;
    withTwin.push_back(twin);
    found.clear();
    for (const auto& item : Leftovers::find(bleachbit, withTwin))
        found << QString::fromStdString(item.paths[0].lexically_relative(home.root()).native());
    found.sort();
    EXPECT_EQ(found, QStringList({".config/autostart/org.bleachbit.BleachBit.desktop", ".local/share/org.bleachbit.BleachBit"}));
}

TEST(PackagedApps, UninstallOnlyWhenNothingElseGoes)
{
    PackagedHome h;
    ASSERT_TRUE(h.packageKit.running());
    // Both are copies taken up front, so bleachbit can still be passed on after its package has
    // gone from the daemon.
    const InstalledApp eog = h.app("Image Viewer");
    const InstalledApp bleachbit = h.app("BleachBit");

    // eog-plugins depends on eog: the simulation says so and nothing is removed.
    const auto refused = PackagedApps::uninstall(eog);
    // An empty optional means the package was removed; a text is the reason it was not. The
    // assertion guards the dereference below.
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, QString::fromUtf8("Chưa gỡ: gỡ gói eog sẽ gỡ theo 1 gói khác. "
                                          "Hãy gỡ bằng trình quản lý gói của hệ thống."));
    EXPECT_EQ(h.packageKit.calls("RemovePackages"), QStringList({"RemovePackages 4 " + kEog + " false false"}));

    // A refused and a cancelled authorisation share one message, while a failed transaction passes
    // on the package manager's own words after the colon.
    const auto failures = std::vector<std::pair<const char*, const char*>>{
        {"refused", "Chưa gỡ: hệ thống không cho phép hoặc mật khẩu quản trị đã bị huỷ."},
        {"cancelled", "Chưa gỡ: hệ thống không cho phép hoặc mật khẩu quản trị đã bị huỷ."},
        {"failed", "Trình quản lý gói không gỡ được: dpkg returned an error code (1)"},
    };
    for (const auto& [mode, text] : failures) {
        // These modes leave the simulation untouched and spoil the real removal, so a round adds
        // two calls to the record.
        h.set("remove", mode);
        EXPECT_EQ(PackagedApps::uninstall(bleachbit), QString::fromUtf8(text)) << mode;
    }

    h.set("remove", "ok");
    EXPECT_EQ(PackagedApps::uninstall(bleachbit), std::nullopt);
    const QStringList removals = h.packageKit.calls("RemovePackages");
    // One simulation for eog, then a simulation and a removal for each of the four attempts on
    // bleachbit: 1 + 4 * 2 = 9. Index 0 is eog's, so the pairs begin at index 1.
    ASSERT_EQ(removals.size(), 9);
    // Each removal was simulated first, then asked for without dependencies or autoremove.
    for (int i = 1; i < 9; i += 2) {
        EXPECT_EQ(removals[i], "RemovePackages 4 " + kBleachbit + " false false");
        EXPECT_EQ(removals[i + 1], "RemovePackages 2 " + kBleachbit + " false false");
    }
    EXPECT_FALSE(names(PackagedApps::installed()).contains("BleachBit"));
    // The interactive hint lets the system ask for an administrator password; without it a removal
    // that needs one would be refused. The locale is read at run time so the check holds under any
    // language setting.
    EXPECT_TRUE(h.packageKit.calls("SetHints").contains("SetHints locale=" + QLocale().name() + ".UTF-8 interactive=true background=false"));
}

TEST(PackagedApps, Updates)
{
    PackagedHome h;
    ASSERT_TRUE(h.packageKit.running());
    EXPECT_TRUE(PackagedApps::updates().empty());

    // The first info value is 5 + 8 * 65536 = 524293: the low 16 bits hold 5, and the extra upper
    // bits must not hide the update. The second is dropped for its value 9, the third for its id,
    // which has one field instead of four.
    h.set("updates", QJsonArray{QJsonObject{{"id", "vim;2:9.0.1378-2+deb12u1;amd64;debian-security"}, {"info", 5 | (8 << 16)}},
                              QJsonObject{{"id", "held;2;amd64;debian"}, {"info", 9}},
                              QJsonObject{{"id", "broken"}, {"info", 5}}});
    const auto updates = PackagedApps::updates();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0], (PackageKit::PackageId{"vim", "2:9.0.1378-2+deb12u1", "amd64", "debian-security"}));
    // Two entries for the two updates() calls in this test: unusable rows cause no second
    // question.
    EXPECT_EQ(h.packageKit.calls("GetUpdates"), QStringList({"GetUpdates 2", "GetUpdates 2"}));
}
