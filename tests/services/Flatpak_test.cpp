/*
 * Checks the Flatpak support from pure text parsing up to calls of a stand-alone program that
 * FakeFlatpak imitates. The parsing tests need no files, while the others build a FakeHome and,
 * where commands are run, a FakeFlatpak whose answers and exit status are set before each call.
 * That fake also records its command lines, so the tests can prove which calls were made and which
 * were refused beforehand. Flatpak applications are further followed through Apps and Leftovers,
 * where they appear beside ordinary bundles.
 */
#include "services/Flatpak.h"

#include "platform/RunningApplications.h"
#include "services/Apps.h"
#include "services/Leftovers.h"
#include "support/FakeFlatpak.h"
#include "support/FakeHome.h"

#include <gtest/gtest.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

QStringList names(const std::vector<InstalledApp>& apps)
{
    // Order is preserved, so the inventory test also checks how bundles and Flatpak applications
    // are sorted together.
    QStringList out;
    for (const auto& a : apps)
        out << a.name;
    return out;
}

// As flatpak prints it (a no-break space between number and unit; the decimal comma of
// vi_VN in the second), then rows no real flatpak prints.
const QString kList = FakeFlatpak::listRow("org.gnome.Notes", QString::fromUtf8("Ghi chú"), "3.38.1", "user", 12'500'000)
    + QString::fromUtf8("org.videolan.VLC\tVLC\t3.0.20\tsystem\t1,2\u00a0GB\n"
    "org.evil\tTwo parts\t1\tuser\t1 MB\n"                       // not an identifier
    "org.example.Bad;rm -rf\tBad\t1\tuser\t1 MB\n"               // not an identifier
    "org.example.Custom\tCustom\t1\tmy-installation\t1 MB\n"     // another installation
    "short\trow\n"
    "\n");

} // namespace

TEST(Flatpak, Identifiers)
{
    // An identifier needs at least three elements, none of them empty or starting with a digit.
    // The rows with a blank, a slash or a leading dash matter because identifiers end up in
    // command lines and paths.
    const std::pair<const char*, bool> cases[] = {
        {"org.gnome.Notes", true},
        {"com.example.App_2", true},
        {"org.example.my-app", true},         // "-" in the last element
        {"org.my-example.app", false},        // but not before it
        {"org.gnome", false},
        {"org..Notes", false},
        {"org.1gnome.Notes", false},
        {"org.gnome.Notes/../x", false},
        {"org.gnome.Notes --user", false},
        {"-org.gnome.Notes", false},
        {"", false},
    };
    for (const auto& [id, valid] : cases)
        EXPECT_EQ(Flatpak::isValidIdentifier(QString::fromUtf8(id)), valid) << id;
    // The shape is valid, so only the length, 4 + 260 = 264 characters, can cause the refusal.
    EXPECT_FALSE(Flatpak::isValidIdentifier("a.b." + QString(260, u'c')));
}

TEST(Flatpak, SizesAndRows)
{
    // Units are decimal: 12.5 MB is 12.5 times 1000 times 1000, not a multiple of 1024.
    EXPECT_EQ(Flatpak::parseSize("12.5 MB"), 12'500'000);
    EXPECT_EQ(Flatpak::parseSize("1,2 GB"), 1'200'000'000);
    EXPECT_EQ(Flatpak::parseSize("980 bytes"), 980);
    EXPECT_EQ(Flatpak::parseSize("2.0 kB"), 2000);
    // Text without a number, a negative value and an unknown unit all give 0 rather than an error,
    // so one odd size does not cost the whole row.
    EXPECT_EQ(Flatpak::parseSize("lots"), 0);
    EXPECT_EQ(Flatpak::parseSize("-5 MB"), 0);
    EXPECT_EQ(Flatpak::parseSize("5 parsecs"), 0);

    // What flatpak 1.14 prints for the same application under each locale.
    const std::pair<const char*, std::int64_t> real[] = {
        {"210.9\u00a0kB", 210'900},          // C.UTF-8, en_US.UTF-8
        {"210,9\u00a0kB", 210'900},          // vi_VN.UTF-8
        {"210,9\u00a0KB", 210'900},          // de_DE.UTF-8
        {"210.9?kB", 210'900},                // C: the no-break space cannot be written
        {"1.5\u202fGB", 1'500'000'000},       // the narrow one some translations use
        {"3,2\u00a0Mo", 3'200'000},           // fr_FR.UTF-8
        {"1\u00a0byte", 1},
    };
    // Number and unit may be separated by either no-break space or by the "?" that replaces it,
    // and a comma counts as the decimal point in every locale.
    for (const auto& [text, bytes] : real)
        EXPECT_EQ(Flatpak::parseSize(QString::fromUtf8(text)), bytes) << text;
    // Never a negative or undefined size.
    for (const char* text : {"nan", "nan MB", "NaN\u00a0kB", "inf GB", "-inf", "-0.5 kB", "1e400 MB", "?", ""})
        EXPECT_EQ(Flatpak::parseSize(QString::fromUtf8(text)), 0) << text;
    // 400 nines exceed the largest double, about 1.8e308. The value must be caught before it
    // becomes an integer, since converting infinity is undefined.
    EXPECT_EQ(Flatpak::parseSize(QString(400, u'9') + " GB"), 0);

    const auto rows = Flatpak::parseList(kList);
    // Of the seven lines in kList four are refused and one is blank, which leaves the first two in
    // their order.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (Flatpak::Listed{"org.gnome.Notes", QString::fromUtf8("Ghi chú"), "3.38.1", "user", 12'500'000}));
    EXPECT_EQ(rows[1].installation, "system");

    const auto updates = Flatpak::parseUpdates("org.gnome.Notes\t40.1\tflathub\r\nnot an id\t2\tx\norg.a.B\n");
    // The carriage return of the first line must not stick to "flathub". The last line has a valid
    // identifier but no version or origin, so it is dropped.
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0], (Flatpak::Available{"org.gnome.Notes", "40.1", "flathub"}));
}

TEST(Flatpak, InventoryBesideBundles)
{
    FakeHome home;
    home.file("Applications/Mango.app/Contents/Info.plist",
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
              "<key>CFBundleIdentifier</key><string>com.example.mango</string></dict></plist>");

    // Without the program (test mode needs KELVRA_FLATPAK) only bundles are listed.
    EXPECT_EQ(names(Apps::installed()), QStringList({"Mango"}));

    FakeFlatpak flatpak;
    flatpak.setList(kList);
    // The icon the application exports, in its deployment (current/active is a link there).
    const auto notesApp = home / ".local/share/flatpak/app/org.gnome.Notes";
    home.file(".local/share/flatpak/app/org.gnome.Notes/x86_64/stable/0123abcd/export/share/icons/hicolor/scalable/apps/org.gnome.Notes.svg",
              std::string("<svg xmlns='http://www.w3.org/2000/svg'/>"));
    // Both links are relative to the folder they lie in, so current/active ends at
    // x86_64/stable/0123abcd.
    std::filesystem::create_symlink("x86_64/stable", notesApp / "current");
    std::filesystem::create_symlink("0123abcd", notesApp / "x86_64/stable/active");
    const auto apps = Apps::installed();
    EXPECT_EQ(names(apps), QStringList({QString::fromUtf8("Ghi chú"), "Mango", "VLC"}));
    // The path keeps the links and is not resolved to the commit folder 0123abcd.
    EXPECT_EQ(apps[0].icon.toStdString(), (notesApp / "current/active/export/share/icons/hicolor/scalable/apps/org.gnome.Notes.svg").native());
    EXPECT_EQ(apps[0].url, home / ".local/share/flatpak/app/org.gnome.Notes");
    EXPECT_EQ(apps[0].bundleID, "org.gnome.Notes");
    EXPECT_EQ(apps[0].size, 12'500'000);
    EXPECT_TRUE(apps[0].isFlatpak());
    EXPECT_FALSE(apps[0].lastUsed);
    // The installation decides the location: "user" lies under the home folder, "system" under
    // /var/lib/flatpak.
    EXPECT_EQ(apps[2].url, std::filesystem::path("/var/lib/flatpak/app/org.videolan.VLC"));
    EXPECT_FALSE(apps[1].isFlatpak());
    // A single list command covers both installations, and the first listing above ran before the
    // fake existed.
    EXPECT_EQ(flatpak.calls(), QStringList({"list --app --columns=application,name,version,installation,size"}));

    // A failing command lists no Flatpak application, and no error.
    flatpak.setList(kList, 1);
    // The output is still the complete valid list, so the exit status of 1 alone must be enough to
    // discard it.
    EXPECT_EQ(names(Apps::installed()), QStringList({"Mango"}));
}

TEST(Flatpak, LeftoversByExactIdentifier)
{
    FakeHome home;
    home.file(".var/app/org.gnome.Notes/data/notes.db", 5000);
    // These neighbours extend or shorten the identifier by a few letters. Matching by prefix would
    // offer another application's data for removal.
    home.file(".var/app/org.gnome.Notes.Extension/data/x", 100);   // another application's
    home.file(".var/app/org.gnome.Note/data/x", 100);
    home.file("Library/Caches/org.gnome.Notes/c", 100);
    // As the background portal writes it when the application asks to start at login.
    home.file(".config/autostart/org.gnome.Notes.desktop",
              std::string("[Desktop Entry]\nType=Application\nName=org.gnome.Notes\n"
                          "Exec=flatpak run --command=gnome-notes org.gnome.Notes --gapplication-service\n"
                          "X-Flatpak=org.gnome.Notes\n"));
    home.file(".config/autostart/org.gnome.Notes.Extension.desktop", std::string("[Desktop Entry]\n"));
    // A folder whose name merely continues that of the autostart file must not be picked up
    // either.
    home.dir(".config/autostart/org.gnome.Notes.desktop.d");

    InstalledApp notes;
    notes.url = home / ".local/share/flatpak/app/org.gnome.Notes";
    notes.name = "Notes";
    notes.bundleID = "org.gnome.Notes";
    notes.flatpakInstallation = "user";
    auto found = Leftovers::find(notes, {notes});
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].paths, std::vector<std::filesystem::path>{home / ".var/app/org.gnome.Notes"});
    // The size is the space allocated on disk for the whole tree, which need not equal the 5000
    // bytes written.
    EXPECT_EQ(found[0].size, allocatedTree(home / ".var/app/org.gnome.Notes"));
    EXPECT_EQ(found[1].paths, std::vector<std::filesystem::path>{home / ".config/autostart/org.gnome.Notes.desktop"});
    EXPECT_EQ(found[1].detail, QString::fromUtf8("Tự khởi chạy"));
    EXPECT_TRUE(found[1].preselected);
    EXPECT_EQ(found[2].paths[0], home / "Library/Caches/org.gnome.Notes");

    // A bundle with the same identifier has no Flatpak data folder.
    InstalledApp bundle = notes;
    bundle.flatpakInstallation.clear();
    bundle.url = home / "Applications/Notes.app";
    // One find remains of the three, although the files on disk and the identifier are unchanged.
    EXPECT_EQ(Leftovers::find(bundle, {bundle}).size(), 1u);
    // Installed twice (user and system): nothing is offered, as for bundles.
    InstalledApp system = notes;
    system.url = "/var/lib/flatpak/app/org.gnome.Notes";
    system.flatpakInstallation = "system";
    // Both installations share the folder under .var/app, so removing it for one would take the
    // data from the other.
    EXPECT_TRUE(Leftovers::find(notes, {notes, system}).empty());
}

TEST(Flatpak, UninstallAndUpdatesThroughTheProgram)
{
    FakeHome home;
    FakeFlatpak flatpak;
    InstalledApp notes;
    notes.bundleID = "org.gnome.Notes";
    notes.flatpakInstallation = "system";

    EXPECT_EQ(Flatpak::uninstall(notes).status, 0);
    flatpak.setUninstall(1, "error: org.gnome.Notes/x86_64/stable not installed\n");
    // The program's exit status and message reach the caller, which can then show why the removal
    // failed.
    const auto failed = Flatpak::uninstall(notes);
    EXPECT_EQ(failed.status, 1);
    EXPECT_TRUE(failed.output.contains("not installed"));

    // An identifier that is not one is never passed on.
    InstalledApp hostile = notes;
    hostile.bundleID = "--help";
    // -1 stands apart from the program's own exit statuses. The identifier would have been read as
    // an option, and the call list at the end confirms that nothing was run.
    EXPECT_EQ(Flatpak::uninstall(hostile).status, -1);
    hostile = notes;
    // The installation becomes an option itself, "system" turning into --system, so values other
    // than the two known ones are refused.
    hostile.flatpakInstallation = "installation=/tmp";
    EXPECT_EQ(Flatpak::uninstall(hostile).status, -1);

    flatpak.setUpdates("org.gnome.Notes\t40.1\tflathub\n");
    EXPECT_EQ(Flatpak::updates(), (std::vector<Flatpak::Available>{{"org.gnome.Notes", "40.1", "flathub"}}));
    // First the status is good and the text useless, then the text is good and the status 1.
    // Either one is enough for an empty result.
    flatpak.setUpdates("garbage", 0);
    EXPECT_TRUE(Flatpak::updates().empty());
    flatpak.setUpdates("org.gnome.Notes\t40.1\tflathub\n", 1);
    EXPECT_TRUE(Flatpak::updates().empty());

    // Four removals were requested but only two commands appear, because the two refused ones
    // never reached the program.
    EXPECT_EQ(flatpak.calls(), QStringList({"uninstall --noninteractive --system org.gnome.Notes",
                                            "uninstall --noninteractive --system org.gnome.Notes",
                                            "remote-ls --updates --app --columns=application,version,origin",
                                            "remote-ls --updates --app --columns=application,version,origin",
                                            "remote-ls --updates --app --columns=application,version,origin"}));
}

// A flatpak that never answers, or never stops answering, ends each call within its bounds.
TEST(Flatpak, HungProgramEndsWithinTheBounds)
{
    FakeHome home;
    FakeFlatpak flatpak;
    // Small bounds keep the test short: 300 milliseconds and 64 KiB.
    const Shell::Limits quick{std::chrono::milliseconds(300), 64 * 1024, {}};
    InstalledApp notes;
    notes.bundleID = "org.gnome.Notes";
    notes.flatpakInstallation = "user";
    for (const auto how : {FakeFlatpak::Misbehaviour::silent, FakeFlatpak::Misbehaviour::endless}) {
        for (const char* command : {"list", "remote-ls", "uninstall"})
            flatpak.setMisbehaving(command, how);
        // Both listings come back empty when stopped, while a removal has to say that it was cut
        // short.
        EXPECT_TRUE(Flatpak::installed(quick).empty());
        EXPECT_TRUE(Flatpak::updates(quick).empty());
        const auto removed = Flatpak::uninstall(notes, quick);
        EXPECT_EQ(removed.status, -1);
        // A silent program can only run out of time, but an endless one may reach either bound
        // first, so the exact reason is left open.
        EXPECT_NE(removed.stoppedBy, Shell::Stop::none);
        EXPECT_TRUE(removed.output.contains(QString::fromUtf8("nên đã bị dừng"))) << removed.output.toStdString();
    }
}

TEST(Flatpak, ExportedIcon)
{
    FakeHome home;
    InstalledApp notes;
    notes.bundleID = "org.gnome.Notes";
    notes.flatpakInstallation = "user";
    notes.url = home / ".local/share/flatpak/app/org.gnome.Notes";
    // No deployment exists yet, and the answer is simply no icon.
    EXPECT_FALSE(Flatpak::exportedIcon(notes));

    // Laid out as flatpak deploys it: current -> arch/branch, active -> the deployed commit.
    home.file(".local/share/flatpak/app/org.gnome.Notes/x86_64/stable/0123abcd/export/share/icons/hicolor/48x48/apps/org.gnome.Notes.png", 10);
    std::filesystem::create_symlink("x86_64/stable", notes.url / "current");
    std::filesystem::create_symlink("0123abcd", notes.url / "x86_64/stable/active");
    EXPECT_EQ(Flatpak::exportedIcon(notes), notes.url / "current/active/export/share/icons/hicolor/48x48/apps/org.gnome.Notes.png");
    home.file(".local/share/flatpak/app/org.gnome.Notes/x86_64/stable/0123abcd/export/share/icons/hicolor/256x256/apps/org.gnome.Notes.png", 10);
    // With both sizes present the 256x256 icon is preferred to the 48x48 one.
    EXPECT_EQ(Flatpak::exportedIcon(notes), notes.url / "current/active/export/share/icons/hicolor/256x256/apps/org.gnome.Notes.png");
    home.dir(".local/share/flatpak/app/org.gnome.Notes/x86_64/stable/0123abcd/export/share/icons/hicolor/scalable/apps/org.gnome.Notes.svg");
    // The new entry has the name of a scalable icon but is a folder, so the earlier choice stands.
    EXPECT_EQ(Flatpak::exportedIcon(notes), notes.url / "current/active/export/share/icons/hicolor/256x256/apps/org.gnome.Notes.png");

    InstalledApp hostile = notes;
    hostile.bundleID = "../../x";
    // The identifier becomes part of the icon path, where "../../x" would climb out of the icon
    // folder.
    EXPECT_FALSE(Flatpak::exportedIcon(hostile));
}

TEST(Flatpak, RunningApplicationIdentifier)
{
    // The name counts only inside the [Application] section: the second row offers another name
    // earlier, under [Instance], and the third has one only under [Runtime]. A name that is not a
    // valid identifier gives no result either.
    const std::pair<const char*, const char*> cases[] = {
        {"[Application]\nname=org.gnome.Notes\nruntime=runtime/org.gnome.Platform\n", "org.gnome.Notes"},
        {"[Instance]\nname=org.other.App\n[Application]\nname=org.gnome.Notes\n", "org.gnome.Notes"},
        {"[Runtime]\nname=org.gnome.Platform\n", ""},
        {"[Application]\nname=../../etc\n", ""},
        {"[Application]\nname=org.my-app.x\n", ""},     // what flatpak itself refuses
        {"[Application]\nname=org.example.my-app\n", "org.example.my-app"},
        {"", ""},
    };
    for (const auto& [info, id] : cases) {
        const auto got = Platform::flatpakApplicationId(QByteArray(info));
        // An absent result becomes a null QString, which compares equal to an empty one, so "" in
        // the table means that no identifier was found.
        EXPECT_EQ(got.value_or(QString()), QString::fromLatin1(id)) << info;
    }
}
