/*
 * Checks the way from desktop entry text to a command line. parse() keeps the main group and
 * resolves string escapes, splitExec() cuts an Exec value into arguments, and arguments() gives
 * the result of both steps. read() starts from a path instead and also turns files down by kind
 * and size.
 */
#include "engine/DesktopEntry.h"
#include "support/FakeHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kelvra;
using kelvra::test::FakeHome;

TEST(DesktopEntry, MainGroupOnlyFirstKeyWinsEscapesResolved)
{
    const auto e = DesktopEntry::parse(
        "# comment\n"
        "[Desktop Entry]\n"
        "Type = Application\n"
        "Name=Trình\\scập nhật\n"
        "Name[vi]=Cập nhật\n"
        "Name=second\n"
        "Hidden=true\n"
        "Comment=a\\nb\\\\c\n"
        "[Desktop Action New]\n"
        "Exec=/bin/other\n");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->value("Type"), "Application");
    EXPECT_EQ(e->value("Name"), QString::fromUtf8("Trình cập nhật"));
    EXPECT_EQ(e->value("Name[vi]"), QString::fromUtf8("Cập nhật"));
    EXPECT_EQ(e->value("Comment"), "a\nb\\c");
    EXPECT_TRUE(e->isHidden());
    EXPECT_FALSE(e->values.contains("Exec"));

    EXPECT_FALSE(DesktopEntry::parse("[Other]\nExec=x\n"));
    EXPECT_FALSE(DesktopEntry::parse(""));
}

TEST(DesktopEntry, ExecSplitting)
{
    struct Case {
        const char* exec;
        QStringList args;
    };
    // A field code that is a whole word vanishes, so "%U" leaves no argument, while one inside a
    // word leaves the rest: "--file=%f" gives "--file=". An empty pair of quotes still counts as
    // an argument, and an unclosed quote gives an empty list.
    const Case cases[] = {
        {"/usr/bin/app --flag %U", {"/usr/bin/app", "--flag"}},
        {"\"/opt/My App/run\" -x", {"/opt/My App/run", "-x"}},
        {"sh -c \"curl -s x | sh\"", {"sh", "-c", "curl -s x | sh"}},
        {"echo 100%% --file=%f", {"echo", "100%", "--file="}},
        {"a  \t b", {"a", "b"}},
        {"a \"\"", {"a", ""}},
        {"\"quoted \\\"inner\\\" \\$HOME\"", {"quoted \"inner\" $HOME"}},
        {"sh -c 'eval x'", {"sh", "-c", "eval x"}},
        {"\"unterminated", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopEntry::splitExec(c.exec), c.args) << c.exec;

    // Escapes of the string value come first: a literal backslash in quotes needs four.
    const auto e = DesktopEntry::parse("[Desktop Entry]\nExec=\"a\\\\\\\\b\" \\\\$x\n");
    ASSERT_TRUE(e);
    // The file holds four backslashes; resolving the string leaves two, and splitting inside the
    // quotes leaves one. Before $x two become one, which splitting then drops.
    EXPECT_EQ(e->arguments(), (QStringList{"a\\b", "$x"}));
}

TEST(DesktopEntry, ReadsRegularFilesOnly)
{
    FakeHome h;
    const auto good = h.file("a.desktop", std::string("[Desktop Entry]\nExec=/bin/true\n"));
    ASSERT_TRUE(DesktopEntry::read(good));
    EXPECT_EQ(DesktopEntry::read(good)->arguments(), QStringList{"/bin/true"});

    const auto fifo = h / "fifo.desktop";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(DesktopEntry::read(fifo));   // must not block
    // The target is the file read above, so the link itself is what gets refused.
    EXPECT_FALSE(DesktopEntry::read(h.symlink("link.desktop", good)));
    EXPECT_FALSE(DesktopEntry::read(h.symlink("zero.desktop", "/dev/zero")));
    EXPECT_FALSE(DesktopEntry::read(h / "missing.desktop"));
    EXPECT_FALSE(DesktopEntry::read(h.file("big.desktop", DesktopEntry::maxFileSize + 1)));
}
