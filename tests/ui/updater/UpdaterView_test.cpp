// The updater screen over the real lookups, answered by a local HTTPS server.
#include "models/UpdaterModel.h"
#include "services/Updater.h"
#include "ui/design/Buttons.h"
#include "ui/design/RowList.h"
#include "ui/design/IntroView.h"
#include "ui/design/ToolHeader.h"
#include "ui/updater/UpdaterView.h"

#include "models/ModelTestSupport.h"
#include "ui/AccessibleTree.h"
#include "ui/Shown.h"
#include "ui/UiTest.h"
#include "support/LocalHttpServer.h"

#include <QLabel>
#include <QNetworkProxy>
#include <QSslConfiguration>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// `extra` is pasted in raw right after the version's closing quote, so it must be empty or begin
// with a comma. For example, version 1.10 with `,"trackId":7` gives
// `"version":"1.10","trackId":7}` at the end of the single result.
QByteArray lookupAnswer(const QByteArray& version, const QByteArray& extra = {})
{
    return R"({"resultCount":1,"results":[{"kind":"mac-software","version":")" + version + "\"" + extra + "}]}";
}

// Both numbers lie above what app() installs: build 200 against 100, and version 2.0 against 1.9.
const QByteArray newerFeed = "<?xml version=\"1.0\"?><rss><channel><item><sparkle:version>200</sparkle:version>"
                             "<sparkle:shortVersionString>2.0</sparkle:shortVersionString></item></channel></rss>";

// The bundle ID is the lower-cased name, so "Foo" becomes com.example.foo, the text a handler can
// look for in the request target. An app with `store` false and no feed has no update source and
// is left out of the check.
InstalledApp app(const QString& name, bool store, std::optional<QUrl> feed = std::nullopt)
{
    InstalledApp a;
    a.url = "/nowhere/" + name.toStdString() + ".app";
    a.name = name;
    a.bundleID = QStringLiteral("com.example.") + name.toLower();
    a.version = QStringLiteral("1.9");
    a.build = QStringLiteral("100");
    a.fromAppStore = store;
    a.feed = feed;
    return a;
}

// The TLS defaults and the Updater settings are process-wide, so the fixture sets them for each
// test and puts them back afterwards.
class UpdaterViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Requests to the local server must go direct, whatever proxy the application would
        // otherwise use.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        saved_ = QSslConfiguration::defaultConfiguration();
        QSslConfiguration conf = saved_;
        // The server's test certificate is unknown to the system's authorities, so without this
        // the HTTPS handshake would fail and each lookup would look like a network error.
        conf.addCaCertificate(credentials_.certificate);
        QSslConfiguration::setDefaultConfiguration(conf);
    }
    void TearDown() override
    {
        // The server belongs to the test body and is already gone here, so its address must not
        // stay in the settings for the next test.
        Updater::setSettings({});
        QSslConfiguration::setDefaultConfiguration(saved_);
        UiTest::TearDown();
    }

    // One server for the lookups and the feeds; `answer` decides by the request target.
    std::unique_ptr<LocalHttpServer> serve(LocalHttpServer::Handler answer)
    {
        // The server has to exist before the settings are filled, because they take its URL. The
        // caller owns it and must keep it alive while lookups run.
        auto server = std::make_unique<LocalHttpServer>(std::move(answer), credentials_);
        Updater::Settings s;
        s.lookupService = server->url();
        s.storeHost = QStringLiteral("store.test");
        s.timeout = std::chrono::seconds(5);
        Updater::setSettings(s);
        return server;
    }

    // Only the inventory varies. Flatpak updates and the software centre get fixed answers, so
    // results don't depend on the machine running the test. The list is captured by value because
    // the model may call the function after this one has returned.
    static UpdaterModel::Services services(std::vector<InstalledApp> apps)
    {
        UpdaterModel::Services s;
        s.inventory = [apps] { return apps; };
        s.flatpakUpdates = [] { return std::vector<Flatpak::Available>{}; };
        s.softwareCentre = [] { return false; };
        return s;
    }

    TestCredentials credentials_ = TestCredentials::make();
    QSslConfiguration saved_;
};

// Which of its three faces the screen shows: "intro", "progress" or "result".
QString phase(QWidget& view)
{
    // findChild also returns hidden widgets, so finding one is not enough and its visibility is
    // checked too. The result has no widget of its own to look for and is recognised by its button
    // for checking again.
    if (auto* intro = view.findChild<IntroView*>(); intro && intro->isVisible())
        return QStringLiteral("intro");
    if (auto* bar = view.findChild<ProgressBar*>(); bar && bar->isVisible())
        return QStringLiteral("progress");
    if (shownButton(&view, QStringLiteral("Kiểm tra lại")))
        return QStringLiteral("result");
    return QStringLiteral("nothing");
}

bool showsEmpty(QWidget& view) { return labelShowing(&view, QStringLiteral("Không có bản cập nhật nào")); }
// The intro's round start button.
OrbButton* startButton(QWidget& view) { return shownButton<OrbButton>(&view, QStringLiteral("Kiểm tra")); }

bool noteStartsWith(QWidget& view, const QString& start)
{
    return shownIn<QLabel>(&view, [&](QLabel* l) { return l->text().startsWith(start); });
}

} // namespace

TEST_F(UpdaterViewTest, IntroThenProgressThenTheUpdatesFoundWithTheirButtons)
{
    auto server = serve([](const QByteArray& target) {
        HttpAnswer a;
        a.delayMs = 150;   // long enough to see the progress view
        if (target.startsWith("/feed"))
            a.body = newerFeed;
        else if (target.contains("com.example.foo"))
            a.body = lookupAnswer("1.10", R"(,"trackId":7)");
        else
            a.status = 500;   // a failed lookup yields no row
        return a;
    });
    // Foo and Broken have the store as their source and Bar has its feed; Plain has none, so three
    // of the four are checked. The feed URL needs the server to be running already.
    UpdaterModel model(services({app("Foo", true), app("Broken", true), app("Bar", false, server->url("/feed.xml")),
                                 app("Plain", false)}));
    std::vector<AppUpdate> opened;
    UpdaterView view(model, [&](const AppUpdate& u) { opened.push_back(u); });
    view.resize(1000, 700);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(phase(view), QStringLiteral("intro"));   // nothing is checked before the user asks
    EXPECT_TRUE(server->targets().isEmpty());

    auto* intro = view.findChild<IntroView*>();
    const auto titles = intro->findChildren<QLabel*>(QStringLiteral("feature-title"));
    const auto details = intro->findChildren<QLabel*>(QStringLiteral("feature-detail"));
    ASSERT_EQ(titles.size(), 1);
    ASSERT_EQ(details.size(), 1);
    EXPECT_EQ(titles[0], labelShowing(&view, QStringLiteral("Cần kết nối mạng")));
    // What is really asked here: no application store is.
    EXPECT_FALSE(details[0]->text().contains(QStringLiteral("App Store")));
    EXPECT_TRUE(details[0]->text().contains(QStringLiteral("PackageKit")));
    EXPECT_TRUE(details[0]->text().contains(QStringLiteral("Flatpak")));
    startButton(view)->click();
    EXPECT_EQ(phase(view), QStringLiteral("progress"));
    // The total is only known once the inventory has been read, so it is waited for rather than
    // compared straight after the click.
    ASSERT_TRUE(waitUntil([&] { return model.total() == 3; }));
    EXPECT_TRUE(labelShowing(&view, QStringLiteral("Đang kiểm tra %1/3 ứng dụng").arg(model.checked())));

    ASSERT_TRUE(waitUntil([&] { return phase(view) == QStringLiteral("result"); }, 15000));
    // Broken's failed lookup still counts as checked; otherwise the bar would stop at two thirds.
    EXPECT_EQ(view.findChild<ProgressBar*>()->fraction(), 1.0);
    EXPECT_TRUE(labelShowing(&view, QStringLiteral("Đã kiểm tra 3 ứng dụng có nguồn cập nhật công khai. Các ứng dụng "
                                                   "khác tự cập nhật theo cách riêng.")));
    EXPECT_FALSE(showsEmpty(view));
    RowList* list = listOf<UpdateRows>(&view);
    ASSERT_EQ(list->model()->rowCount(), 2);
    // By name, whatever order the lookups ended in.
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), QStringLiteral("Bar"));
    EXPECT_EQ(list->model()->index(1, 0).data().toString(), QStringLiteral("Foo"));
    // These refer to entries in the model's own list, so they are used only before the second
    // check starts below.
    const AppUpdate& bar = (*model.updates())[0];
    const AppUpdate& foo = (*model.updates())[1];
    EXPECT_EQ(UpdaterView::versionLine(bar), QStringLiteral("1.9 → 2.0 · Nhà phát triển"));
    // 1.10 is newer than 1.9 only when the parts are compared as numbers; compared as text it
    // would come first and Foo would have no row.
    EXPECT_EQ(UpdaterView::versionLine(foo), QStringLiteral("1.9 → 1.10 · App Store"));
    EXPECT_EQ(UpdaterView::openTitle(bar), QStringLiteral("Mở ứng dụng để cập nhật"));
    EXPECT_EQ(UpdaterView::openTitle(foo), QStringLiteral("Mở App Store"));
    // Foo still comes from the store here and only its link changes, which shows that an appstream
    // link decides the title.
    AppUpdate flatpak = foo;
    flatpak.link = QUrl(QStringLiteral("appstream:org.gnome.Notes"));
    EXPECT_EQ(UpdaterView::openTitle(flatpak), QStringLiteral("Mở trung tâm phần mềm"));
    // A package without a software centre to open is the package manager's to update.
    AppUpdate packaged = bar;
    packaged.app.packageId = QStringLiteral("vim;2;amd64;debian");
    EXPECT_EQ(UpdaterView::openTitle(packaged), QStringLiteral("Cập nhật bằng trình quản lý gói"));
    packaged.link = QUrl(QStringLiteral("appstream:vim.desktop"));
    EXPECT_EQ(UpdaterView::openTitle(packaged), QStringLiteral("Mở trung tâm phần mềm"));

    QAccessibleInterface* openFoo = findAccessible(&view, QStringLiteral("Mở App Store"), QAccessible::Button);
    ASSERT_TRUE(openFoo);
    // The accessible rectangle is in screen coordinates, while mouseClick expects a position
    // within the viewport, hence the mapping.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->viewport()->mapFromGlobal(openFoo->rect().center()));
    ASSERT_EQ(opened.size(), 1u);
    // The host comes from the settings made in serve() and the id from the trackId 7 in the lookup
    // answer.
    EXPECT_EQ(opened[0].link, QUrl(QStringLiteral("macappstore://store.test/app/id7")));

    // Checking again shows the progress while the old results stay in the model.
    shownButton(&view, QStringLiteral("Kiểm tra lại"))->click();
    EXPECT_EQ(phase(view), QStringLiteral("progress"));
    EXPECT_EQ(model.updates()->size(), 2u);
    ASSERT_TRUE(waitUntil([&] { return phase(view) == QStringLiteral("result"); }, 15000));
}

TEST_F(UpdaterViewTest, NothingNewerAndFailedLookupsEndInTheEmptyResult)
{
    struct Case {
        const char* what;
        int status;
        QByteArray body;
    };
    // The first case is a valid answer equal to the installed 1.9; the others fail by status and
    // by content. All three must end in the same empty result.
    const Case cases[] = {
        {"same version", 200, lookupAnswer("1.9")},
        {"server failure", 503, {}},
        {"not json", 200, "<html>"},
    };
    for (const Case& c : cases) {
        // Everything is rebuilt for each case, and destruction runs in reverse, so the view goes
        // before its model and the server goes last.
        auto server = serve([&](const QByteArray&) { return reply(c.status, c.body); });
        UpdaterModel model(services({app("Foo", true), app("Quux", true)}));
        UpdaterView view(model, [](const AppUpdate&) { ADD_FAILURE() << "no row to open"; });
        view.resize(900, 600);
        view.show();
        startButton(view)->click();
        ASSERT_TRUE(waitUntil([&] { return phase(view) == QStringLiteral("result"); }, 15000)) << c.what;
        EXPECT_TRUE(showsEmpty(view)) << c.what;
        // One request per app: a failed lookup is not repeated.
        EXPECT_EQ(server->targets().size(), 2) << c.what;
        EXPECT_TRUE(noteStartsWith(view, QStringLiteral("Đã kiểm tra 2 ứng dụng"))) << c.what;
    }
}

TEST_F(UpdaterViewTest, NoApplicationWithASourceEndsAtOnceWithZero)
{
    // With neither store nor feed there is nothing to ask, so this test needs no server.
    UpdaterModel model(services({app("Plain", false)}));
    UpdaterView view(model, [](const AppUpdate&) {});
    view.resize(900, 600);
    view.show();
    startButton(view)->click();
    ASSERT_TRUE(waitUntil([&] { return phase(view) == QStringLiteral("result"); }));
    EXPECT_TRUE(showsEmpty(view));
    EXPECT_TRUE(noteStartsWith(view, QStringLiteral("Đã kiểm tra 0 ứng dụng")));
    ProgressBar bar;
    bar.setProgress(0, 0);   // an empty run: an empty bar, no division by zero
    EXPECT_EQ(bar.fraction(), 0.0);
}
