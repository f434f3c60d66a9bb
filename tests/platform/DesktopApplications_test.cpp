/*
 * Builds small trees of programs and .desktop files and checks the table made from them, which
 * maps the real path of a program to the name and id of its entry. Folders are given in order of
 * priority, the user's before the system's, and programs are looked up in the bin folder passed
 * in.
 */
#include "platform/DesktopApplications.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

using namespace kelvra::Platform;

namespace {

struct Tree {
    QTemporaryDir tmp;
    // The paths are built from one another, so the members must stay in this order.
    std::filesystem::path root{tmp.path().toStdString()};
    std::filesystem::path bin = root / "bin", user = root / "user", system = root / "system";

    Tree()
    {
        for (const auto& d : {bin, user, system})
            std::filesystem::create_directories(d);
    }
    std::string program(const std::string& name)
    {
        const auto p = bin / name;
        std::ofstream(p) << "binary";
        ::chmod(p.c_str(), 0755);
        // Returned in canonical form because the table uses real paths as keys, and the temporary
        // folder may itself lie behind a symlink.
        return std::filesystem::canonical(p).native();
    }
    void entry(const std::filesystem::path& folder, const std::string& id, const std::string& body)
    {
        std::ofstream(folder / (id + ".desktop")) << "[Desktop Entry]\nType=Application\n" << body;
    }
};

} // namespace

TEST(DesktopApplications, ShownApplicationsByTheRealPathOfTheirProgram)
{
    Tree t;
    const auto editor = t.program("editor");
    const auto viewer = t.program("my viewer");
    const auto player = t.program("player");
    const auto mail = t.program("mail");
    std::filesystem::create_symlink(t.bin / "player", t.bin / "play");
    t.entry(t.system, "org.example.Editor", "Name=Editor\nName[vi]=Trình soạn\nExec=editor %F\n");
    t.entry(t.system, "viewer", "Name=Viewer\nExec=\"" + (t.bin / "my viewer").native() + "\" --new\n");
    // The program is found behind env and its assignment, then through the symlink, so the key is
    // player and not play.
    t.entry(t.system, "player", "Name=Player\nExec=env GDK_BACKEND=x11 play %U\n");
    // mail-wrapper does not exist, so the match has to come from TryExec.
    t.entry(t.system, "mail", "Name=Mail\nTryExec=mail\nExec=mail-wrapper --open\n");
    // Not shown or not matchable.
    t.entry(t.system, "hidden", "Name=H\nExec=editor\nNoDisplay=true\n");
    // Booleans as the desktops read them: "1" is true, spaces around "=" are fine.
    t.program("numeric");
    t.entry(t.system, "numeric", "Name=N\nExec=numeric\nNoDisplay=1\n");
    t.program("spaced");
    t.entry(t.system, "spaced", "Name=S\nExec=spaced\nHidden = true\n");
    t.entry(t.system, "term", "Name=T\nExec=editor\nTerminal=true\n");
    // Here and in the next two entries the command is an interpreter or launcher, whose path would
    // not identify the application.
    t.entry(t.system, "script", "Name=S\nExec=sh -c \"editor --x\"\n");
    t.entry(t.system, "py", "Name=P\nExec=python3 /opt/x.py\n");
    t.entry(t.system, "flat", "Name=F\nExec=/usr/bin/flatpak run org.x\n");
    t.entry(t.system, "missing", "Name=M\nExec=no-such-program\n");
    std::ofstream(t.system / "link.desktop") << "[Desktop Entry]\nType=Link\nName=L\nExec=editor\n";
    std::ofstream(t.system / "notes.txt") << "[Desktop Entry]\nType=Application\nExec=editor\n";

    const auto table = buildDesktopApplicationTable({t.user, t.system}, {t.bin});
    const DesktopApplicationTable expected{
        {editor, {QStringLiteral("Trình soạn"), "org.example.Editor"}},
        {viewer, {QStringLiteral("Viewer"), "viewer"}},
        {player, {QStringLiteral("Player"), "player"}},
        {mail, {QStringLiteral("Mail"), "mail"}},
    };
    // Compares the whole table, so an extra entry fails the test as well as a missing one.
    EXPECT_EQ(table, expected);
}

TEST(DesktopApplications, TheUsersEntryHidesTheSystemOne)
{
    Tree t;
    const auto editor = t.program("editor");
    t.program("other");
    // Entries are matched by file name. The user's entry replaces the system one even though it
    // runs another program, so editor is not in the table at all.
    t.entry(t.user, "editor", "Name=Mine\nExec=other\n");
    t.entry(t.system, "editor", "Name=System\nExec=editor\n");
    t.entry(t.user, "gone", "Name=Gone\nExec=editor\nHidden=true\n");
    const auto table = buildDesktopApplicationTable({t.user, t.system}, {t.bin});
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table.begin()->second.name, QStringLiteral("Mine"));
    EXPECT_EQ(table.count(editor), 0u);
    // A folder that does not exist gives an empty table and no error.
    EXPECT_TRUE(buildDesktopApplicationTable({t.root / "none"}, {t.bin}).empty());
}
