// Which settings page the optimization screen's autostart button opens.
#include "platform/Desktop.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace kelvra::Platform;

// The installed programs are given by a function, so the result does not depend on the machine
// running the test.
TEST(AutostartSettings, TheRunningDesktopsOwnProgramElseTheAutostartFolder)
{
    const std::filesystem::path folder = "/home/u/.config/autostart";
    struct Case {
        const char* desktop;
        std::set<std::string> installed;
        QString program;
        QStringList arguments;
    };
    // The desktop name may be a list separated by colons, and "ubuntu:GNOME" matches by its GNOME
    // part. systemsettings is installed there too but is not picked, because the running desktop
    // decides. An empty program means the folder is to be opened.
    const Case cases[] = {
        {"KDE", {"/usr/bin/systemsettings"}, "/usr/bin/systemsettings", {"kcm_autostart"}},
        {"ubuntu:GNOME", {"/usr/bin/gnome-tweaks", "/usr/bin/systemsettings"}, "/usr/bin/gnome-tweaks", {}},
        {"XFCE", {"/usr/bin/xfce4-session-settings"}, "/usr/bin/xfce4-session-settings", {}},
        {"X-Cinnamon", {"/usr/bin/cinnamon-settings"}, "/usr/bin/cinnamon-settings", {"startup"}},
        // Not installed, another desktop's program, or no desktop named: the folder.
        {"GNOME", {"/usr/bin/systemsettings"}, {}, {}},
        {"KDE", {}, {}, {}},
        {"", {"/usr/bin/systemsettings"}, {}, {}},
        {"LXQt", {"/usr/bin/systemsettings"}, {}, {}},
    };
    for (const Case& c : cases) {
        const auto got = autostartSettingsFor(QString::fromLatin1(c.desktop),
                                              [&](const char* p) { return c.installed.count(p) > 0; }, folder);
        EXPECT_EQ(got.program, c.program) << c.desktop;
        EXPECT_EQ(got.arguments, c.arguments) << c.desktop;
        // The folder is filled in for every row, even when a program was found.
        EXPECT_EQ(got.folder, QUrl::fromLocalFile(QStringLiteral("/home/u/.config/autostart"))) << c.desktop;
    }
}
