/*
 * Exercises the two ways of finding a newer version, the store lookup and the developer's feed,
 * against HTTP servers on the local machine. The lookup is first checked as plain parsing and
 * address building, then over the network together with redirects, error statuses, time-outs and
 * oversized bodies. Updater's settings and Qt's default TLS configuration are shared by the whole
 * process, so whatever a test changes has to be put back before the next one. Most bad answers
 * carry a version that would count as an update, so an empty result shows that the answer itself
 * was rejected.
 */
#include "Bundles.h"
#include "support/LocalHttpServer.h"

#include "services/Updater.h"

#include <QCoroTask>
#include <QNetworkProxy>
#include <QSslConfiguration>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// The defaults matter to the expectations: lookups are compared with version 1.9 and feeds with
// the build, which the feed test sets itself.
InstalledApp storeApp(const QString& version = "1.9")
{
    InstalledApp a;
    a.url = "/nowhere/Foo.app";
    a.name = "Foo";
    a.bundleID = "com.example.foo";
    a.version = version;
    a.build = "100";
    a.fromAppStore = true;
    return a;
}

// The extra text lands inside the result object right after the version, so it has to begin with a
// comma: version 1.10 with ,"trackId":7 ends in "version":"1.10","trackId":7}]}.
QByteArray lookupAnswer(const QByteArray& version, const QByteArray& extra = {})
{
    return R"({"resultCount":1,"results":[{"kind":"mac-software","version":")" + version + "\"" + extra + "}]}";
}

// The item carries two numbers with different roles: 200 is compared with the installed build, and
// 2.0 is what the user is shown. With build 200 there is no update, even though 2.0 is above the
// app's version 1.9.
const QByteArray goodFeed = "<?xml version=\"1.0\"?><rss><channel><item><sparkle:version>200</sparkle:version>"
                            "<sparkle:shortVersionString>2.0</sparkle:shortVersionString></item></channel></rss>";

// Points the checks at local servers and restores the public defaults afterwards.
class UpdaterTest : public ::testing::Test {
protected:
    // A proxy configured on the machine could swallow requests meant for the local servers, so it
    // is switched off. The TLS configuration is saved before a test can add its certificate.
    void SetUp() override
    {
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        saved_ = QSslConfiguration::defaultConfiguration();
    }
    // Runs after a failed assertion too, so neither the local addresses nor the added certificate
    // reach the next test.
    void TearDown() override
    {
        Updater::setSettings({});
        QSslConfiguration::setDefaultConfiguration(saved_);
    }
    // Starts from fresh settings, so fields not named here, such as the body limit, return to
    // their defaults. The server has to outlive the checks that use its address.
    void use(const LocalHttpServer& lookup, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        Updater::Settings s;
        s.lookupService = lookup.url();
        s.storeHost = "store.test";
        s.timeout = timeout;
        Updater::setSettings(s);
    }
    // Extends the current default instead of replacing it. Connections made later pick up the
    // change, which is why a test that needs an untrusted server must ask before calling this.
    static void trust(const TestCredentials& c)
    {
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.addCaCertificate(c.certificate);
        QSslConfiguration::setDefaultConfiguration(conf);
    }
    QSslConfiguration saved_;
};

} // namespace

TEST(UpdaterLookup, AnswersAndTheirUpdates)
{
    // A null latest means no update is expected; a null link means the update is reported without
    // a store address.
    struct Case { const char* what; QByteArray json; const char* latest; const char* link; };
    // Versions compare by numeric parts, so 1.10 is above 1.9 while 1.8.9 is below. Results of
    // another kind are passed over, but the first store result settles the matter: 1.0 gives
    // nothing although 5.0 follows. An element that is not an object spoils the whole answer, even
    // with a good result behind it. A trackId that is not a whole number costs the link, not the
    // update. The cut-off text ends after 30 characters, at the opening quote of the first key
    // inside the result.
    const Case cases[] = {
        {"newer", lookupAnswer("1.10", R"(,"trackId":497799835)"), "1.10", "macappstore://store.test/app/id497799835"},
        {"same version", lookupAnswer("1.9"), nullptr, nullptr},
        {"older", lookupAnswer("1.8.9"), nullptr, nullptr},
        {"no trackId", lookupAnswer("2.0"), "2.0", nullptr},
        {"text trackId", lookupAnswer("2.0", R"(,"trackId":"123")"), "2.0", nullptr},
        {"fractional trackId", lookupAnswer("2.0", R"(,"trackId":12.5)"), "2.0", nullptr},
        {"empty results", R"({"results":[]})", nullptr, nullptr},
        {"other kinds only", R"({"results":[{"kind":"software","version":"9"}]})", nullptr, nullptr},
        {"kinds passed over",
         R"({"results":[{"version":"8"},{"kind":3,"version":"8"},{"kind":"mac-software","version":"2.1"}]})", "2.1",
         nullptr},
        {"first store result decides",
         R"({"results":[{"kind":"mac-software","version":"1.0"},{"kind":"mac-software","version":"5.0"}]})", nullptr,
         nullptr},
        {"version not text", R"({"results":[{"kind":"mac-software","version":2}]})", nullptr, nullptr},
        {"results not a list", R"({"results":{"kind":"mac-software","version":"2"}})", nullptr, nullptr},
        {"a result not an object", R"({"results":[1,{"kind":"mac-software","version":"2"}]})", nullptr, nullptr},
        {"no results", R"({"resultCount":0})", nullptr, nullptr},
        {"top level list", R"([{"kind":"mac-software","version":"2"}])", nullptr, nullptr},
        {"not JSON", "<html>busy</html>", nullptr, nullptr},
        {"cut off", lookupAnswer("2.0").left(30), nullptr, nullptr},
    };
    const InstalledApp app = storeApp();
    for (const auto& c : cases) {
        const auto u = Updater::fromLookup(app, c.json, "store.test");
        ASSERT_EQ(u.has_value(), c.latest != nullptr) << c.what;
        if (!u)
            continue;
        EXPECT_EQ(u->latest, QString(c.latest)) << c.what;
        EXPECT_EQ(u->source, "App Store");
        EXPECT_EQ(u->app, app);
        EXPECT_EQ(u->link.has_value(), c.link != nullptr) << c.what;
        if (u->link) {
            EXPECT_EQ(u->link->toString(), QString(c.link)) << c.what;
        }
    }
}

TEST(UpdaterLookup, AddressCarriesIdentifierAndRegion)
{
    Updater::Settings s;
    // No request is sent here, as the address is merely built. The trailing slash checks that the
    // path is joined as /api/lookup, without a doubled slash.
    s.lookupService = QUrl("http://127.0.0.1:9/api/");
    Updater::setSettings(s);
    // The identifier contains characters with a meaning in addresses. Left unescaped, the
    // ampersand would start a fourth query item and the hash would cut off the rest, so the count
    // of three proves the escaping.
    const QUrl url = Updater::lookupUrl("com.ex&ample=x y#z", QLocale(QLocale::Vietnamese, QLocale::Vietnam));
    EXPECT_EQ(url.path(), "/api/lookup");
    const QUrlQuery q(url);
    ASSERT_EQ(q.queryItems().size(), 3);
    EXPECT_EQ(q.queryItems(QUrl::FullyDecoded)[0], (QPair<QString, QString>("bundleId", "com.ex&ample=x y#z")));
    EXPECT_EQ(q.queryItemValue("entity"), "macSoftware");
    EXPECT_EQ(q.queryItemValue("country"), "VN");
    // The C locale names no country, so the lookup falls back on US.
    EXPECT_EQ(QUrlQuery(Updater::lookupUrl("a", QLocale::c())).queryItemValue("country"), "US");
    // A plain TEST has no TearDown, so the defaults are restored by hand; the last check then
    // reads the public address.
    Updater::setSettings({});
    EXPECT_EQ(Updater::lookupUrl("a", QLocale::c()).toString(QUrl::RemoveQuery), "https://itunes.apple.com/lookup");
}

TEST_F(UpdaterTest, StoreCheckOverTheNetwork)
{
    LocalHttpServer server([](const QByteArray& target) {
        HttpAnswer a;
        // The request target is a path and query without a host; the made-up prefix turns it into
        // a full address that Qt can parse.
        const QUrlQuery q(QUrl::fromEncoded("http://x" + target));
        const QString id = q.queryItemValue("bundleId", QUrl::FullyDecoded);
        if (id == "com.example.foo") {
            a.body = lookupAnswer("1.10", R"(,"trackId":7)");
        } else if (id == "com.example.redirect") {
            a.status = 302;
            a.headers << "Location: /lookup?bundleId=com.example.foo";
        } else if (id == "com.example.missing") {
            a.status = 404;
            a.body = lookupAnswer("9");
        } else if (id == "com.example.broken") {
            a.status = 500;
            a.body = lookupAnswer("9");
        } else if (id == "com.example.created") {
            // A status of 201 is a success in HTTP, yet the check accepts the body of a 200 alone.
            a.status = 201;
            a.body = lookupAnswer("9");
        } else if (id == "com.example.garbage") {
            a.body = "\x00\xff not json at all";
        } else if (id == "com.example.truncated") {
            a.body = lookupAnswer("9");
            a.sendOnly = 20;
        } else if (id == "com.example.slow") {
            a.body = lookupAnswer("9");
            // Eight seconds is well past the two-second time-out set below, so the client must
            // give up first.
            a.delayMs = 8000;
        } else if (id == "com.example.silent") {
            a.never = true;
        } else if (id == "com.example.huge" || id == "com.example.hugeunannounced") {
            // The 5 MiB filler exceeds the default body limit. With a Content-Length the excess is
            // known in advance; without one it shows only while data arrives, and both must be
            // refused.
            a.body = lookupAnswer("9", ",\"pad\":\"" + QByteArray(5 * 1024 * 1024, 'x') + "\"");
            a.contentLength = id == "com.example.huge";
        } else if (id == "com.example.close") {
            // With no announced length the end of the connection marks the end of the body, and
            // that is a valid answer.
            a.body = lookupAnswer("3.0");
            a.contentLength = false;
        }
        return a;
    });
    use(server, std::chrono::seconds(2));   // generous: a busy machine must not fail the good cases

    InstalledApp app = storeApp();
    const auto update = QCoro::waitFor(Updater::appStore(app));
    ASSERT_TRUE(update);
    EXPECT_EQ(update->latest, "1.10");
    EXPECT_EQ(update->link, QUrl("macappstore://store.test/app/id7"));
    // One check makes one request; the assertion also guards the index below.
    ASSERT_EQ(server.targets().size(), 1);
    const QUrl asked = QUrl::fromEncoded("http://x" + server.targets()[0]);
    EXPECT_EQ(asked.path(), "/lookup");
    EXPECT_EQ(QUrlQuery(asked).queryItemValue("entity"), "macSoftware");

    struct Case { const char* id; bool found; };
    const Case cases[] = {
        {"com.example.redirect", true}, {"com.example.close", true},
        {"com.example.missing", false}, {"com.example.broken", false}, {"com.example.created", false},
        {"com.example.garbage", false}, {"com.example.truncated", false}, {"com.example.slow", false},
        {"com.example.silent", false}, {"com.example.huge", false}, {"com.example.hugeunannounced", false},
        {"com.example.unknown", false},   // 200 with an empty body
    };
    for (const auto& c : cases) {
        app.bundleID = c.id;
        EXPECT_EQ(QCoro::waitFor(Updater::appStore(app)).has_value(), c.found) << c.id;
    }
}

TEST_F(UpdaterTest, BodyLimitIsASetting)
{
    LocalHttpServer server([](const QByteArray&) {
        // The answer is 2078 bytes long: 69 of lookup text for version 2.0, 9 for the pad key and
        // its quotes, and 2000 of filler. It fits the limit of 2100 and exceeds that of 1000.
        return reply(200, lookupAnswer("2.0", ",\"pad\":\"" + QByteArray(2000, 'x') + "\""));
    });
    use(server);
    // Reads back what use() stored, so the server address survives and the limit alone changes.
    Updater::Settings s = Updater::settings();
    s.maxBody = 2100;
    Updater::setSettings(s);
    EXPECT_TRUE(QCoro::waitFor(Updater::appStore(storeApp())));
    s.maxBody = 1000;
    Updater::setSettings(s);
    EXPECT_FALSE(QCoro::waitFor(Updater::appStore(storeApp())));
}

TEST_F(UpdaterTest, ChecksRunSideBySide)
{
    LocalHttpServer server([](const QByteArray&) {
        HttpAnswer a = reply(200, lookupAnswer("2.0"));
        a.delayMs = 100;
        return a;
    });
    use(server);
    std::vector<QCoro::Task<std::optional<AppUpdate>>> tasks;
    // The tasks are all created before the first is waited for, so the delayed answers overlap.
    // Success and the number of requests are checked, not the total time.
    for (int i = 0; i < 6; ++i)
        tasks.push_back(Updater::appStore(storeApp()));
    for (auto& t : tasks)
        EXPECT_TRUE(QCoro::waitFor(t));
    EXPECT_EQ(server.targets().size(), 6);
}

TEST_F(UpdaterTest, FeedCheckOverHttps)
{
    const TestCredentials credentials = TestCredentials::make();
    // Declared before the TLS server because that server's handler refers to it; locals are
    // destroyed in reverse order, so it is still there while the handler can run.
    LocalHttpServer plain([](const QByteArray&) { return reply(200, goodFeed); });
    LocalHttpServer tls([&](const QByteArray& target) {
        HttpAnswer a = reply(200, goodFeed);
        if (target == "/missing") {
            a.status = 404;
        } else if (target == "/down") {
            a.status = 302;
            a.headers << "Location: " + plain.url("/feed").toEncoded();
        } else if (target == "/again") {
            a.status = 302;
            a.headers << "Location: /feed";
        } else if (target == "/slow") {
            a.delayMs = 8000;
        } else if (target == "/malformed") {
            // Build 300 would be newer than 150, but the item is never closed and so must not
            // count.
            a.body = "<rss><item><sparkle:version>300</sparkle:version><item";
        }
        return a;
    }, credentials);
    // Feed addresses are passed in directly, so what matters here is the time-out, which the /slow
    // case relies on.
    use(plain, std::chrono::seconds(2));

    InstalledApp app = storeApp();
    app.fromAppStore = false;
    app.build = "150";

    // Not trusted yet: a certificate nobody vouches for gives nothing.
    EXPECT_FALSE(QCoro::waitFor(Updater::sparkle(app, tls.url("/feed"))));
    trust(credentials);

    const auto update = QCoro::waitFor(Updater::sparkle(app, tls.url("/feed")));
    ASSERT_TRUE(update);
    EXPECT_EQ(update->latest, "2.0");
    EXPECT_EQ(update->source, "Nhà phát triển");
    EXPECT_FALSE(update->link);

    EXPECT_TRUE(QCoro::waitFor(Updater::sparkle(app, tls.url("/again"))));
    EXPECT_FALSE(QCoro::waitFor(Updater::sparkle(app, tls.url("/missing"))));
    EXPECT_FALSE(QCoro::waitFor(Updater::sparkle(app, tls.url("/down"))));   // never down to http
    EXPECT_FALSE(QCoro::waitFor(Updater::sparkle(app, tls.url("/slow"))));
    EXPECT_FALSE(QCoro::waitFor(Updater::sparkle(app, tls.url("/malformed"))));   // no item closed

    // A feed in the clear is not even asked.
    EXPECT_FALSE(QCoro::waitFor(Updater::sparkle(app, plain.url("/feed"))));
    // Covers the redirect from /down as well: neither that nor the direct question above may reach
    // the unencrypted server.
    EXPECT_TRUE(plain.targets().isEmpty());

    // An equal build is not an update.
    app.build = "200";
    EXPECT_FALSE(QCoro::waitFor(Updater::sparkle(app, tls.url("/feed"))));
}
