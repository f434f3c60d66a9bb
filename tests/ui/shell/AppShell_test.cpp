// The application shell as a desktop program: keys in every window, the About window's
// frame, Return on a sidebar row, dark menus, the tray that comes and goes, and the icons
// that must read at small sizes, the font weights, the login item and the quiet logging.
#include "engine/Log.h"
#include "models/AppState.h"
#include "models/Log.h"
#include "platform/Desktop.h"
#include "platform/Log.h"
#include "services/Log.h"
#include "ui/Log.h"
#include "ui/design/Icons.h"
#include "ui/design/Theme.h"
#include "ui/menubar/MenuBarExtra.h"
#include "ui/shell/AboutWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/RootView.h"
#include "ui/shell/Sidebar.h"
#include "ui/shell/UserSettings.h"
#include "ui/shell/Windows.h"

#include "ui/Shown.h"
#include "ui/UiTest.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPainterPath>
#include <QSettings>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kelvra;

namespace {

class AppShell : public kelvra::test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_.path());
        UserSettings::instance().setOnboarded(true);
    }
    QTemporaryDir settings_;
};

// The share of a path's bounding box that it covers, sampled on a grid.
double filledShare(const QPainterPath& path)
{
    const QRectF box = path.boundingRect();
    int inside = 0, all = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x, ++all)
            inside += path.contains(box.topLeft() + QPointF((x + 0.5) * box.width() / 40, (y + 0.5) * box.height() / 40));
    return double(inside) / all;
}

} // namespace

TEST_F(AppShell, QuitAndEscapeWorkInTheAboutWindow)
{
    AppState app;
    Windows windows(app);
    QSignalSpy quit(&windows, &Windows::quitRequested);
    auto* about = static_cast<AboutWindow*>(windows.open(QStringLiteral("about")));
    ASSERT_TRUE(about);
    QApplication::setActiveWindow(about);
    ASSERT_TRUE(QTest::qWaitForWindowActive(about));

    // No maximise button: only a title and a close button are asked of the window manager.
    const Qt::WindowFlags flags = about->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));

    QTest::keyClick(about, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(quit.wait(1000));
    EXPECT_EQ(quit.count(), 1);
    EXPECT_TRUE(about->isVisible());

    QTest::keyClick(about, Qt::Key_Escape);
    EXPECT_FALSE(about->isVisible());
    // Closed, not gone: opening it again brings back the same window.
    EXPECT_EQ(windows.open(QStringLiteral("about")), about);
}

TEST_F(AppShell, QuitFromTheMainWindowAndItsContentSize)
{
    AppState app;
    Windows windows(app);
    QSignalSpy quit(&windows, &Windows::quitRequested);
    auto* main = static_cast<MainWindow*>(windows.open(QStringLiteral("main")));
    QApplication::setActiveWindow(main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    EXPECT_EQ(main->root()->size(), MainWindow::kDefault);
    EXPECT_GT(main->height(), MainWindow::kDefault.height());   // the menu bar on top
    QTest::keyClick(main, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(quit.wait(1000));
}

TEST_F(AppShell, ReturnOnAFocusedRowChoosesIt)
{
    AppState app;
    RootView root(app);
    root.resize(MainWindow::kDefault);
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
    QApplication::setActiveWindow(&root);
    auto* junk = kelvra::test::shownButton<SidebarRow>(&root, title(ModuleID::junk));
    ASSERT_TRUE(junk);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        app.setSelection(ModuleID::smart);
        junk->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(junk->hasFocus());
        QTest::keyClick(junk, key);
        EXPECT_EQ(app.selection(), ModuleID::junk) << int(key);
    }
    // Space still does, and Return on the selected row changes nothing.
    app.setSelection(ModuleID::smart);
    auto* trash = kelvra::test::shownButton<SidebarRow>(&root, title(ModuleID::trash));
    ASSERT_TRUE(trash);
    trash->setFocus(Qt::TabFocusReason);
    QTest::keyClick(trash, Qt::Key_Space);
    EXPECT_EQ(app.selection(), ModuleID::trash);
    QSignalSpy chosen(root.findChild<Sidebar*>(), &Sidebar::moduleChosen);
    QTest::keyClick(trash, Qt::Key_Return);
    EXPECT_EQ(chosen.count(), 0);
}

TEST_F(AppShell, MenusAreDarkEverywhere)
{
    AppState app;
    Windows windows(app);
    windows.open(QStringLiteral("main"));
    const QColor dark = Theme::darkPalette().color(QPalette::Window);
    // A context menu made anywhere, with no parent at all, and the tray's menu.
    QMenu loose;
    loose.ensurePolished();   // as showing it does
    EXPECT_EQ(loose.palette().color(QPalette::Window), dark);
    EXPECT_EQ(loose.palette().color(QPalette::WindowText), QColor(Qt::white));
    for (QAction* a : windows.main()->menuBar()->actions()) {
        a->menu()->ensurePolished();
        EXPECT_EQ(a->menu()->palette().color(QPalette::Window), dark) << a->text().toStdString();
    }
    EXPECT_LT(dark.lightnessF(), 0.2);
}

TEST_F(AppShell, TheTrayIconComesAndGoesWithTheTray)
{
    AppState app;
    Windows windows(app);
    bool tray = false;
    MenuBarExtra extra(app, windows, [&] { return tray; });
    EXPECT_FALSE(extra.available());
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
    tray = true;   // a panel starts after the application
    extra.checkTray();
    EXPECT_TRUE(extra.available());
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
    tray = false;  // and goes away again
    extra.checkTray();
    EXPECT_FALSE(extra.available());
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
}

TEST_F(AppShell, TrayIconKeepsPaddingAndADarkRim)
{
    const QImage img = menuIcon().pixmap(QSize(22, 22)).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(img.size(), QSize(22, 22));
    // The outer pixel ring is empty: the icon does not run into the panel's edge.
    for (int i = 0; i < 22; ++i)
        for (QPoint p : {QPoint(i, 0), QPoint(i, 21), QPoint(0, i), QPoint(21, i)})
            EXPECT_EQ(qAlpha(img.pixel(p)), 0) << p.x() << "," << p.y();
    // Both a dark rim (for light panels) and bright tiles (for dark ones).
    int dark = 0, bright = 0;
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 22; ++x) {
            const QColor c = QColor::fromRgba(img.pixel(x, y));
            if (c.alpha() > 100 && c.lightnessF() < 0.3)
                ++dark;
            if (c.alpha() > 200 && c.lightnessF() > 0.5)
                ++bright;
        }
    EXPECT_GT(dark, 10);
    EXPECT_GT(bright, 40);
}

TEST_F(AppShell, SmartSymbolIsTheFilledGridAndTheIconFileIsValid)
{
    // Hollow squares cover well under half of their box; four filled tiles cover most of it.
    EXPECT_GT(filledShare(Icons::path(QStringLiteral("square.grid.2x2.fill"), 40, {50, 50})), 0.6);
    const QPointF centre = Icons::path(QStringLiteral("square.grid.2x2.fill"), 40, {50, 50}).boundingRect().center();
    EXPECT_NEAR(centre.x(), 50, 0.01);
    EXPECT_NEAR(centre.y(), 50, 0.01);
    QSvgRenderer icon(QStringLiteral(KELVRA_SOURCE_DIR "/data/kelvra.svg"));
    EXPECT_TRUE(icon.isValid());
    EXPECT_EQ(icon.defaultSize(), QSize(256, 256));
}

TEST_F(AppShell, MediumAndSemiBoldHaveTheirOwnFaces)
{
    // Without the extra Noto faces Medium falls back to Regular and SemiBold to Bold.
    const struct { QFont::Weight weight; const char* style; } cases[] = {
        {QFont::Normal, "Regular"}, {QFont::Medium, "Medium"}, {QFont::DemiBold, "SemiBold"}, {QFont::Bold, "Bold"}};
    for (const auto& c : cases) {
        const QFontInfo info(Theme::font(13, c.weight));
        EXPECT_EQ(info.family(), QStringLiteral("Noto Sans"));
        EXPECT_EQ(info.styleName(), QLatin1String(c.style)) << c.style;
        EXPECT_EQ(info.weight(), c.weight) << c.style;
    }
}

TEST_F(AppShell, OneQuietLoggingCategoryPerLayer)
{
    const QLoggingCategory* categories[] = {&lcPlatform(), &lcEngine(), &lcServices(), &lcModels(), &lcUi()};
    QStringList names;
    for (const QLoggingCategory* c : categories) {
        names << QString::fromLatin1(c->categoryName());
        // Nothing on the terminal unless QT_LOGGING_RULES asks for it.
        EXPECT_FALSE(c->isWarningEnabled()) << c->categoryName();
        EXPECT_FALSE(c->isDebugEnabled()) << c->categoryName();
    }
    EXPECT_EQ(names, (QStringList{"kelvra.platform", "kelvra.engine", "kelvra.services", "kelvra.models", "kelvra.ui"}));
}

TEST_F(AppShell, TheLoginItemStartsThisBinaryByItsAbsolutePath)
{
    QTemporaryDir config;
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    ASSERT_TRUE(Platform::setLoginItemEnabled(true));
    QFile entry(QFile::decodeName(Platform::loginItemPath().c_str()));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    const QString program = QCoreApplication::applicationFilePath();
    EXPECT_TRUE(program.startsWith(u'/'));
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"") + program + QStringLiteral("\"\n"))) << text.toStdString();
    if (before.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", before);
}
