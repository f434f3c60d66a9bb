/*
 * Runs the uninstaller and updater models against a fake flatpak command and a fake home holding
 * two apps, Notes (user installation) and VLC (system installation). The uninstall tests go
 * through load, select and uninstall in that order, as each step works on the result of the one
 * before. They then compare the recorded flatpak calls, the files on disk and the message. The
 * update test feeds rows in the remote listing's format and compares what the model makes of them.
 */
#include "models/UninstallerModel.h"
#include "models/UpdaterModel.h"

#include "ModelTestSupport.h"
#include "support/FakeFlatpak.h"
#include "support/FakeHome.h"

#include <QCoroTask>

#include <gtest/gtest.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// SetUp gives Notes three leftovers (data folder, cache, autostart entry) and VLC just one, its
// data folder; the tests count on these numbers.
struct FlatpakApps : ::testing::Test {
    FakeHome home;
    FakeFlatpak flatpak;

    void SetUp() override
    {
        flatpak.setList(FakeFlatpak::listRow("org.gnome.Notes", "Notes", "3.38.1", "user", 12'500'000)
                        + FakeFlatpak::listRow("org.videolan.VLC", "VLC", "3.0.20", "system", 80'000'000));
        home.file(".var/app/org.gnome.Notes/data/notes.db", 5000);
        home.file("Library/Caches/org.gnome.Notes/cache", 3000);
        home.file(".var/app/org.videolan.VLC/config/vlcrc", 100);
        home.file(".config/autostart/org.gnome.Notes.desktop",
                  std::string("[Desktop Entry]\nType=Application\nExec=flatpak run org.gnome.Notes\nX-Flatpak=org.gnome.Notes\n"));
    }

    UninstallerModel::Services services()
    {
        UninstallerModel::Services s = UninstallerModel::Services::real();
        // Reports no running applications, so the outcome does not depend on what runs on the
        // machine.
        s.control.running = [] { return std::vector<Platform::RunningApplication>{}; };
        return s;
    }

    // Relies on Notes being listed before VLC and on a loaded, non-empty list. The reference
    // points into the model's own list, so don't keep it across a reload.
    const InstalledApp& notes(const UninstallerModel& m)
    {
        return m.apps().front();
    }
};

} // namespace

TEST_F(FlatpakApps, UninstallRemovesTheAppByFlatpakAndOnlyTheChosenLeftovers)
{
    UninstallerModel m(services());
    QCoro::waitFor(m.load(false));
    ASSERT_EQ(m.apps().size(), 2u);
    EXPECT_EQ(notes(m).size, 12'500'000);   // flatpak's own figure, not a walk
    QCoro::waitFor(m.select(notes(m)));
    ASSERT_EQ(m.leftovers().size(), 3u);   // data folder, autostart entry, cache
    // The cache is recognised by its displayed detail text, so a change to that wording makes this
    // loop match nothing. Toggling takes it out of the selection, leaving two of the three
    // leftovers to be removed.
    for (const auto& item : m.leftovers())
        if (item.detail == QString::fromUtf8("Bộ nhớ đệm"))
            m.toggle(item);   // keep the cache

    QCoro::waitFor(m.uninstall());
    EXPECT_TRUE(flatpak.calls().contains("uninstall --noninteractive --user org.gnome.Notes"));
    EXPECT_FALSE(std::filesystem::exists(home / ".var/app/org.gnome.Notes"));
    // The unique prefix can't be predicted, hence the search by suffix. Looking for notes.db
    // inside shows that the folder was moved with its content.
    bool trashed = false;   // the test home's Trash names entries "<unique>-<name>"
    for (const auto& e : std::filesystem::directory_iterator(home / ".Trash"))
        trashed = trashed || (e.path().filename().native().ends_with("org.gnome.Notes")
                              && std::filesystem::exists(e.path() / "data/notes.db"));
    EXPECT_TRUE(trashed);
    EXPECT_FALSE(std::filesystem::exists(home / ".config/autostart/org.gnome.Notes.desktop"));
    EXPECT_TRUE(std::filesystem::exists(home / "Library/Caches/org.gnome.Notes/cache"));
    EXPECT_TRUE(std::filesystem::exists(home / ".var/app/org.videolan.VLC/config/vlcrc"));
    ASSERT_TRUE(m.message());
    // The 2 counts the data folder and the autostart entry; neither the app itself nor the kept
    // cache is included.
    EXPECT_TRUE(m.message()->startsWith(QString::fromUtf8("Đã gỡ Notes; 2 mục liên quan đã vào Thùng rác"))) << m.message()->toStdString();
    EXPECT_FALSE(m.busy());
}

TEST_F(FlatpakApps, AFailedUninstallKeepsTheLeftovers)
{
    // Exit status 1 with an error text. The final newline is expected to be gone from the message.
    flatpak.setUninstall(1, "error: Flatpak system operation Uninstall not allowed for user\n");
    UninstallerModel m(services());
    QCoro::waitFor(m.load(false));
    QCoro::waitFor(m.select(m.apps().back()));   // VLC, system installation
    ASSERT_EQ(m.leftovers().size(), 1u);
    QCoro::waitFor(m.uninstall());
    EXPECT_TRUE(flatpak.calls().contains("uninstall --noninteractive --system org.videolan.VLC"));
    // Leftovers may only go after flatpak has succeeded; otherwise an app that is still installed
    // would lose its settings.
    EXPECT_TRUE(std::filesystem::exists(home / ".var/app/org.videolan.VLC/config/vlcrc"));
    ASSERT_TRUE(m.message());
    EXPECT_EQ(*m.message(), QString::fromUtf8("VLC: Flatpak không gỡ được ứng dụng (mã lỗi 1): "
                                              "error: Flatpak system operation Uninstall not allowed for user"));
}

TEST_F(FlatpakApps, UpdatesFromTheRemotes)
{
    // Each row is id, version and remote, separated by tabs. Notes is installed as 3.38.1, so 40.1
    // is shown as it stands. VLC is offered as 3.0.20, the version already installed, so a general
    // text takes the place of the number, as it does for an empty version.
    const struct {
        const char* rows;
        bool centre;
        QStringList expected;   // "name latest source link"
    } cases[] = {
        // Listed means newer; a version no newer than the installed one is a stale local copy.
        {"org.gnome.Notes\t40.1\tflathub\norg.videolan.VLC\t3.0.20\tflathub\n", true,
         {"Notes 40.1 flathub appstream:org.gnome.Notes", "VLC Bản mới hơn flathub appstream:org.videolan.VLC"}},
        {"org.gnome.Notes\t40.1\tflathub\n", false, {"Notes 40.1 flathub -"}},
        {"org.gnome.Notes\t\tflathub\n", true, {"Notes Bản mới hơn flathub appstream:org.gnome.Notes"}},   // as remote-ls prints it
        {"malformed", true, {}},
    };
    for (const auto& c : cases) {
        flatpak.setUpdates(QString::fromUtf8(c.rows));
        UpdaterModel::Services s;
        // Without a software centre there is nothing to open an appstream link, so the update is
        // expected to carry no link, printed as "-".
        s.softwareCentre = [centre = c.centre] { return centre; };
        UpdaterModel m(s);
        QCoro::waitFor(m.check());
        // Tests that the optional is set, not that the list has entries: the malformed row must
        // end in an empty list.
        ASSERT_TRUE(m.updates()) << c.rows;
        QStringList got;
        for (const auto& u : *m.updates())
            got << u.app.name + ' ' + u.latest + ' ' + u.source + ' ' + (u.link ? u.link->toString() : "-");
        EXPECT_EQ(got, c.expected) << c.rows;
        // Both installed apps count as checked, even when the rows name only one of them or none.
        EXPECT_EQ(m.checked(), 2);
        EXPECT_EQ(m.total(), 2);
    }
}
