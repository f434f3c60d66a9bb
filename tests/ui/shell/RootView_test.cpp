// The main window: sidebar selection, the start module, the test-mode banner, the guide,
// and the windows opened by identifier.
#include "engine/Env.h"
#include "support/FakeHome.h"
#include "models/AppState.h"
#include "ui/menubar/MenuBarExtra.h"
#include "ui/shell/AboutWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/ModuleScreens.h"
#include "ui/shell/RootView.h"
#include "ui/smart/SmartView.h"
#include "ui/shell/Sidebar.h"
#include "ui/shell/UserSettings.h"
#include "ui/shell/Windows.h"

#include "ui/UiTest.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kelvra;

namespace {

// Settings go to a temporary folder; the environment variables a test sets are undone.
class MainWindowTest : public kelvra::test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_.path());
        UserSettings::instance().setOnboarded(true);
        for (const char* name : {"KELVRA_HOME", "KELVRA_MODULE", "KELVRA_CLEAN_UI"})
            qunsetenv(name);
        Env::reloadForTesting();
    }
    void TearDown() override
    {
        RootView::setGuideFactory({});
        for (const char* name : {"KELVRA_HOME", "KELVRA_MODULE", "KELVRA_CLEAN_UI"})
            qunsetenv(name);
        Env::reloadForTesting();
        UiTest::TearDown();
    }
    QTemporaryDir settings_;
};

QString shownTitle(const RootView& root)
{
    auto* title = root.screen()->findChild<QLabel*>(QStringLiteral("title"));
    return title ? title->text() : QString();
}

} // namespace

TEST_F(MainWindowTest, ClickingARowSelectsTheModuleAndSwitchesTheScreen)
{
    AppState app;
    RootView root(app);
    root.resize(1120, 720);
    root.show();
    EXPECT_EQ(app.selection(), ModuleID::smart);
    EXPECT_EQ(shownTitle(root), title(ModuleID::smart));

    QSignalSpy changes(&app, &AppState::selectionChanged);
    QTest::mouseClick(root.sidebar()->row(ModuleID::smart), Qt::LeftButton);
    EXPECT_EQ(changes.count(), 0);   // the selected row changes nothing

    QTest::mouseClick(root.sidebar()->row(ModuleID::junk), Qt::LeftButton);
    EXPECT_EQ(app.selection(), ModuleID::junk);
    EXPECT_EQ(root.shownModule(), ModuleID::junk);
    EXPECT_EQ(shownTitle(root), title(ModuleID::junk));
    EXPECT_TRUE(root.sidebar()->row(ModuleID::junk)->selected());
    EXPECT_FALSE(root.sidebar()->row(ModuleID::smart)->selected());

    // A change made elsewhere (the menu-bar panel) switches the screen the same way.
    QPointer<QWidget> before = root.screen();
    app.setSelection(ModuleID::shredder);
    EXPECT_EQ(shownTitle(root), title(ModuleID::shredder));
    EXPECT_TRUE(root.sidebar()->row(ModuleID::shredder)->selected());
    EXPECT_TRUE(before.isNull());   // the old screen is gone, built anew next time
}

// What users run: switching modules cross-fades, also when a switch comes mid-fade.
TEST_F(MainWindowTest, ModuleSwitchesCrossFade)
{
    Motion::setEnabled(true);
    AppState app;
    RootView root(app);
    root.resize(1120, 720);
    root.show();
    QTest::mouseClick(root.sidebar()->row(ModuleID::junk), Qt::LeftButton);
    QTest::qWait(60);
    QTest::mouseClick(root.sidebar()->row(ModuleID::lens), Qt::LeftButton);   // mid-fade
    QTest::qWait(400);
    EXPECT_EQ(root.shownModule(), ModuleID::lens);
    EXPECT_EQ(shownTitle(root), title(ModuleID::lens));
    EXPECT_FALSE(root.screen()->graphicsEffect());   // the fade has ended
    QTest::mouseClick(root.sidebar()->row(ModuleID::smart), Qt::LeftButton);
    QTest::qWait(400);
    EXPECT_EQ(shownTitle(root), title(ModuleID::smart));
    EXPECT_FALSE(root.screen()->graphicsEffect());
}

TEST_F(MainWindowTest, KelvraModulePicksTheFirstScreen)
{
    const struct { const char* value; ModuleID shown; } cases[] = {
        {"duplicates", ModuleID::duplicates},
        {"lens", ModuleID::lens},
        {"Junk", ModuleID::smart},
        {" junk", ModuleID::smart},
        {"", ModuleID::smart},
    };
    for (const auto& c : cases) {
        qputenv("KELVRA_MODULE", c.value);
        AppState app;
        RootView root(app);
        EXPECT_EQ(root.shownModule(), c.shown) << c.value;
        EXPECT_TRUE(root.sidebar()->row(c.shown)->selected()) << c.value;
        EXPECT_EQ(shownTitle(root), title(c.shown)) << c.value;
    }
}

TEST_F(MainWindowTest, TestModeBannerAndFocusRings)
{
    QTemporaryDir home;
    const struct { bool home; bool clean; bool banner; bool rings; } cases[] = {
        {false, false, false, true},
        {true, false, true, true},
        {true, true, false, false},
        {false, true, false, false},
    };
    for (const auto& c : cases) {
        if (c.home)
            qputenv("KELVRA_HOME", home.path().toUtf8());
        else
            qunsetenv("KELVRA_HOME");
        if (c.clean)
            qputenv("KELVRA_CLEAN_UI", "");   // any value, an empty one too
        else
            qunsetenv("KELVRA_CLEAN_UI");
        Env::reloadForTesting();
        AppState app;
        RootView root(app);
        root.resize(1120, 720);
        root.show();
        const bool banner = root.banner() && root.banner()->isVisible();
        EXPECT_EQ(banner, c.banner) << c.home << c.clean;
        EXPECT_EQ(!root.mainRow()->property("hideFocusRings").toBool(), c.rings) << c.home << c.clean;
        if (banner) {
            EXPECT_EQ(root.banner()->accessibleName(), QStringLiteral("Chế độ thử: dữ liệu giả, không xoá được tệp thật"));
            EXPECT_EQ(root.banner()->y(), 4);
            EXPECT_EQ(root.banner()->geometry().center().x(), root.rect().center().x());
            // The whole text fits its capsule.
            const QFontMetrics fm(Theme::font(12, QFont::DemiBold));
            EXPECT_GE(root.banner()->width(), fm.horizontalAdvance(TestModeBanner::text()) + 24);
        }
    }
}

TEST_F(MainWindowTest, GuideCoversTheWindowUntilItFinishes)
{
    kelvra::test::FakeHome home;   // the first scan starts: on a throw-away home
    std::function<void(bool)> finish;
    RootView::setGuideFactory([&finish](std::function<void(bool)> f, QWidget* parent) {
        finish = std::move(f);
        auto* guide = new QWidget(parent);
        guide->setObjectName(QStringLiteral("guide"));
        return guide;
    });
    UserSettings::instance().setOnboarded(false);
    qputenv("KELVRA_MODULE", "junk");
    AppState app;
    RootView root(app);
    root.resize(1120, 720);
    root.show();
    ASSERT_TRUE(root.guide());
    EXPECT_EQ(root.guide()->geometry(), root.rect());
    EXPECT_FALSE(root.mainRow()->isEnabled());
    ASSERT_TRUE(finish);

    finish(true);
    EXPECT_EQ(app.selection(), ModuleID::smart);
    // The smart screen takes the request at once and starts the first scan.
    EXPECT_FALSE(app.scanOnAppear());
    auto* smart = qobject_cast<SmartView*>(root.screen());
    ASSERT_TRUE(smart);
    EXPECT_EQ(smart->phase(), ScanModel::Phase::scanning);
    EXPECT_TRUE(UserSettings::instance().onboarded());
    EXPECT_FALSE(root.guide());
    EXPECT_TRUE(root.mainRow()->isEnabled());

    // "Xem lại hướng dẫn" brings the guide back over the main window.
    Windows windows(app);
    windows.open(QStringLiteral("main"));
    windows.main()->close();
    windows.showGuideAgain();
    EXPECT_FALSE(UserSettings::instance().onboarded());
    EXPECT_TRUE(windows.main()->isVisible());
    EXPECT_TRUE(windows.main()->root()->guide());
    EXPECT_TRUE(root.guide());
}

TEST_F(MainWindowTest, GuideLiesOverTheTestModeBanner)
{
    QTemporaryDir home;
    qputenv("KELVRA_HOME", home.path().toUtf8());
    Env::reloadForTesting();
    RootView::setGuideFactory([](std::function<void(bool)>, QWidget* parent) { return new QWidget(parent); });
    UserSettings::instance().setOnboarded(false);
    AppState app;
    RootView root(app);
    root.resize(1120, 720);
    root.show();
    ASSERT_TRUE(root.banner());
    ASSERT_TRUE(root.guide());
    // Later siblings are drawn over earlier ones.
    const QObjectList& layers = root.children();
    EXPECT_LT(layers.indexOf(root.mainRow()), layers.indexOf(root.banner()));
    EXPECT_LT(layers.indexOf(root.banner()), layers.indexOf(root.guide()));
    // Switching modules under the guide keeps that order.
    app.setSelection(ModuleID::junk);
    EXPECT_LT(root.children().indexOf(root.banner()), root.children().indexOf(root.guide()));
}

TEST_F(MainWindowTest, WithoutAGuideTheWindowStaysUsable)
{
    UserSettings::instance().setOnboarded(false);
    AppState app;
    RootView root(app);
    EXPECT_FALSE(root.guide());
    EXPECT_TRUE(root.mainRow()->isEnabled());
}

TEST_F(MainWindowTest, WindowsOpenOnceByIdentifier)
{
    AppState app;
    Windows windows(app);
    QWidget* main = windows.open(QStringLiteral("main"));
    ASSERT_TRUE(main);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Kelvra"));
    EXPECT_EQ(windows.main()->root()->size(), MainWindow::kDefault);   // the content, below the menu bar
    EXPECT_GE(windows.main()->root()->minimumSize().width(), 1000);
    EXPECT_EQ(windows.open(QStringLiteral("main")), main);
    main->close();
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(windows.open(QStringLiteral("main")), main);
    EXPECT_TRUE(main->isVisible());

    QWidget* about = windows.open(QStringLiteral("about"));
    ASSERT_TRUE(about);
    EXPECT_EQ(windows.open(QStringLiteral("about")), about);
    EXPECT_EQ(about->windowTitle(), QStringLiteral("Giới thiệu Kelvra"));
    EXPECT_EQ(windows.open(QStringLiteral("nothing")), nullptr);

    // The main menu: About, Quit and the guide; no command that opens a new window.
    QStringList actions;
    for (QAction* menu : windows.main()->menuBar()->actions())
        for (QAction* a : menu->menu()->actions())
            if (!a->isSeparator())
                actions << a->text();
    EXPECT_EQ(actions, (QStringList{"Giới thiệu Kelvra", "Thoát", "Xem lại hướng dẫn"}));
}

TEST_F(MainWindowTest, MenuIconIsTheFlatGlyphAtDoubleScale)
{
    const QIcon& icon = menuIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(&icon, &menuIcon());   // built once
    const QImage img = icon.pixmap(QSize(30, 30)).toImage();
    EXPECT_EQ(img.size(), QSize(30, 30));
    AppState app;
    Windows windows(app);
    // The offscreen platform has no tray: no extra, and the last window closing quits.
    {
        QApplication::setQuitOnLastWindowClosed(false);
        MenuBarExtra extra(app, windows);
        EXPECT_FALSE(extra.available());
        EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
    }
    MenuBarPanel panel(app, windows);
    EXPECT_EQ(panel.width(), 340);
    panel.openModule(ModuleID::lens);
    EXPECT_EQ(app.selection(), ModuleID::lens);
    ASSERT_TRUE(windows.main());
    EXPECT_TRUE(windows.main()->isVisible());
    EXPECT_EQ(windows.main()->root()->shownModule(), ModuleID::lens);
}
