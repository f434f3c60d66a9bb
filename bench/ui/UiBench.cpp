// kelvra-ui-bench: measures the main window and renders pictures of it.
//   startup        time from main() to the main window's first painted frame
//   switch [N]     time to switch module and repaint the window, N rounds over all modules
//   shots DIR      PNG pictures of the main window (a few modules), the menu-bar panel and
//                  the About window
// One record a line, tab-separated. Exit status 0 on success, 2 on a wrong call.
#include "models/AppState.h"
#include "ui/design/Motion.h"
#include "ui/design/Theme.h"
#include "ui/design/Buttons.h"
#include "ui/menubar/MenuBarExtra.h"
#include "ui/screens/AboutWindow.h"
#include "ui/screens/MainWindow.h"
#include "ui/screens/OnboardingView.h"
#include "ui/screens/RootView.h"
#include "ui/screens/SmartView.h"
#include "engine/Env.h"

#include <fstream>
#include "ui/screens/Windows.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace kelvra;

namespace {

QElapsedTimer sinceMain;

int usage()
{
    std::fprintf(stderr, "usage: kelvra-ui-bench startup | switch [ROUNDS] | shots DIR\n");
    return 2;
}

// Reports the first paint of the root view once that paint has returned.
class FirstFrame : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, qApp, [] {
                std::printf("first-frame-ms\t%.2f\n", double(sinceMain.nsecsElapsed()) / 1e6);
                std::fflush(stdout);
                QApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }
private:
    bool seen_ = false;
};

int startup()
{
    Theme::ensureFonts();
    AppState app;
    Windows windows(app);
    auto* main = static_cast<MainWindow*>(windows.open(QStringLiteral("main")));
    FirstFrame watch;
    main->root()->installEventFilter(&watch);
    return QApplication::exec();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

int switching(int rounds)
{
    Theme::ensureFonts();
    AppState app;
    Windows windows(app);
    auto* main = static_cast<MainWindow*>(windows.open(QStringLiteral("main")));
    if (!QTest::qWaitForWindowExposed(main))
        return 1;
    QTest::qWait(500);   // as a person would: the window settles before the first click
    // The first visit of each module draws its backdrop (cold); later visits reuse it.
    bool cold = true;
    for (bool animated : {false, true}) {
        Motion::setEnabled(animated);
        std::vector<double> first, later;
        for (int r = 0; r < rounds; ++r)
            for (ModuleID m : allModules()) {
                if (m == app.selection())
                    continue;
                QElapsedTimer t;
                t.start();
                app.setSelection(m);
                main->repaint();
                (r == 0 && cold ? first : later).push_back(double(t.nsecsElapsed()) / 1e6);
                // Let the crossfade finish so the next switch starts from rest.
                if (animated)
                    QTest::qWait(300);
                else
                    QCoreApplication::processEvents();
            }
        cold = false;
        auto report = [&](const char* what, const std::vector<double>& ms) {
            if (!ms.empty())
                std::printf("switch-%s-%s-ms\tmedian %.2f\tmax %.2f\tcount %zu\n", animated ? "animated" : "still",
                            what, median(ms), *std::max_element(ms.begin(), ms.end()), ms.size());
        };
        report("cold", first);
        report("warm", later);
    }
    return 0;
}

int shots(const char* dir)
{
    Motion::setEnabled(false);
    Theme::ensureFonts();
    QDir().mkpath(QString::fromLocal8Bit(dir));
    const QString out = QString::fromLocal8Bit(dir);
    AppState app;
    Windows windows(app);
    auto* main = static_cast<MainWindow*>(windows.open(QStringLiteral("main")));
    if (!QTest::qWaitForWindowExposed(main))
        return 1;
    for (ModuleID m : {ModuleID::smart, ModuleID::junk, ModuleID::threats, ModuleID::optimization,
                       ModuleID::uninstaller, ModuleID::shredder}) {
        app.setSelection(m);
        QTest::qWait(50);
        const QString file = out + QStringLiteral("/main-%1.png").arg(toString(m));
        main->grab().save(file);
        std::printf("shot\t%s\n", qPrintable(file));
    }
    if (Env::isTestMode()) {
        // The smart scan's results and report on a few files of junk in the throw-away home.
        const auto caches = Env::home() / "Library/Caches/com.example.editor";
        std::filesystem::create_directories(caches);
        std::ofstream(caches / "blob.bin") << std::string(3'000'000, 'x');
        std::filesystem::create_directories(Env::home() / "Library/Logs");
        std::ofstream(Env::home() / "Library/Logs/editor.log") << std::string(400'000, 'x');
        app.setSelection(ModuleID::smart);
        QTest::qWait(50);
        if (auto* smart = main->findChild<SmartView*>()) {
            smart->start();
            if (!QTest::qWaitFor([&] { return smart->phase() == ScanModel::Phase::results; }, 20000))
                return 1;
            QTest::qWait(100);
            const QString file = out + QStringLiteral("/main-smart-results.png");
            main->grab().save(file);
            std::printf("shot\t%s\n", qPrintable(file));
        }
    }
    // The four weights of the one font, as the screens use them.
    {
        QWidget sheet;
        sheet.setAttribute(Qt::WA_StyledBackground);
        sheet.setStyleSheet(QStringLiteral("background: #201d30; color: white;"));
        auto* column = new QVBoxLayout(&sheet);
        column->setContentsMargins(16, 12, 16, 12);
        const struct { QFont::Weight weight; const char* text; } lines[] = {
            {QFont::Normal, "Thường (Regular): Rác hệ thống, Tệp đính kèm Mail"},
            {QFont::Medium, "Vừa (Medium): Dọn dẹp · Bảo vệ · Còn trống 77,18 GB"},
            {QFont::DemiBold, "Đậm vừa (SemiBold): Quét thông minh · Chế độ thử"},
            {QFont::Bold, "Đậm (Bold): Kelvra · Quét thông minh"},
        };
        for (const auto& l : lines) {
            auto* label = new QLabel(QString::fromUtf8(l.text), &sheet);
            label->setFont(Theme::font(15, l.weight));
            column->addWidget(label);
        }
        sheet.show();
        if (!QTest::qWaitForWindowExposed(&sheet))
            return 1;
        const QString file = out + QStringLiteral("/font-weights.png");
        sheet.grab().save(file);
        std::printf("shot\t%s\n", qPrintable(file));
    }
    // The menus in the window's dark look: the menu bar's first menu and the tray's menu.
    auto shotMenu = [&](QMenu* menu, QPoint at, const char* name) {
        menu->popup(at);
        QTest::qWait(100);
        const QString file = out + QStringLiteral("/%1.png").arg(QLatin1String(name));
        menu->grab().save(file);
        menu->hide();
        std::printf("shot\t%s\n", qPrintable(file));
    };
    shotMenu(main->menuBar()->actions().first()->menu(), main->mapToGlobal(QPoint(0, main->menuBar()->height())),
             "menu-app");
    {
        MenuBarExtra extra(app, windows, [] { return false; });
        shotMenu(extra.menu(), QPoint(900, 40), "menu-tray");
    }
    {
        MenuBarPanel panel(app, windows);
        panel.show();
        if (!QTest::qWaitForWindowExposed(&panel))
            return 1;
        const QString file = out + QStringLiteral("/menubar-panel.png");
        panel.grab().save(file);
        std::printf("shot\t%s\n", qPrintable(file));
    }
    {
        // Every page of the first-run guide, at the main window's content size.
        OnboardingView guide([](bool) {});
        guide.resize(1120, 720);
        guide.show();
        if (!QTest::qWaitForWindowExposed(&guide))
            return 1;
        for (int step = 0; step < OnboardingView::count; ++step) {
            QTest::qWait(50);
            const QString file = out + QStringLiteral("/guide-%1.png").arg(step + 1);
            guide.grab().save(file);
            std::printf("shot\t%s\n", qPrintable(file));
            if (step + 1 < OnboardingView::count)
                guide.primaryButton()->click();
        }
    }
    QWidget* about = windows.open(QStringLiteral("about"));
    if (!QTest::qWaitForWindowExposed(about))
        return 1;
    QTest::qWait(50);
    const QString file = out + QStringLiteral("/about.png");
    about->grab().save(file);
    std::printf("shot\t%s\n", qPrintable(file));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    sinceMain.start();
    if (argc < 2)
        return usage();
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvra"));
    if (!std::strcmp(argv[1], "startup"))
        return startup();
    if (!std::strcmp(argv[1], "switch"))
        return switching(argc > 2 ? std::max(1, std::atoi(argv[2])) : 5);
    if (!std::strcmp(argv[1], "shots") && argc > 2)
        return shots(argv[2]);
    return usage();
}
