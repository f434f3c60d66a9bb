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
#include "ui/lens/LensView.h"
#include "ui/scan/ScanModuleView.h"
#include "ui/smart/SmartView.h"
#include "ui/shell/Sidebar.h"
#include "ui/shell/UserSettings.h"
#include "ui/shell/Windows.h"

#include "ui/AccessibleTree.h"
#include "ui/Shown.h"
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

#include <optional>

using namespace kelvra;
using namespace kelvra::test;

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
    // The guides the factory made; each lies over the root it was made for.
    std::vector<QPointer<QWidget>> guides_;
    QWidget* guideOver(QWidget* root) const
    {
        for (const QPointer<QWidget>& g : guides_)
            if (g && g->parentWidget() == root)
                return g;
        return nullptr;
    }
};

SidebarRow* rowOf(QWidget& root, ModuleID module) { return shownButton<SidebarRow>(&root, title(module)); }

// The module screen's heading.
QLabel* heading(QWidget& root)
{
    // The layout shows a screen added to it on the next turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    return shownIn<QLabel>(&root, [](QLabel* l) { return l->objectName() == QStringLiteral("title"); });
}

QString shownTitle(QWidget& root)
{
    QLabel* title = heading(root);
    return title ? title->text() : QString();
}

// The module whose screen shows, told by its heading.
std::optional<ModuleID> shownModule(QWidget& root)
{
    for (ModuleID m : allModules())
        if (title(m) == shownTitle(root))
            return m;
    return std::nullopt;
}

TestModeBanner* bannerOf(QWidget& root)
{
    return shownNamed<TestModeBanner>(&root, QStringLiteral("Chế độ thử: dữ liệu giả, không xoá được tệp thật"));
}

// Where `w` lies among the root's layers (later ones are drawn over earlier ones).
int layerOf(QWidget& root, QWidget* w)
{
    while (w && w->parentWidget() != &root)
        w = w->parentWidget();
    return w ? int(root.children().indexOf(w)) : -1;
}

// A screen reader walking the window finds the row.
bool readerFinds(QWidget& root, QWidget* row)
{
    const QAccessibleInterface* own = QAccessible::queryAccessibleInterface(row);
    return own && findAccessible(&root, own->text(QAccessible::Name), own->role());
}

// A click on the row reaches it: nothing lies over the sidebar.
bool reachable(QWidget& root, QWidget* row)
{
    return row && root.childAt(row->mapTo(&root, row->rect().center())) == row;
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
    QTest::mouseClick(rowOf(root, ModuleID::smart), Qt::LeftButton);
    EXPECT_EQ(changes.count(), 0);   // the selected row changes nothing

    QTest::mouseClick(rowOf(root, ModuleID::junk), Qt::LeftButton);
    EXPECT_EQ(app.selection(), ModuleID::junk);
    EXPECT_EQ(shownModule(root), ModuleID::junk);
    EXPECT_EQ(shownTitle(root), title(ModuleID::junk));
    EXPECT_TRUE(rowOf(root, ModuleID::junk)->selected());
    EXPECT_FALSE(rowOf(root, ModuleID::smart)->selected());

    // A change made elsewhere (the menu-bar panel) switches the screen the same way.
    QPointer<QWidget> before = root.findChild<ScanModuleView*>();
    ASSERT_TRUE(before);
    app.setSelection(ModuleID::shredder);
    EXPECT_EQ(shownTitle(root), title(ModuleID::shredder));
    EXPECT_TRUE(rowOf(root, ModuleID::shredder)->selected());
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
    QTest::mouseClick(rowOf(root, ModuleID::junk), Qt::LeftButton);
    QTest::qWait(60);
    QTest::mouseClick(rowOf(root, ModuleID::lens), Qt::LeftButton);   // mid-fade
    QTest::qWait(400);
    EXPECT_EQ(shownModule(root), ModuleID::lens);
    EXPECT_EQ(shownTitle(root), title(ModuleID::lens));
    ASSERT_TRUE(root.findChild<LensView*>());
    EXPECT_FALSE(root.findChild<LensView*>()->graphicsEffect());   // the fade has ended
    QTest::mouseClick(rowOf(root, ModuleID::smart), Qt::LeftButton);
    QTest::qWait(400);
    EXPECT_EQ(shownTitle(root), title(ModuleID::smart));
    ASSERT_TRUE(root.findChild<SmartView*>());
    EXPECT_FALSE(root.findChild<SmartView*>()->graphicsEffect());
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
        root.resize(1120, 720);
        root.show();
        EXPECT_EQ(shownModule(root), c.shown) << c.value;
        EXPECT_TRUE(rowOf(root, c.shown)->selected()) << c.value;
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
        TestModeBanner* banner = bannerOf(root);   // found by the name a screen reader says
        EXPECT_EQ(banner != nullptr, c.banner) << c.home << c.clean;
        // A focused row draws its ring unless the clean look is asked for.
        root.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
        SidebarRow* row = rowOf(root, ModuleID::junk);
        row->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(row->hasFocus());
        EXPECT_EQ(Theme::showsFocusRing(row), c.rings) << c.home << c.clean;
        if (banner) {
            EXPECT_EQ(banner->y(), 4);
            EXPECT_EQ(banner->geometry().center().x(), root.rect().center().x());
            // The whole text fits its capsule.
            const QFontMetrics fm(Theme::font(12, QFont::DemiBold));
            EXPECT_GE(banner->width(), fm.horizontalAdvance(TestModeBanner::text()) + 24);
        }
    }
}

TEST_F(MainWindowTest, GuideCoversTheWindowUntilItFinishes)
{
    kelvra::test::FakeHome home;   // the first scan starts: on a throw-away home
    std::function<void(bool)> finish;
    RootView::setGuideFactory([&finish, this](std::function<void(bool)> f, QWidget* parent) {
        finish = std::move(f);
        auto* guide = new QWidget(parent);
        guide->setObjectName(QStringLiteral("guide"));
        guides_.emplace_back(guide);
        return guide;
    });
    UserSettings::instance().setOnboarded(false);
    qputenv("KELVRA_MODULE", "junk");
    AppState app;
    RootView root(app);
    root.resize(1120, 720);
    root.show();
    QWidget* guide = guideOver(&root);
    ASSERT_TRUE(guide);
    EXPECT_EQ(guide->geometry(), root.rect());
    EXPECT_FALSE(reachable(root, rowOf(root, ModuleID::junk)));
    // Under the guide the sidebar and the screen take no keys either.
    EXPECT_FALSE(rowOf(root, ModuleID::junk)->isEnabled());
    EXPECT_FALSE(heading(root)->isEnabled());
    // ...and a screen reader offers only the guide.
    EXPECT_FALSE(readerFinds(root, rowOf(root, ModuleID::junk)));
    ASSERT_TRUE(finish);

    finish(true);
    EXPECT_EQ(app.selection(), ModuleID::smart);
    // The smart screen takes the request at once and starts the first scan.
    EXPECT_FALSE(app.scanOnAppear());
    auto* smart = root.findChild<SmartView*>();
    ASSERT_TRUE(smart);
    EXPECT_EQ(smart->phase(), ScanModel::Phase::scanning);
    EXPECT_TRUE(UserSettings::instance().onboarded());
    EXPECT_FALSE(guideOver(&root));
    EXPECT_TRUE(reachable(root, rowOf(root, ModuleID::junk)));
    EXPECT_TRUE(rowOf(root, ModuleID::junk)->isEnabled());
    EXPECT_TRUE(heading(root)->isEnabled());
    EXPECT_TRUE(readerFinds(root, rowOf(root, ModuleID::junk)));

    // "Xem lại hướng dẫn" brings the guide back over the main window.
    Windows windows(app);
    windows.open(QStringLiteral("main"));
    windows.main()->close();
    windows.showGuideAgain();
    EXPECT_FALSE(UserSettings::instance().onboarded());
    EXPECT_TRUE(windows.main()->isVisible());
    EXPECT_TRUE(guideOver(windows.main()->root()));
    EXPECT_TRUE(guideOver(&root));
}

TEST_F(MainWindowTest, GuideLiesOverTheTestModeBanner)
{
    QTemporaryDir home;
    qputenv("KELVRA_HOME", home.path().toUtf8());
    Env::reloadForTesting();
    RootView::setGuideFactory([this](std::function<void(bool)>, QWidget* parent) {
        guides_.emplace_back(new QWidget(parent));
        return guides_.back().data();
    });
    UserSettings::instance().setOnboarded(false);
    AppState app;
    RootView root(app);
    root.resize(1120, 720);
    root.show();
    TestModeBanner* banner = bannerOf(root);
    QWidget* guide = guideOver(&root);
    ASSERT_TRUE(banner);
    ASSERT_TRUE(guide);
    EXPECT_LT(layerOf(root, rowOf(root, ModuleID::smart)), layerOf(root, banner));
    EXPECT_LT(layerOf(root, banner), layerOf(root, guide));
    // Switching modules under the guide keeps that order.
    app.setSelection(ModuleID::junk);
    EXPECT_LT(layerOf(root, heading(root)), layerOf(root, banner));
    EXPECT_LT(layerOf(root, banner), layerOf(root, guide));
}

TEST_F(MainWindowTest, WithoutAGuideTheWindowStaysUsable)
{
    UserSettings::instance().setOnboarded(false);
    AppState app;
    RootView root(app);
    root.resize(1120, 720);
    root.show();
    EXPECT_TRUE(guides_.empty());
    EXPECT_TRUE(reachable(root, rowOf(root, ModuleID::smart)));
    EXPECT_TRUE(rowOf(root, ModuleID::smart)->isEnabled());
    EXPECT_TRUE(heading(root)->isEnabled());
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
    EXPECT_EQ(shownModule(*windows.main()->root()), ModuleID::lens);
}
