#include "engine/SafetyGuard.h"
#include "support/FakeHome.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

using namespace kelvra;
using kelvra::test::FakeHome;

namespace {
const QString P = QStringLiteral("Thư mục được bảo vệ");
const QString O = QStringLiteral("Ngoài thư mục kiểm thử");
const QString A;   // allowed

QString answer(const std::filesystem::path& url, const std::filesystem::path& home, bool testMode)
{
    return SafetyGuard::refusal(url, home, testMode).value_or(QString());
}

struct Case {
    std::string path;   // "H/..." is below the home, anything else is absolute
    QString expected;
};
} // namespace

TEST(SafetyGuard, RulesInsideAndOutsideTheHome)
{
    FakeHome h;
    const std::string H = h.root().native();
    const Case cases[] = {
        {"H", P}, {"H/", P}, {"H/Documents", P}, {"H/Library", P}, {"H/.zshrc", P},
        {"H/.Trash", P}, {"H/.config", P},
        {"H/Documents/report.pdf", A}, {"H/Downloads/setup.dmg", A}, {"H/.config/app/x", A},
        {"H/.ssh/id_rsa.pub", P}, {"H/.aws/x/y", P}, {"H/.GnuPG/a/b/c", P},
        {"H/Library/Caches", P}, {"H/Library/Caches/com.example.app", A},
        {"H/Library/Keychains/x", P}, {"H/LIBRARY/Mobile Documents/x/y", P},
        {"H/Library/Preferences/com.apple.finder.plist", P},
        {"H/Library/Preferences/com.example.plist", A},
        {"H/Library/Containers/com.apple.mail/Data/Library/Mail Downloads", P},
        {"H/Library/Containers/com.apple.mail/Data/Library/Mail Downloads/a.pdf", A},
        {"H/Library/Containers/com.apple.Safari/x", P},
        {"H/Library/Containers/com.example/x", A},
        {"H/Library/Group Containers/group.com.apple.notes/x", P},
        {"H/Pictures/Photos Library.photoslibrary", A},
        {"H/Pictures/Photos Library.photoslibrary/database/x", P},
        {"H/Music/x.musiclibrary/y", P},
        {"H/Downloads/./x/../setup.dmg", A},   // judged as H/Downloads/setup.dmg
        {"H/Downloads/../.ssh/id_rsa", P},
        {"H/Downloads/\xff\xfe.bin", A}, {"H/.ssh/\xff", P},
        {"/Applications/Example.app", A}, {"/Applications", P}, {"/Applications/", P},
        {"/Library/LaunchAgents/com.example.plist", A},
        {"/Library/LaunchDaemons/com.example.plist", A},
        {"/Library/LaunchAgents/x/y", P}, {"/Library/Preferences/x", P},
        {"/Users", P}, {"/", P}, {"/Users/Shared/x", A}, {"/Users/other/x", P},
        {"/Volumes/Disk", P}, {"/Volumes/Disk/x", A},
        {"/System/Volumes/Data/Users/Shared/x", A}, {"/System/Volumes/Data/Users/other/x", P},
        {"/usr/bin/ls", P}, {"/etc/passwd", P}, {"/..", P}, {"relative/x", P},
        {"/Applications/../etc/passwd", P},
    };
    for (const auto& c : cases) {
        const std::string p = c.path.starts_with("H") ? H + c.path.substr(1) : c.path;
        EXPECT_EQ(answer(p, h.root(), false), c.expected) << c.path;
    }
    // The home folders above the home are refused too.
    EXPECT_EQ(answer(h.root().parent_path(), h.root(), false), P);
}

TEST(SafetyGuard, SymbolicLinks)
{
    FakeHome h;
    h.file(".ssh/id_rsa", "secret");
    h.symlink("Downloads/keys", h / ".ssh");            // a link to a protected tree
    h.symlink("Downloads/id_rsa", h / ".ssh/id_rsa");   // a link to a protected file
    h.symlink("home-link", h.root());
    h.dir("Downloads/real");

    // A link is judged where it is, as itself.
    EXPECT_EQ(answer(h / "Downloads/keys", h.root(), false), A);
    EXPECT_EQ(answer(h / "Downloads/id_rsa", h.root(), false), A);
    // A parent that is a link is judged where it leads.
    EXPECT_EQ(answer(h / "Downloads/keys/id_rsa", h.root(), false), P);
    EXPECT_EQ(answer(h / "home-link/.ssh/id_rsa", h.root(), false), P);
    EXPECT_EQ(answer(h / "home-link/Documents", h.root(), false), P);
    // The home reached through a link is the same home.
    EXPECT_EQ(answer(h / "Documents/x", h / "home-link", false), A);
    EXPECT_EQ(answer(h / "Documents", h / "home-link", false), P);

    // ".." is resolved as text before the parent is resolved: the judged path is what a
    // remover has to remove, not what the kernel would make of "keys/..".
    EXPECT_EQ(SafetyGuard::judgedPath(h / "Downloads/keys/../id_rsa"), h / "Downloads/id_rsa");
    EXPECT_EQ(SafetyGuard::judgedPath(h / "Downloads/keys/id_rsa"), h / ".ssh/id_rsa");
    EXPECT_EQ(SafetyGuard::judgedPath(h / "Downloads/keys"), h / "Downloads/keys");
    EXPECT_EQ(SafetyGuard::judgedPath(h / "Downloads/real/"), h / "Downloads/real");
    EXPECT_EQ(SafetyGuard::judgedPath("/no/such/dir/x"), "/no/such/dir/x");
}

TEST(SafetyGuard, TestMode)
{
    FakeHome h;
    const Case cases[] = {
        {"H", P}, {"H/Library", P}, {"H/Library/Caches/x", A}, {"H/Downloads/a", A},
        {"/tmp/elsewhere/x", O}, {"/Applications/Example.app", O}, {"/Users/Shared/x", O},
        {"/Volumes/Disk/.Trash-1000", O},
        {"/", P},   // fewer than two pieces comes first
    };
    for (const auto& c : cases) {
        const std::string p = c.path.starts_with("H") ? h.root().native() + c.path.substr(1) : c.path;
        EXPECT_EQ(answer(p, h.root(), true), c.expected) << c.path;
    }
    // A sibling whose name merely starts with the home's name is outside.
    EXPECT_EQ(answer(h.root().native() + "2/x", h.root(), true), O);
}

TEST(SafetyGuard, HomeThatConfinesNothingRefusesEverything)
{
    for (const char* home : {"", "/", "//"}) {
        EXPECT_EQ(answer("/tmp/x/y", home, true), O) << home;
        EXPECT_EQ(answer("/Users/Shared/x", home, false), P) << home;
    }
}

// The standard folders themselves stay where the platform names them differently: a
// freedesktop home's Videos, and folders the user's language names (from user-dirs.dirs).
// Their contents may go as usual.
TEST(SafetyGuard, PlatformUserFoldersThemselves)
{
    FakeHome h;
    h.file(".config/user-dirs.dirs", std::string("XDG_DOWNLOAD_DIR=\"$HOME/T\xe1\xba\xa3i xu\xe1\xbb\x91ng\"\n"
                                                 "XDG_PICTURES_DIR=\"$HOME/Media/\xe1\xba\xa2nh\"\n"));
    h.dir("Media/\xe1\xba\xa2nh");
    h.symlink("pics", h / "Media/\xe1\xba\xa2nh");
    const std::string H = h.root().native();
    const Case cases[] = {
        {"H/Videos", P}, {"H/Videos/clip.mp4", A},
        {"H/T\xe1\xba\xa3i xu\xe1\xbb\x91ng", P}, {"H/t\xe1\xba\xa3i xu\xe1\xbb\x91ng", P},
        {"H/T\xe1\xba\xa3i xu\xe1\xbb\x91ng/setup.dmg", A},
        {"H/Media/\xe1\xba\xa2nh", P}, {"H/Media/\xe1\xba\xa2nh/a.jpg", A}, {"H/Media", A},
        {"H/pics", A},   // a link is judged as the link
        {"H/Music", P}, {"H/Downloads", P},   // the listed names keep their own rule
    };
    for (const auto& c : cases) {
        const std::string p = H + c.path.substr(1);
        EXPECT_EQ(answer(p, h.root(), false), c.expected) << c.path;
    }
    // A test home is judged by the listed names alone.
    EXPECT_EQ(answer(h / "Videos", h.root(), true), A);
}

// The freedesktop Trash folders themselves (home and $topdir ones, with their files/ and
// info/) stay; what lies inside files/ and info/ is how a Trash is emptied.
TEST(SafetyGuard, FreedesktopTrashFolders)
{
    FakeHome h;
    const auto xdg = h.dir("xdg-data");
    const QByteArray oldXdg = qgetenv("XDG_DATA_HOME");
    const bool hadXdg = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(xdg.native()));
    const Case cases[] = {
        {"H/.local/share/Trash", P}, {"H/.local/share/Trash/files", P}, {"H/.local/share/Trash/info", P},
        {"H/.local/share/Trash/files/a.txt", A}, {"H/.local/share/Trash/info/a.txt.trashinfo", A},
        {"H/.local/share/Trash/files/files", A}, {"H/.local/share/Trash/files/dir/x", A},
        {"H/xdg-data/Trash", P}, {"H/xdg-data/Trash/info", P}, {"H/xdg-data/Trash/files/b", A},
        {"/Volumes/Disk/.Trash-1000", P}, {"/Volumes/Disk/.Trash-1000/files", P},
        {"/Volumes/Disk/.Trash-1000/info", P}, {"/Volumes/Disk/.Trash-1000/files/x", A},
        {"/Volumes/Disk/.Trash", P}, {"/Volumes/Disk/.Trash/1000", P}, {"/Volumes/Disk/.Trash/1000/files", P},
        {"/Volumes/Disk/.Trash/1000/files/x", A}, {"/Volumes/Disk/.Trash-backup", A},
        {"H/Downloads/.Trash-1000", P},
        // The home's own .Trash keeps entries of any name.
        {"H/.Trash/1000", A}, {"H/.Trash/files", A}, {"H/.Trash/info", A},
    };
    for (const auto& c : cases) {
        const std::string p = c.path.starts_with("H") ? h.root().native() + c.path.substr(1) : c.path;
        EXPECT_EQ(answer(p, h.root(), false), c.expected) << c.path;
        if (c.path.starts_with("H")) {
            EXPECT_EQ(answer(p, h.root(), true), c.expected) << "test mode: " << c.path;
        }
    }
    if (hadXdg)
        qputenv("XDG_DATA_HOME", oldXdg);
    else
        qunsetenv("XDG_DATA_HOME");
}

// Key rings, password stores, certificates, mail and online accounts of a Linux desktop are
// refused at any depth; browser profiles that the privacy scanner cleans are not.
TEST(SafetyGuard, LinuxSecretsAndMail)
{
    FakeHome h;
    const Case cases[] = {
        {"H/.local/share/keyrings", P}, {"H/.local/share/keyrings/login.keyring", P},
        {"H/.local/share/kwalletd/kdewallet.kwl", P}, {"H/.password-store/mail/x.gpg", P},
        {"H/.pki", P}, {"H/.pki/nssdb/cert9.db", P}, {"H/.thunderbird/abc.default/Mail/a/b", P},
        {"H/.local/share/evolution/mail/x", P}, {"H/.config/goa-1.0/accounts.conf", P},
        {"H/.local/share/Keyrings/x", P},
        {"H/.mozilla/firefox/abc.default/cookies.sqlite", A}, {"H/.local/share/recently-used.xbel", A},
        {"H/.config/google-chrome/Default/History", A}, {"H/.local/share/keyrings-old", A},
    };
    for (const auto& c : cases) {
        const std::string p = h.root().native() + c.path.substr(1);
        EXPECT_EQ(answer(p, h.root(), false), c.expected) << c.path;
        EXPECT_EQ(answer(p, h.root(), true), c.expected) << "test mode: " << c.path;
    }
}

// The XDG base folders (defaults and those in force) go only piece by piece; a folder holding
// one of them, a secret or a home Trash goes not at all; secrets are found under the folders
// in force too. The same in test mode.
TEST(SafetyGuard, XdgBaseFoldersAndFoldersHoldingProtectedPlaces)
{
    FakeHome h;
    kelvra::test::ScopedEnv env;
    env.set("XDG_DATA_HOME", (h / "xdg").native())
        .set("XDG_CONFIG_HOME", (h / "xdgc").native())
        .set("XDG_STATE_HOME", (h / "deep/state").native())
        .set("XDG_CACHE_HOME", std::nullopt);
    const Case cases[] = {
        {"H/.local", P}, {"H/.local/share", P}, {"H/.local/state", P}, {"H/.cache", P}, {"H/.config", P},
        {"H/xdg", P}, {"H/xdgc", P}, {"H/deep", P}, {"H/deep/state", P},
        {"H/xdg/keyrings", P}, {"H/xdg/keyrings/login.keyring", P}, {"H/xdg/kwalletd/w.kwl", P},
        {"H/xdg/evolution/mail/x", P}, {"H/xdgc/goa-1.0", P}, {"H/xdgc/goa-1.0/accounts.conf", P},
        {"H/.cache/app", A}, {"H/.local/share/app", A}, {"H/.local/state/app/log", A}, {"H/xdg/app", A},
        {"H/xdgc/app/settings", A}, {"H/deep/state/app", A}, {"H/deep-other", A}, {"H/xdg/keyrings-old", A},
    };
    for (const auto& c : cases) {
        const std::string p = h.root().native() + c.path.substr(1);
        EXPECT_EQ(answer(p, h.root(), false), c.expected) << c.path;
        EXPECT_EQ(answer(p, h.root(), true), c.expected) << "test mode: " << c.path;
    }
}

// A test home of one piece ("/tmp", "/home") would let a cleaning remove anything in it.
TEST(SafetyGuard, OnePieceTestHomeRefusesEverything)
{
    for (const char* home : {"/tmp", "/home/", "/tmp/x/.."}) {
        EXPECT_EQ(answer("/tmp/x/y", home, true), O) << home;
        EXPECT_EQ(answer("/home/user/y", home, true), O) << home;
    }
    EXPECT_EQ(answer("/tmp/x/y", "/tmp/x", true), A);
}
