/*
 * Lays out bundles in a fake home folder, calls Apps::installed and checks which folders count as
 * applications, which values and defaults they get and how they are sorted. Each test creates its
 * own FakeHome and fills it through makeApp or makeBundle before listing. The results are then
 * compared as a list of names, or looked up by name where single fields matter. Store receipts are
 * imitated by a hook that lasts as long as a StoreReceipts object.
 */
#include "Bundles.h"

#include "platform/ApplicationFacts.h"
#include "services/Apps.h"
#include "support/Outcomes.h"

#include <QLocale>
#include <QStringList>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

QStringList names(const std::vector<InstalledApp>& apps)
{
    // Keeps the order of the list, so comparing the result checks the sorting as well as the
    // selection.
    QStringList out;
    for (const auto& a : apps)
        out << a.name;
    return out;
}

// The result points into the vector passed in, so callers keep that vector in a local variable and
// never pass a temporary. Null means that no application has the name.
const InstalledApp* byName(const std::vector<InstalledApp>& apps, const QString& name)
{
    for (const auto& a : apps)
        if (a.name == name)
            return &a;
    return nullptr;
}

// Emulates the receipt file of a store-installed bundle for the duration of a test.
struct StoreReceipts {
    StoreReceipts()
    {
        Platform::setStoreReceiptCheckForTesting([](const std::filesystem::path& b) {
            // lstat only asks whether an entry exists: it does not follow a link and its size is
            // not looked at, so an empty receipt counts too.
            struct stat st;
            return ::lstat((b / "Contents/_MASReceipt/receipt").c_str(), &st) == 0;
        });
    }
    // The hook is shared by the whole process. Setting an empty function removes it, so later
    // tests do not see imitated receipts.
    ~StoreReceipts() { Platform::setStoreReceiptCheckForTesting({}); }
};

} // namespace

TEST(Apps, WhichBundlesAreListed)
{
    FakeHome h;
    makeApp(h, "Applications/Top.app", "com.example.top");
    makeApp(h, "Applications/Utilities/Sub.app", "com.example.sub");
    // Bundles are found directly in Applications and one folder down, as with Utilities/Sub.app.
    // This one lies two folders down and is left out.
    makeApp(h, "Applications/Deep/Er/TwoDown.app", "com.example.deep");
    // A leading dot excludes a folder from the search but not a bundle: .Dotted.app is expected in
    // the list.
    makeApp(h, "Applications/.Hidden/InHiddenFolder.app", "com.example.hiddenfolder");
    makeApp(h, "Applications/.Dotted.app", "com.example.dotted");
    makeApp(h, "Applications/Capital.APP", "com.example.capital");
    // The link leads to a valid bundle, yet Top appears once and Linked not at all.
    h.symlink("Applications/Linked.app", h / "Applications/Top.app");
    h.file("Applications/readme.txt", std::string("not a folder"));
    h.dir("Applications/NoPlist.app/Contents");
    makeBundle(h, "Applications/NoId.app", {{"CFBundleName", "NoId"}});
    // An identifier stored as a number does not count as one, so this bundle is left out just like
    // NoId.
    makeBundle(h, "Applications/NumberId.app", {{"CFBundleIdentifier", 42}});
    makeApp(h, "Applications/Kelvra.app", KELVRA_BUNDLE_ID);
    // The program leaves itself out by identifier, so a copy under another name and in another
    // folder is skipped too.
    makeApp(h, "Applications/Utilities/Kelvra Copy.app", KELVRA_BUNDLE_ID);
    makeApp(h, "Applications/Safari.app", "com.apple.Safari");
    // This begins with "com.apple" but not with "com.apple.", so a prefix test that forgot the
    // final dot would drop it.
    makeApp(h, "Applications/Sauce.app", "com.applesauce.Sauce");
    makeBundle(h, "Applications/Binary.app", {{"CFBundleIdentifier", "com.example.binary"}}, PlistFormat::binary);

    const auto apps = Apps::installed();
    EXPECT_EQ(names(apps), (QStringList{".Dotted", "Binary", "Sauce", "Sub", "Top"}));
    for (const auto& a : apps) {
        EXPECT_EQ(a.size, 0);
        EXPECT_FALSE(a.fromAppStore);
        EXPECT_FALSE(a.lastUsed.has_value());   // no metadata index on Linux
    }
    ASSERT_NE(byName(apps, "Sub"), nullptr);
    EXPECT_EQ(byName(apps, "Sub")->url, h / "Applications/Utilities/Sub.app");
    EXPECT_EQ(byName(apps, "Sub")->id(), QString::fromStdString((h / "Applications/Utilities/Sub.app").native()));
}

TEST(Apps, OperatingSystemAppsStayOnlyWithAStoreReceipt)
{
    FakeHome h;
    // Must exist before the listing, because the check it replaces is consulted while applications
    // are being collected.
    StoreReceipts receipts;
    makeApp(h, "Applications/Safari.app", "com.apple.Safari");
    const auto pages = makeApp(h, "Applications/Pages.app", "com.apple.iWork.Pages");
    h.file(pages / "Contents/_MASReceipt/receipt", 10);
    const auto other = makeApp(h, "Applications/Other.app", "com.example.other");
    h.file(other / "Contents/_MASReceipt/receipt", std::string());

    const auto apps = Apps::installed();
    ASSERT_EQ(names(apps), (QStringList{"Other", "Pages"}));
    EXPECT_TRUE(apps[0].fromAppStore);
    EXPECT_TRUE(apps[1].fromAppStore);
}

TEST(Apps, ValuesAndDefaults)
{
    FakeHome h;
    makeApp(h, "Applications/Full.app", "com.Example.Full", "1.2.3", "1234");
    makeApp(h, "Applications/Bare.app", "com.example.bare");
    // All three optional values are numbers instead of strings here. Each is treated as absent, so
    // the application gets the same "?", "0" and missing feed as Bare, which has none of the keys.
    makeBundle(h, "Applications/Numbers.app",
               {{"CFBundleIdentifier", "com.example.numbers"}, {"CFBundleShortVersionString", 2},
                {"CFBundleVersion", 7}, {"SUFeedURL", 5}});
    struct Feed { const char* app; const char* url; bool kept; };
    // The scheme has to be https in lower case exactly as written. QUrl lower-cases a scheme when
    // parsing, so UpperFeed would be kept if only the parsed URL were examined.
    const Feed feeds[] = {
        {"HttpsFeed", "https://example.com/appcast.xml", true},
        {"HttpFeed", "http://example.com/appcast.xml", false},
        {"UpperFeed", "HTTPS://example.com/appcast.xml", false},
        {"NoScheme", "example.com/appcast.xml", false},
        {"NotUrl", "https://exa mple.com/%zz", false},
        {"FtpFeed", "ftp://example.com/appcast.xml", false},
    };
    for (const auto& f : feeds)
        makeBundle(h, std::string("Applications/") + f.app + ".app",
                   {{"CFBundleIdentifier", QString("com.example.") + f.app}, {"SUFeedURL", f.url}});

    const auto apps = Apps::installed();
    const auto* full = byName(apps, "Full");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->bundleID, "com.Example.Full");
    EXPECT_EQ(full->version, "1.2.3");
    EXPECT_EQ(full->build, "1234");
    EXPECT_FALSE(full->feed);
    for (const char* n : {"Bare", "Numbers"}) {
        const auto* a = byName(apps, n);
        ASSERT_NE(a, nullptr) << n;
        EXPECT_EQ(a->version, "?") << n;
        EXPECT_EQ(a->build, "0") << n;
        EXPECT_FALSE(a->feed) << n;
    }
    for (const auto& f : feeds) {
        const auto* a = byName(apps, f.app);
        // A refused feed clears only that field; the application itself must still be listed.
        ASSERT_NE(a, nullptr) << f.app;
        EXPECT_EQ(a->feed.has_value(), f.kept) << f.app;
        if (f.kept) {
            EXPECT_EQ(a->feed->toString(), QString(f.url));
        }
    }
}

TEST(Apps, NameOrderIgnoresCase)
{
    FakeHome h;
    makeApp(h, "Applications/zeta.app", "com.example.zeta");
    makeApp(h, "Applications/Beta.app", "com.example.beta");
    makeApp(h, "Applications/Tools/alpha.app", "com.example.alpha");
    // Plain byte order would put Beta before alpha, and the subfolder holding alpha has no
    // influence on its place.
    EXPECT_EQ(names(Apps::installed()), (QStringList{"alpha", "Beta", "zeta"}));
}

TEST(Apps, NameOrderUnderTheCLocaleStillCollates)
{
    FakeHome h;
    // A default-constructed QLocale is a copy of the current default, which makes it the value to
    // put back later.
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    makeApp(h, "Applications/Zalo.app", "com.example.zalo");
    // The literal is split because a hex escape swallows every hex digit after it, and the c of
    // "clair" is one.
    makeApp(h, "Applications/\xc3\x89" "clair.app", "com.example.eclair");    // É, composed
    makeApp(h, "Applications/\xe1\xba\xa2" "nh.app", "com.example.anh");      // Ả
    makeApp(h, "Applications/beta.app", "com.example.beta");
    // By code point the order would be Zalo, beta, Éclair, Ảnh, so the expected list can only come
    // from real collation.
    const QStringList got = names(Apps::installed());
    // The default locale is global to the process, so it is restored before the check and later
    // tests are unaffected.
    QLocale::setDefault(saved);
    EXPECT_EQ(got, (QStringList{QString::fromUtf8("\xe1\xba\xa2" "nh"), "beta", QString::fromUtf8("\xc3\x89" "clair"), "Zalo"}));
}

TEST(Apps, MissingOrUnreadableFolderListsNothing)
{
    FakeHome h;
    EXPECT_TRUE(Apps::installed().empty());
    makeApp(h, "Applications/Locked/Inside.app", "com.example.inside");
    makeApp(h, "Applications/Open.app", "com.example.open");
    // Run as the folders' owner without the administrator's rights, who reads every folder.
    handToUnprivilegedUser(h.root());
    ::chmod((h / "Applications/Locked").c_str(), 0);
    // The function returns its verdict as a number, 0 for a match, and the check is made out here.
    // Locked cannot be read, which hides Inside but must not keep Open from being listed.
    const int listed = withoutPrivileges([] { return names(Apps::installed()) == QStringList{"Open"} ? 0 : 1; });
    EXPECT_EQ(listed, 0);
}
