/*
 * Pins down how desktop entry text is parsed, edited and read from disk. Text goes through parse()
 * into groups that value() and boolean() look up, and through withKey() into edited text, which
 * several tests parse again so that the editor and the reader are held to the same rules. The Exec
 * splitter is tried alone on plain strings. The last test makes real files, because there the kind
 * of file decides the result.
 */
#include "platform/DesktopEntry.h"

#include "support/FakeHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kelvra;
using kelvra::Platform::DesktopEntry;

namespace {

// Both groups have an Exec, so a lookup in the wrong group shows. The line without "=" stands
// after the last key of the main group, where it tests both the parser and the place withKey()
// picks for a new key.
const QByteArray sample =
    "# comment\n"
    "[Desktop Entry]\n"
    "Type=Application\n"
    "Name = Sync\\sTool \n"
    "Name[vi]=Đồng bộ\n"
    "Exec=\"/opt/my app/sync\" --quiet %U\n"
    "X-GNOME-Autostart-enabled=false\n"
    "broken line\n"
    "\n"
    "[Desktop Action new]\n"
    "Exec=/opt/sync --new\n";

} // namespace

TEST(DesktopEntry, ParsesGroupsKeysAndEscapes)
{
    const auto e = DesktopEntry::parse(sample);
    ASSERT_TRUE(e);
    // The comment, the blank line and the line without "=" neither open a group nor make the whole
    // parse fail.
    ASSERT_EQ(e->groups.size(), 2u);
    // Blanks around "=" and at the end of the line are dropped before \s is turned into a space,
    // so "Name = Sync\sTool " reads as "Sync Tool".
    EXPECT_EQ(e->value("Name"), QStringLiteral("Sync Tool"));
    EXPECT_EQ(e->value("Name[vi]"), QStringLiteral("Đồng bộ"));
    EXPECT_EQ(e->value("Exec", "Desktop Action new"), QStringLiteral("/opt/sync --new"));
    EXPECT_FALSE(e->value("Hidden"));
    EXPECT_FALSE(e->boolean("X-GNOME-Autostart-enabled", true));
    // The fallback counts only for an absent key: Hidden gives true here, while the autostart key
    // above is present and its false beats the same fallback.
    EXPECT_TRUE(e->boolean("Hidden", true));
    EXPECT_FALSE(DesktopEntry::parse("[Other]\nA=b\n"));
    EXPECT_FALSE(DesktopEntry::parse(""));
}

TEST(DesktopEntry, SplitsExecByItsQuotingRules)
{
    struct Case { QString exec; QStringList args; };
    // A field code standing alone leaves no argument, but one inside a word leaves the rest:
    // "--file=%f" becomes "--file=". A quoted empty string is still an argument. An unclosed quote
    // gives an empty list, just as empty input does, so callers cannot tell the two apart.
    const Case cases[] = {
        {"/usr/bin/app --flag %U", {"/usr/bin/app", "--flag"}},
        {"\"/opt/my app/run\" \"a \\\"b\\\" \\$HOME\"", {"/opt/my app/run", "a \"b\" $HOME"}},
        {"sh -c \"echo 100%%\"", {"sh", "-c", "echo 100%%"}},   // inside quotes %% is left alone
        {"app 100%%", {"app", "100%"}},
        {"app --file=%f x", {"app", "--file=", "x"}},
        {"  app   \"\"  ", {"app", ""}},
        {"app \"unclosed", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopEntry::execArguments(c.exec), c.args) << c.exec.toStdString();
}

TEST(DesktopEntry, WithKeyEditsOneLineAndKeepsTheRest)
{
    // Existing key in the main group: replaced in place, the action's Exec untouched.
    QByteArray t = DesktopEntry::withKey(sample, "X-GNOME-Autostart-enabled", "true");
    // replace() changes the array it is called on, hence the copy of the sample. Comparing the
    // whole text also proves that spacing, comments and the broken line survive the edit.
    EXPECT_EQ(t, QByteArray(sample).replace("enabled=false", "enabled=true"));
    // New key: added after the group's last key, before the blank line.
    t = DesktopEntry::withKey(sample, "Hidden", "true");
    EXPECT_TRUE(t.contains("enabled=false\nHidden=true\nbroken line\n"));
    EXPECT_TRUE(t.startsWith("# comment\n[Desktop Entry]\n"));
    EXPECT_TRUE(DesktopEntry::parse(t)->boolean("Hidden", false));
    // Missing group: appended.
    t = DesktopEntry::withKey("# only a comment", "Hidden", "true");
    // The input does not end in a newline, so its line is ended first; otherwise the new header
    // would become part of the comment.
    EXPECT_EQ(t, QByteArray("# only a comment\n\n[Desktop Entry]\nHidden=true\n"));
}

TEST(DesktopEntry, RepeatedKeysAndNumericBooleans)
{
    // The last line of a repeated key is the one in force; an edit must change all of them.
    const QByteArray twice = "[Desktop Entry]\nHidden=false\nName=A\n[Other]\nHidden=x\n"
                             "[Desktop Entry]\nHidden=true\n";
    // The two main groups are read as one: false in the first, then true in the second, gives
    // true.
    ASSERT_TRUE(DesktopEntry::parse(twice)->boolean("Hidden", false));
    const QByteArray edited = DesktopEntry::withKey(twice, "Hidden", "false");
    EXPECT_EQ(edited, QByteArray("[Desktop Entry]\nHidden=false\nName=A\n[Other]\nHidden=x\n"
                                 "[Desktop Entry]\nHidden=false\n"));
    // The fallback is the opposite of the value written, so false can only come from the text.
    EXPECT_FALSE(DesktopEntry::parse(edited)->boolean("Hidden", true));

    struct Case { const char* value; bool fallback; bool expected; };
    // For the recognised values the fallback is the opposite of the expected result, which proves
    // the text was read. The others must return the fallback: "True" shows that case matters,
    // "yes" that only the listed spellings count.
    const Case cases[] = {{"1", false, true}, {"0", true, false}, {"true ", false, true},
                          {"True", false, false}, {"yes", true, true}, {"", false, false}};
    for (const auto& c : cases)
        EXPECT_EQ(DesktopEntry::parse(QByteArray("[Desktop Entry]\nX=") + c.value + "\n")->boolean("X", c.fallback),
                  c.expected) << c.value;
}

// The editor and the reader agree on which lines open a group, wherever a byte-order mark
// stands: the switch written is the switch read, both ways, and the other groups stay.
TEST(DesktopEntry, EditAndReadAgreeAroundAByteOrderMark)
{
    // Only the first text has no unmarked main header, so there the mark has to be accepted. For
    // the other two the test asks only that both sides treat the marked line alike.
    const char* const texts[] = {
        "\xEF\xBB\xBF[Desktop Entry]\nName=A\nHidden=false\n",                  // opening the file
        "[Desktop Entry]\nName=A\n[Desktop Action x]\nExec=x\n"
        "\xEF\xBB\xBF[Desktop Entry]\nHidden=false\n",                             // opening a later line
        "[Other]\nK=v\n\xEF\xBB\xBF[Desktop Entry]\nHidden=false\n[Desktop Entry]\nName=B\n",
    };
    for (const char* text : texts) {
        const auto before = DesktopEntry::parse(text);
        ASSERT_TRUE(before) << text;
        for (const char* value : {"true", "false", "true"}) {
            const QByteArray edited = DesktopEntry::withKey(text, "Hidden", value);
            const auto after = DesktopEntry::parse(edited);
            ASSERT_TRUE(after) << text;
            EXPECT_EQ(after->value("Hidden"), QString::fromLatin1(value)) << text << " -> " << edited.constData();
            // Everything read before the edit is looked up again by group and key, so a line that
            // slipped into another group would be noticed.
            for (const auto& g : before->groups) {
                for (const auto& [k, v] : g.keys) {
                    if (!(g.name == DesktopEntry::mainGroup && k == "Hidden")) {
                        EXPECT_EQ(after->value(k, g.name), before->value(k, g.name)) << text;
                    }
                }
            }
        }
    }
}

TEST(DesktopEntry, ReadsOnlyRegularFiles)
{
    test::FakeHome home;
    const auto file = home.file("a.desktop", std::string(sample.constData()));
    EXPECT_TRUE(DesktopEntry::read(file));
    // The link is refused although its target is the very file that was just read.
    EXPECT_FALSE(DesktopEntry::read(home.symlink("link.desktop", file)));
    const auto fifo = home / "fifo.desktop";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(DesktopEntry::read(fifo));   // must not hang
    EXPECT_FALSE(DesktopEntry::read(home / "missing.desktop"));
}
