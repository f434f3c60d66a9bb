/*
 * Pins down how login items are listed from job files and autostart entries in a fake home, and
 * how switching one changes the files on disk. The tests write plists and desktop entries, call
 * LaunchAgents::list(), hand a record to LaunchAgents::set() and list again, since a record is a
 * snapshot and its url can move between a system file and the user's override. File contents are
 * compared as well as the reported state, so a switch that claims success without the right text
 * on disk fails. Tests with system-wide entries set XDG_CONFIG_DIRS before the first list() call.
 */
#include "services/LaunchAgents.h"

#include "engine/Shell.h"
#include "platform/DesktopEntry.h"
#include "support/FakeHome.h"
#include "support/ScopedEnv.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

using namespace kelvra;
using kelvra::test::FakeHome;

namespace {

// The body goes into the dict verbatim, so it must be whole key and value pairs, with anything
// special to XML already escaped.
std::string plist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>" + body + "</dict></plist>\n";
}

std::string label(const std::string& l) { return "<key>Label</key><string>" + l + "</string>"; }

// Reads in binary mode so that comparisons before and after a switch are byte for byte. A file
// that cannot be opened gives an empty string rather than an error.
std::string readAll(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// GoogleTest builds a new fixture for each test, so each starts with its own home. SetUp makes
// both folders even when a test leaves one empty, so paths in autostart can be used without
// creating it first.
struct AgentsHome : ::testing::Test {
    FakeHome h;
    std::filesystem::path agents, autostart;
    void SetUp() override
    {
        agents = h.dir("Library/LaunchAgents");
        autostart = h.dir(".config/autostart");
    }
    // The body lands inside the [Desktop Entry] group until it opens another group itself, so its
    // keys count as the entry's own.
    std::filesystem::path desktop(const std::string& name, const std::string& body)
    {
        return h.file(".config/autostart/" + name, "[Desktop Entry]\nType=Application\n" + body);
    }
};

} // namespace

TEST_F(AgentsHome, ListsJobsAndAutostartEntriesSortedByLabel)
{
    h.file("Library/LaunchAgents/b.plist", plist(label("org.beta") + "<key>Program</key><string>/opt/b</string>"));
    h.file("Library/LaunchAgents/a.plist", plist(label("Org.alpha") +
           "<key>ProgramArguments</key><array><string>/opt/a</string><string>--x</string></array>"));
    // An empty argument array still makes a listed job, with no program to show. The two files
    // after it have no usable label, one missing and one an integer, and are left out.
    h.file("Library/LaunchAgents/empty.plist", plist(label("org.empty") + "<key>ProgramArguments</key><array/>"));
    h.file("Library/LaunchAgents/nolabel.plist", plist("<key>Program</key><string>/x</string>"));
    h.file("Library/LaunchAgents/intlabel.plist", plist("<key>Label</key><integer>3</integer>"));
    // The com.apple. prefix is matched with case: this job is hidden, while Com.apple.shown is
    // listed. The .plist suffix is case-sensitive too, so upper.PLIST is ignored, and the
    // truncated broken.plist is skipped without spoiling the rest of the list.
    h.file("Library/LaunchAgents/apple.plist", plist(label("com.apple.hidden")));
    h.file("Library/LaunchAgents/capple.plist", plist(label("Com.apple.shown")));
    h.file("Library/LaunchAgents/upper.PLIST", plist(label("org.upper")));
    h.file("Library/LaunchAgents/broken.plist", std::string("<plist><dict><key>Label"));
    h.file("Library/LaunchAgents/dup.plist", plist(label("dup")));
    h.file("Library/LaunchAgents/composed.plist", plist(label("\xc3\xa9" "a")));      // "éa"
    h.file("Library/LaunchAgents/decomposed.plist", plist(label("e\xcc\x81x")));      // "e" + U+0301 + "x"
    // The program is the first word of Exec with its quotes taken off, here "/opt/my sync". The
    // space inside the quotes does not split it, and --quiet and the field code %U are dropped.
    desktop("sync.desktop", "Exec=\"/opt/my sync\" --quiet %U\n");
    // Either Hidden=true or X-GNOME-Autostart-enabled=false turns an entry off, yet it stays in
    // the list with enabled false. Its label is the file name without .desktop.
    desktop("hidden.desktop", "Exec=/opt/h\nHidden=true\n");
    desktop("gnome.desktop", "Exec=/opt/g\nX-GNOME-Autostart-enabled=false\n");
    desktop("dup.desktop", "Exec=/opt/dup\n");
    // Neither of these is listed: one has the right group but the wrong suffix, the other the
    // right suffix but no [Desktop Entry] group.
    h.file(".config/autostart/notes.txt", std::string("[Desktop Entry]\n"));
    h.file(".config/autostart/noentry.desktop", std::string("[Other]\nExec=/x\n"));
    h.symlink(".config/autostart/link.desktop", autostart / "sync.desktop");

    std::vector<std::tuple<QString, QString, bool, std::string>> got;
    for (const auto& a : LaunchAgents::list())
        got.emplace_back(a.label, a.program, a.enabled, a.url.filename().native());
    // Order goes by character code, so capitals come before small letters: Org.alpha precedes dup.
    // Accented labels are compared in composed form. Compared raw, "e" + U+0301 + "x" would land
    // between dup and gnome; composed, it begins with é, past the plain letters, and its x then
    // puts it after "éa".
    const std::vector<std::tuple<QString, QString, bool, std::string>> expected{
        {"Com.apple.shown", "", true, "capple.plist"},
        {"Org.alpha", "/opt/a", true, "a.plist"},
        {"dup", "", true, "dup.plist"},            // same label: the job folder's one first
        {"dup", "/opt/dup", true, "dup.desktop"},
        {"gnome", "/opt/g", false, "gnome.desktop"},
        {"hidden", "/opt/h", false, "hidden.desktop"},
        {"link", "/opt/my sync", true, "link.desktop"},   // a linked entry starts at login too
        {"org.beta", "/opt/b", true, "b.plist"},
        {"org.empty", "", true, "empty.plist"},
        {"sync", "/opt/my sync", true, "sync.desktop"},
        {QString::fromUtf8("\xc3\xa9" "a"), "", true, "composed.plist"},   // é composed sorts as one letter
        {QString::fromUtf8("e\xcc\x81x"), "", true, "decomposed.plist"},
    };
    EXPECT_EQ(got, expected);
}

// The word after the arrow decides: disabled and true both mean off, enabled and false mean on.
// Quotes around a label are optional, and tabs or trailing blanks do not matter, as plain shows. A
// label that itself contains an arrow is left out of the result although its line says disabled.
TEST(LaunchAgents, DisabledLabelsFromPrintDisabled)
{
    const QString output =
        "disabled services = {\n"
        "\t\"com.example.off\" => disabled\n"
        "\t\"com.example.on\" => enabled\n"
        "\t\"com.example.old\" => true\n"
        "\t\"com.example.oldon\" => false\n"
        "\t\"a => b\" => disabled\n"
        "\tplain =>\tdisabled \n"
        "}\n";
    EXPECT_EQ(LaunchAgents::disabledLabels(output),
              (QSet<QString>{"com.example.off", "com.example.old", "plain"}));
    EXPECT_TRUE(LaunchAgents::disabledLabels("").isEmpty());
}

// A job is refused in both directions, even the one that would change nothing, so the answer does
// not depend on the current state. The byte comparison shows that a refused call writes nothing.
TEST_F(AgentsHome, JobsCannotBeSwitchedHere)
{
    const auto file = h.file("Library/LaunchAgents/j.plist", plist(label("com.example.agent")));
    const auto before = readAll(file);
    const auto agents = LaunchAgents::list();
    ASSERT_EQ(agents.size(), 1u);
    EXPECT_TRUE(agents[0].enabled);   // nothing reports a job disabled
    EXPECT_FALSE(LaunchAgents::set(agents[0], false));
    EXPECT_FALSE(LaunchAgents::set(agents[0], true));
    EXPECT_EQ(readAll(file), before);
}

TEST_F(AgentsHome, AutostartEntriesSwitchByTheirHiddenKey)
{
    // A comment, a blank line and a second group with its own Exec are there to be preserved, so a
    // rewrite that drops foreign lines shows up below. There is no Hidden key, which means
    // switching on has to add one.
    const std::string body = "# keep me\nName=Sync\nExec=/opt/sync\nX-GNOME-Autostart-enabled=false\n\n"
                             "[Desktop Action x]\nExec=/opt/sync -x\n";
    const auto file = desktop("sync.desktop", body);
    ::chmod(file.c_str(), 0640);
    auto agent = LaunchAgents::list().at(0);
    EXPECT_FALSE(agent.enabled);

    ASSERT_TRUE(LaunchAgents::set(agent, true));
    // Listed again because the record held here still says off; a fresh list reads what set()
    // wrote.
    agent = LaunchAgents::list().at(0);
    EXPECT_TRUE(agent.enabled);
    const std::string on = readAll(file);
    EXPECT_NE(on.find("Hidden=false\n"), std::string::npos);
    EXPECT_NE(on.find("X-GNOME-Autostart-enabled=true\n"), std::string::npos);
    EXPECT_NE(on.find("# keep me\n"), std::string::npos);
    EXPECT_NE(on.find("[Desktop Action x]\nExec=/opt/sync -x\n"), std::string::npos);
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type and keeps the permission bits. Under the common umask 022 a
    // newly created file would get 0644, so 0640 shows that the rewrite carried the old mode over.
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    ASSERT_TRUE(LaunchAgents::set(agent, false));
    EXPECT_FALSE(LaunchAgents::list().at(0).enabled);
    EXPECT_NE(readAll(file).find("Hidden=true\n"), std::string::npos);
    // No leftovers from the rewrite.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(autostart), {}), 1);
}

TEST_F(AgentsHome, SwitchingOnOverridesEveryDisablingLine)
{
    // Disabled twice over (a repeated key, a numeric boolean): switching on must really enable it.
    const auto file = desktop("twice.desktop", "Exec=/opt/t\nHidden=false\nX-GNOME-Autostart-enabled=0\nHidden=true\n");
    auto agent = LaunchAgents::list().at(0);
    EXPECT_FALSE(agent.enabled);
    ASSERT_TRUE(LaunchAgents::set(agent, true));
    EXPECT_TRUE(LaunchAgents::list().at(0).enabled);
    const std::string on = readAll(file);
    // Searches the whole file, because correcting just the first Hidden key would leave the later
    // Hidden=true in place.
    EXPECT_EQ(on.find("Hidden=true"), std::string::npos) << on;
    EXPECT_NE(on.find("X-GNOME-Autostart-enabled=true\n"), std::string::npos) << on;
}

TEST_F(AgentsHome, OnlyTheUsersOwnEntriesAreRewritten)
{
    const auto outside = h.file("elsewhere/app.desktop", std::string("[Desktop Entry]\nExec=/x\n"));
    const auto before = readAll(outside);
    // The record is built by hand, as list() does not return a path outside the autostart folders.
    // It shows that set() goes by where the file is, even when the record itself is well formed.
    EXPECT_FALSE(LaunchAgents::set({outside, "app", "/x", true}, false));
    EXPECT_EQ(readAll(outside), before);

    // A link in the user's folder: the user's own copy takes its place, the target stays.
    const auto link = h.symlink(".config/autostart/link.desktop", outside);
    ASSERT_TRUE(LaunchAgents::set({link, "link", "/x", true}, false));
    EXPECT_EQ(readAll(outside), before);
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    // The target's text is a single group ending in a newline, so the new key can simply follow
    // it: the copy is those two lines plus Hidden=true.
    EXPECT_EQ(readAll(link), before + "Hidden=true\n");
    EXPECT_FALSE(LaunchAgents::list().at(0).enabled);

    // Links to what is no entry file are neither listed nor switched, and never hang.
    const auto fifo = h / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto toFifo = h.symlink(".config/autostart/fifo.desktop", fifo);
    const auto dangling = h.symlink(".config/autostart/gone.desktop", h / "gone");
    EXPECT_EQ(LaunchAgents::list().size(), 1u);
    EXPECT_FALSE(LaunchAgents::set({toFifo, "fifo", "", true}, false));
    EXPECT_FALSE(LaunchAgents::set({dangling, "gone", "", true}, false));
    EXPECT_TRUE(std::filesystem::is_symlink(toFifo));
    // Switching off an entry whose file does not exist must fail rather than create a file holding
    // little but Hidden=true.
    EXPECT_FALSE(LaunchAgents::set({autostart / "missing.desktop", "missing", "", true}, false));
    EXPECT_FALSE(std::filesystem::exists(autostart / "missing.desktop"));
}

// A system-wide entry (XDG_CONFIG_DIRS pointed into the fake home) is listed once, even when
// the user's folder holds an entry of the same name; switching it off writes the user's
// override and leaves the system file alone; switching it on removes the override again.
TEST_F(AgentsHome, SystemAutostartEntryIsSwitchedByTheUsersOverride)
{
    kelvra::test::ScopedEnv env;
    // The variable names the parent folder; entries are looked for in its autostart subfolder,
    // here etc/xdg/autostart.
    env.set("XDG_CONFIG_DIRS", (h / "etc/xdg").native());
    const std::string text = "[Desktop Entry]\nType=Application\nName=Tray\nExec=/usr/bin/tray --bg\n";
    const auto system = h.file("etc/xdg/autostart/tray.desktop", text);
    h.file("etc/xdg/autostart/other.desktop", std::string("[Desktop Entry]\nExec=/usr/bin/other\n"));
    ::chmod(system.c_str(), 0444);

    auto agents = LaunchAgents::list();
    ASSERT_EQ(agents.size(), 2u);
    // Index 1 is tray because other sorts before it. While the user has no override, the record's
    // url is the system file itself.
    EXPECT_EQ(agents[1], (LaunchAgent{system, "tray", "/usr/bin/tray", true}));

    ASSERT_TRUE(LaunchAgents::set(agents[1], false));
    const auto override = autostart / "tray.desktop";
    EXPECT_EQ(readAll(system), text);
    EXPECT_NE(readAll(override).find("Hidden=true\n"), std::string::npos);
    agents = LaunchAgents::list();
    ASSERT_EQ(agents.size(), 2u);   // the override stands in for the entry, never beside it
    EXPECT_EQ(agents[1], (LaunchAgent{override, "tray", "/usr/bin/tray", false}));

    // This record comes from the second listing, so its url is the override. The system entry
    // starts by default and the override only switched it off, so removing the override is enough
    // to turn tray on.
    ASSERT_TRUE(LaunchAgents::set(agents[1], true));
    EXPECT_FALSE(std::filesystem::exists(override));
    agents = LaunchAgents::list();
    ASSERT_EQ(agents.size(), 2u);
    EXPECT_EQ(agents[1], (LaunchAgent{system, "tray", "/usr/bin/tray", true}));
    EXPECT_EQ(readAll(system), text);

    // A short override written by another tool names the program of the entry it hides.
    h.file(".config/autostart/other.desktop", std::string("[Desktop Entry]\nHidden=true\n"));
    agents = LaunchAgents::list();
    ASSERT_EQ(agents.size(), 2u);
    EXPECT_EQ(agents[0], (LaunchAgent{autostart / "other.desktop", "other", "/usr/bin/other", false}));
}

// A user's entry that differs from the system one is the user's own work: switching it on
// rewrites it rather than throwing it away. A system entry shipped switched off is switched on
// by an override that says so.
TEST_F(AgentsHome, UsersOwnCopyOfASystemEntryIsKept)
{
    kelvra::test::ScopedEnv env;
    env.set("XDG_CONFIG_DIRS", (h / "etc/xdg").native());
    h.file("etc/xdg/autostart/tray.desktop", std::string("[Desktop Entry]\nExec=/usr/bin/tray\n"));
    // Differs from the system entry in Exec as well as in Hidden. Deleting this file would also
    // turn tray on, but would lose --quiet.
    const auto mine = desktop("tray.desktop", "Exec=/usr/bin/tray --quiet\nHidden=true\n");
    ASSERT_TRUE(LaunchAgents::set(LaunchAgents::list().at(0), true));
    EXPECT_NE(readAll(mine).find("--quiet"), std::string::npos);
    EXPECT_TRUE(LaunchAgents::list().at(0).enabled);

    const auto off = h.file("etc/xdg/autostart/off.desktop",
                            std::string("[Desktop Entry]\nExec=/usr/bin/off\nX-GNOME-Autostart-enabled=false\n"));
    auto agents = LaunchAgents::list();
    ASSERT_EQ(agents.at(0), (LaunchAgent{off, "off", "/usr/bin/off", false}));
    // Removing a user file could not help here, as the system file itself says off. The on state
    // has to be written into the user's folder, which is why the url checked below has moved
    // there.
    ASSERT_TRUE(LaunchAgents::set(agents[0], true));
    EXPECT_TRUE(LaunchAgents::list().at(0).enabled);
    EXPECT_EQ(LaunchAgents::list().at(0).url, autostart / "off.desktop");
}

namespace {
// The programs a real XDG autostart implementation (dex, where installed) would start in
// this home, or nullopt without dex.
std::optional<QString> dexWouldStart(const FakeHome& h)
{
    // Without dex the caller gets nullopt, not an empty string: empty output would read as "starts
    // nothing" and fail the rounds that are switched on.
    if (::access("/usr/bin/dex", X_OK) != 0)
        return std::nullopt;
    kelvra::test::ScopedEnv env;
    // Both variables point into the fake home so that dex reads the entries written there and not
    // the real user's. XDG_CONFIG_DIRS is left to the caller, which must have set it already.
    env.set("HOME", h.root().native()).set("XDG_CONFIG_HOME", (h / ".config").native());
    // With --dry-run dex prints what it would start without starting it. The exit status is not
    // looked at, so a failed run shows up only through its output.
    const auto r = Shell::run("/usr/bin/dex", {"--autostart", "--dry-run"}, {std::chrono::seconds(30), 1 << 20, {}});
    return r.output;
}
} // namespace

// A system entry shipped switched off: every switch takes effect, however often, and the
// session (dex) starts the program exactly when the switch says it is on.
TEST_F(AgentsHome, SystemEntryShippedOffSwitchesEveryTime)
{
    kelvra::test::ScopedEnv env;
    env.set("XDG_CONFIG_DIRS", (h / "etc/xdg").native()).set("XDG_CURRENT_DESKTOP", std::nullopt);
    const std::string text = "[Desktop Entry]\nType=Application\nName=Sync\nExec=/usr/bin/sync-daemon\nHidden=true\n";
    const auto system = h.file("etc/xdg/autostart/sync.desktop", text);
    EXPECT_FALSE(LaunchAgents::list().at(0).enabled);
    // The first round has to override the system file, the second has to undo that, and the rest
    // show that repetition piles nothing up: the list stays at one entry. The record is fetched
    // anew each round because its url may have moved.
    for (const bool on : {true, false, true, false, true}) {
        ASSERT_TRUE(LaunchAgents::set(LaunchAgents::list().at(0), on)) << on;
        const auto agents = LaunchAgents::list();
        ASSERT_EQ(agents.size(), 1u);
        EXPECT_EQ(agents[0].enabled, on);
        if (const auto started = dexWouldStart(h)) {
            EXPECT_EQ(started->contains("/usr/bin/sync-daemon"), on) << started->toStdString();
        }
    }
    EXPECT_EQ(readAll(system), text);
}

// Entries the session leaves out are shown switched off, and switching them on is refused
// rather than written for nothing.
TEST_F(AgentsHome, EntriesTheSessionLeavesOutAreShownOff)
{
    kelvra::test::ScopedEnv env;
    env.set("XDG_CONFIG_DIRS", (h / "etc/xdg").native());
    const auto tool = h.file("bin/tool", std::string("#!/bin/sh\n"));
    ::chmod(tool.c_str(), 0755);
    // Each row gives a desktop, the keys put in both entries and whether the session starts them.
    // XDG_CURRENT_DESKTOP is a colon-separated list read from the left: for ubuntu:GNOME,
    // OnlyShowIn=ubuntu settles it before NotShowIn=GNOME counts. An empty value matches no
    // desktop, so OnlyShowIn leaves the entry out. TryExec may be a full path or, as with sh, a
    // bare name to look up.
    const struct {
        const char* desktops;   // XDG_CURRENT_DESKTOP
        std::string keys;
        bool started;
    } cases[] = {
        {"GNOME", "OnlyShowIn=KDE;XFCE;\n", false},
        {"ubuntu:GNOME", "OnlyShowIn=GNOME;\n", true},
        {"", "OnlyShowIn=GNOME;\n", false},
        {"KDE", "NotShowIn=KDE;\n", false},
        {"GNOME", "NotShowIn=KDE;\n", true},
        {"ubuntu:GNOME", "OnlyShowIn=ubuntu;NotShowIn=GNOME;\n", true},   // the first named desktop decides
        {"GNOME", "TryExec=" + (h / "bin/missing").native() + "\n", false},
        {"GNOME", "TryExec=" + tool.native() + "\n", true},
        {"GNOME", "TryExec=kelvra-no-such-program\n", false},
        {"GNOME", "TryExec=sh\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys + " in " + c.desktops);
        env.set("XDG_CURRENT_DESKTOP", std::string(c.desktops));
        const auto user = desktop("entry.desktop", "Exec=/usr/bin/entry\n" + c.keys);
        // The same keys go into a user entry and a system entry, since switching rewrites the
        // first but needs an override for the second. By label, entry sorts before system, so
        // agents[0] is the user's.
        const auto system = h.file("etc/xdg/autostart/system.desktop", "[Desktop Entry]\nExec=/usr/bin/system\n" + c.keys);
        const auto agents = LaunchAgents::list();
        ASSERT_EQ(agents.size(), 2u);
        for (const auto& a : agents)
            EXPECT_EQ(a.enabled, c.started) << a.label.toStdString();
        // Changing Hidden could not bring back an entry that is left out by its desktop or TryExec
        // keys. A refusal must therefore leave the user's file as it was and create no override
        // for the system one.
        if (!c.started) {
            const std::string before = readAll(user);
            EXPECT_FALSE(LaunchAgents::set(agents[0], true));
            EXPECT_FALSE(LaunchAgents::set(agents[1], true));
            EXPECT_EQ(readAll(user), before);
            EXPECT_FALSE(std::filesystem::exists(autostart / "system.desktop"));
        }
        std::filesystem::remove(user);
        std::filesystem::remove(system);
    }
}
