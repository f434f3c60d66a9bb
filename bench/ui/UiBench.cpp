// kelvra-ui-bench: measures the main window and renders pictures of it.
//   startup        time from main() to the main window's first painted frame
//   switch [N]     time to switch module and repaint the window, N rounds over all modules
//   shots DIR      PNG pictures of the main window (a few modules, every phase of the junk,
//                  duplicates and large screens on a made-up home, the shredder and the
//                  space lens in their main states), the menu-bar panel and the About window
//   results [N]    a results list of N items (10,000 by default): adapter build, each sort,
//                  first paint and a scroll repaint
//   lens PATH [N]  the space lens screen: the whole measure of PATH, then N openings of a
//                  folder of 10,000 entries (listing, and layout with a synchronous paint)
// One record a line, tab-separated. Exit status 0 on success, 2 on a wrong call.
#include "engine/Env.h"
#include "models/AppState.h"
#include "models/LensModel.h"
#include "ui/design/ScanConfirmation.h"
#include "ui/scan/ScanModuleView.h"
#include "ui/scan/ScanResultLists.h"
#include "ui/design/Motion.h"
#include "ui/design/Theme.h"
#include "ui/design/Shadow.h"
#include "ui/design/Buttons.h"
#include "ui/design/Dialog.h"
#include "ui/menubar/MenuBarExtra.h"
#include "ui/shell/AboutWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/lens/LensView.h"
#include "ui/shell/OnboardingView.h"
#include "ui/shell/RootView.h"
#include "ui/smart/SmartView.h"
#include "engine/Env.h"

#include <fstream>
#include "ui/design/DoneScreen.h"
#include "ui/shredder/ShredderView.h"
#include "ui/shell/Windows.h"
#include "ui/design/ModuleLook.h"
#include "ui/design/IntroView.h"
#include "ui/maintenance/MaintenanceView.h"
#include "ui/optimization/OptimizationView.h"
#include "ui/design/ReportAlert.h"
#include "ui/uninstaller/UninstallerView.h"
#include "ui/updater/UpdaterView.h"
#include "models/MaintenanceModel.h"
#include "models/OptimizationModel.h"
#include "models/UninstallerModel.h"
#include "models/UpdaterModel.h"
#ifdef KELVRA_UI_BENCH_STAND_INS
#include "support/FakePackageKit.h"
#include "support/PackagedHome.h"
#endif

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QCoroTask>
#include <QListView>
#include "ui/design/RowList.h"
#include "ui/lens/BubbleChart.h"
#include "ui/lens/LensList.h"
#include <QScreen>
#include <QScrollBar>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QCoroTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <unistd.h>
#include <vector>

using namespace kelvra;

namespace {

// Started by the first statement of main(), before QApplication exists, so the first-frame time
// includes Qt's own start-up. FirstFrame reads it when the frame is done.
QElapsedTimer sinceMain;

int usage()
{
    std::fprintf(stderr, "usage: kelvra-ui-bench startup | switch [ROUNDS] | shots DIR | results [N] | lens PATH [ROUNDS] | blur [ROUNDS]\n");
    return 2;
}

// Reports the first paint of the root view once that paint has returned.
class FirstFrame : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // An event filter runs before the widget handles the event, so a time taken here would
            // leave the painting out. The zero timer fires once control is back in the event loop,
            // after the paint has returned.
            QTimer::singleShot(0, qApp, [] {
                std::printf("first-frame-ms\t%.2f\n", double(sinceMain.nsecsElapsed()) / 1e6);
                // What the main thread itself spent: the first frame's path, whatever the
                // machine's load.
                timespec cpu{};
                ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
                // Seconds and nanoseconds are joined into milliseconds: 0 s and 85,300,000 ns
                // print as 85.30.
                std::printf("first-frame-main-thread-cpu-ms\t%.2f\n", double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6);
                std::fflush(stdout);
                QApplication::quit();
            });
        }
        // The base class answers false, so the paint event goes on to the widget and the frame is
        // really drawn.
        return QObject::eventFilter(watched, event);
    }
private:
    // Set at the first paint, so later paints neither print again nor call quit() again.
    bool seen_ = false;
};

// The event loop ends only through the quit() in FirstFrame, after it has printed its records. The
// filter has to be in place before exec(), or the first paint could pass unseen.
int startup()
{
    const Theme::FontDiscovery fonts;   // as main() does
    Theme::ensureFonts();
    AppState app;
    Windows windows(app);
    auto* main = static_cast<MainWindow*>(windows.open(QStringLiteral("main")));
    FirstFrame watch;
    main->root()->installEventFilter(&watch);
    return QApplication::exec();
}

// Takes the values by copy, so sorting leaves the caller's order alone. With an even count it
// gives the upper of the two middle values: {1, 2, 3, 4} gives 3. An empty list gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Runs all rounds twice, first with motion off and then with it on. Each sample is one
// setSelection() plus a full repaint; the pause that lets a crossfade end comes after the sample
// is stored and is not counted.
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
    // The order matters: only the first round of the still pass counts as cold, because the
    // backdrops exist by the time the animated pass starts. There is therefore no
    // switch-animated-cold record, and with one round there is no switch-still-warm record either.
    for (bool animated : {false, true}) {
        Motion::setEnabled(animated);
        std::vector<double> first, later;
        for (int r = 0; r < rounds; ++r)
            for (ModuleID m : allModules()) {
                // Selecting the module already shown is no switch, and its sample would hold
                // little more than a repaint.
                if (m == app.selection())
                    continue;
                QElapsedTimer t;
                t.start();
                app.setSelection(m);
                // repaint() paints before it returns. With update() the painting would fall
                // outside the timer.
                main->repaint();
                (r == 0 && cold ? first : later).push_back(double(t.nsecsElapsed()) / 1e6);
                // Let the crossfade finish so the next switch starts from rest.
                if (animated)
                    QTest::qWait(300);
                else
                    QCoreApplication::processEvents();
            }
        cold = false;
        // Prints nothing for an empty list, which is also what keeps max_element from returning an
        // end iterator that must not be read.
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

// A file of `bytes` allocated bytes, reserved without writing them.
bool allocatedFile(const std::filesystem::path& path, off_t bytes)
{
    // This overload throws when a folder cannot be made, whereas the steps below report failure
    // through the return value.
    std::filesystem::create_directories(path.parent_path());
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // posix_fallocate rejects a length of 0, so an empty file counts as done without it. It
    // returns the error number instead of setting errno, hence the test of rc against 0.
    const int rc = bytes > 0 ? ::posix_fallocate(fd, 0, bytes) : 0;
    ::close(fd);
    return rc == 0;
}

// Some folders and files with Vietnamese names for the pictures of the file tools.
void pictureTree(const std::filesystem::path& home)
{
    const std::pair<const char*, off_t> files[] = {
        {"Phim/Chuyến đi Đà Lạt.mp4", 2'400'000'000}, {"Phim/Sinh nhật bé Na.mov", 900'000'000},
        {"Ảnh/Tết 2025/IMG_0001.heic", 180'000'000}, {"Ảnh/Tết 2025/IMG_0002.heic", 160'000'000},
        {"Ảnh/Cưới/album.zip", 620'000'000}, {"Tài liệu/Báo cáo quý 3.pdf", 48'000'000},
        {"Tài liệu/Hợp đồng thuê nhà.docx", 2'000'000}, {"Tài liệu/Luận văn/bản nháp.docx", 12'000'000},
        {"Tải về/ubuntu-24.04-desktop.iso", 1'600'000'000}, {"Tải về/setup.deb", 95'000'000},
        {"Nhạc/Trịnh Công Sơn/Diễm xưa.flac", 38'000'000}, {"Nhạc/Playlist.m3u", 8'000},
        {"Dự án/website/node_modules/pkg/index.js", 310'000'000}, {"Dự án/website/README.md", 4'000},
        {"ghi chú.txt", 12'000}, {"bảng tính.xlsx", 3'400'000},
    };
    // The list adds up to about 6.37 GB, so about 1.27 GB of real blocks are reserved; the largest
    // film, 2,400,000,000 bytes, becomes 480,000,000.
    for (const auto& [rel, bytes] : files)
        allocatedFile(home / rel, bytes / 5);   // a fifth: the pictures need no gigabytes of disk
}

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// grab() renders the widget and its children by itself, so windows lying over it, such as an open
// dialog, are not in the picture. The folder must exist already, as save() does not create it.
QString saveShot(QWidget* w, const QString& dir, const QString& name)
{
    const QString file = dir + QStringLiteral("/") + name + QStringLiteral(".png");
    w->grab().save(file);
    std::printf("shot\t%s\n", qPrintable(file));
    return file;
}

// The keyboard on `target` in `window`: focused, moved by `keys`, its ring drawn.
// Presses the uninstaller's "Gỡ cài đặt" button, as a click would.
void pressUninstall(QWidget* screen)
{
    // The button is found by its caption, so this text has to follow any change of the caption on
    // the screen. Hidden buttons with the same caption are passed over.
    for (auto* button : screen->findChildren<PillButton*>())
        if (button->isVisible() && button->text() == QStringLiteral("Gỡ cài đặt"))
            button->click();
}

// The list of `screen` whose rows are `Rows`.
template <class Rows>
RowList* listOf(QWidget* screen)
{
    // A screen can hold several row lists of the same widget class; only the type of the model
    // behind each one tells them apart. The first match in child order is returned.
    for (auto* list : screen->findChildren<RowList*>())
        if (dynamic_cast<Rows*>(list->model()))
            return list;
    return nullptr;
}

// The dialog open over `screen`, or null.
Dialog* openDialog(QWidget* screen)
{
    // Visibility is tested because a dialog that has been closed can still be a child of the
    // screen.
    for (auto* d : screen->findChildren<Dialog*>())
        if (d->isVisible())
            return d;
    return nullptr;
}

// A null target is accepted and does nothing, so callers can pass the result of a lookup directly.
// The window is activated first, since a widget in an inactive window does not get the keyboard
// focus. TabFocusReason tells the widget that the focus came from the keyboard and not from a
// click. An empty key list only moves the focus.
void keyboardOn(QWidget* window, QWidget* target, std::initializer_list<Qt::Key> keys)
{
    if (!target)
        return;
    window->activateWindow();
    QApplication::setActiveWindow(window);
    target->setFocus(Qt::TabFocusReason);
    for (Qt::Key k : keys)
        QTest::keyClick(target, k);
    QTest::qWait(60);
}

// The file tools in their main states, on files made under the test home.
int fileToolShots(AppState& app, MainWindow* main, const QString& out)
{
    if (!Env::isTestMode())
        return 0;   // never writes into a real home
    const std::filesystem::path home = Env::home();
    pictureTree(home);

    app.setSelection(ModuleID::lens);
    QTest::qWait(50);
    saveShot(main, out, QStringLiteral("main-lens"));
    // waitFor() runs the event loop until the coroutine has ended, so the nodes are there when the
    // next picture is taken.
    QCoro::waitFor(app.lens()->scan());
    QTest::qWait(50);
    saveShot(main, out, QStringLiteral("main-lens-map"));
    if (auto* map = main->root()->findChild<LensView*>()) {
        keyboardOn(main, map->findChild<LensList*>(), {Qt::Key_Down});
        saveShot(main, out, QStringLiteral("focus-lens-list"));
        keyboardOn(main, map->findChild<BubbleChart*>(), {Qt::Key_Right});
        saveShot(main, out, QStringLiteral("focus-lens-map"));
        // Takes the focus off the map, so the pictures that follow show no focus ring there.
        main->setFocus();
    }
    auto* lens = main->root()->findChild<LensView*>();
    for (const LensNode& n : app.lens()->nodes())
        if (n.url.filename() == "Ảnh") {
            // The break must follow at once: opening a folder gives the model new nodes, and the
            // loop must not go on over the old ones.
            QCoro::waitFor(app.lens()->open(n));
            break;
        }
    // Hovering is set through the view and not with the mouse, so the picture does not depend on
    // where the pointer is. front() needs the check for an empty list.
    if (lens && !app.lens()->nodes().empty())
        lens->setHovered(app.lens()->nodes().front().id());
    QTest::qWait(50);
    saveShot(main, out, QStringLiteral("main-lens-folder"));
    if (lens && !app.lens()->nodes().empty()) {
        // The question is opened, pictured and then rejected, so the entry stays where it is.
        lens->confirmTrash(app.lens()->nodes().front());
        QTest::qWait(100);
        if (Dialog* box = openDialog(lens)) {
            saveShot(box, out, QStringLiteral("lens-confirm"));
            box->reject();
        }
    }

    app.setSelection(ModuleID::shredder);
    QTest::qWait(50);
    auto* shredder = main->root()->findChild<ShredderView*>();
    if (!shredder)
        return 1;
    // One entry outside the test home, which the cleaner refuses, for the report's failure list.
    QTemporaryDir outside;
    const std::filesystem::path refused = std::filesystem::path(outside.path().toStdString()) / "hệ thống.cfg";
    allocatedFile(refused, 4096);
    QList<QUrl> urls;
    for (const char* rel : {"Tải về/ubuntu-24.04-desktop.iso", "Dự án/website", "Tài liệu/Hợp đồng thuê nhà.docx",
                            "ghi chú.txt"})
        urls << QUrl::fromLocalFile(QString::fromStdString((home / rel).native()));
    urls << QUrl::fromLocalFile(QString::fromStdString(refused.native()));
    shredder->add(urls);
    auto* rows = shredder->findChild<RowList*>();   // the entries, until the done screen adds its own
    // Five rows are the four entries from the test home plus the refused one. Waiting for the row
    // count as well as for the end of measuring makes sure that the picture shows the whole list.
    // A change to the list above has to change this number too.
    if (!rows || !QTest::qWaitFor([&] { return shredder->measuring() == 0 && rows->model()->rowCount() == 5; }, 10000))
        return 1;
    QTest::qWait(50);
    saveShot(main, out, QStringLiteral("main-shredder-list"));
    keyboardOn(main, rows, {Qt::Key_Down});
    saveShot(main, out, QStringLiteral("focus-shredder"));
    main->setFocus();
    // confirm() only opens the question, which is rejected after its picture. The shredding itself
    // is started below by a direct call to shred().
    shredder->confirm();
    QTest::qWait(100);
    if (Dialog* box = openDialog(shredder)) {
        saveShot(box, out, QStringLiteral("shredder-confirm"));
        box->reject();
    }
    shredder->shred();
    DoneScreen* done = nullptr;
    // The predicate stores the pointer as it looks: the done screen does not exist until the
    // shredding has ended, so finding it is both the end signal and the lookup. After 20 seconds
    // without it the run fails.
    if (!QTest::qWaitFor([&] { return (done = shredder->findChild<DoneScreen*>()) != nullptr; }, 20000))
        return 1;
    QTest::qWait(50);
    saveShot(main, out, QStringLiteral("main-shredder-done"));
    keyboardOn(main, done->findChild<RowList*>(), {Qt::Key_Home});   // the failures
    saveShot(main, out, QStringLiteral("focus-shredder-done"));
    main->setFocus();

    // The pictures of the other modules see the home as it was.
    app.lens()->cancel();
    // The trail and the nodes still name files that are about to be deleted, so the lens is
    // emptied before the folders go.
    app.lens()->setTrail({});
    app.lens()->setNodes({});
    // These eight names cover the first path component of every entry in pictureTree(). A new top
    // folder there has to be added here, or it shows up in the later pictures and scans.
    for (const char* top : {"Phim", "Ảnh", "Tài liệu", "Tải về", "Nhạc", "Dự án", "ghi chú.txt", "bảng tính.xlsx"})
        std::filesystem::remove_all(home / top);
    return 0;
}

// The lens screen of the real main window over a real folder: the whole measure, then
// opening a folder of 10,000 entries again and again. "whole" is the click to the painted
// frame (the listing runs on the thread pool meanwhile); "screen" is the main thread's share
// once the listing has landed: the old entries dropped, list and map laid out for the new
// ones and the window painted at once.
int lensBench(const char* path, int rounds)
{
    // Without motion a repaint shows the final state at once, so a sample is not the first frame
    // of an animation.
    Motion::setEnabled(false);
    Theme::ensureFonts();
    AppState app;
    Windows windows(app);
    auto* main = static_cast<MainWindow*>(windows.open(QStringLiteral("main")));
    if (!QTest::qWaitForWindowExposed(main))
        return 1;
    app.setSelection(ModuleID::lens);
    LensModel& model = *app.lens();
    QTest::qWait(100);

    // The screen's whole measure (press "Quét" to the map painted) against the bare index
    // scan that kelvra-bench index runs, taken in turns so both see the same machine.
    QElapsedTimer t;
    std::vector<double> bare, measure;
    for (int k = 0; k < 5; ++k) {
        t.start();
        // A new index each round starts with nothing from the last one. It lives until the end of
        // the round, so the time to free it falls into neither measurement.
        LensIndex index;
        ScanContext c;
        index.scan(path, c);
        bare.push_back(msSince(t));

        // The root is set before the timer restarts, so dropping the previous state is not counted
        // as measuring.
        model.setRoot(std::filesystem::path(path));
        t.restart();
        QCoro::waitFor(model.scan());
        main->repaint();
        measure.push_back(msSince(t));
        model.cancel();
    }
    // Sorts its own copy and then reads the middle, first and last values, so the list must not be
    // empty. The two lists of the first part hold five samples each, and the later ones are
    // reached only when rounds is above 0.
    auto report = [](const char* what, std::vector<double> ms) {
        std::sort(ms.begin(), ms.end());
        std::printf("%s\tmedian %.2f\tmin %.2f\tmax %.2f\tcount %zu\n", what, ms[ms.size() / 2], ms.front(),
                    ms.back(), ms.size());
    };
    std::printf("root\t%s\n", path);
    report("lens-measure-ms", measure);
    report("index-scan-ms", bare);
    // Zero rounds asks for the whole-folder measure alone. Leaving here also spares the 10,000
    // files and keeps report() away from empty lists.
    if (rounds == 0)
        return 0;

    QTemporaryDir tmp;
    const std::filesystem::path root = tmp.path().toStdString();
    // Sizes go through 97 steps of 4,096 bytes: file 0 gets 4,096, file 96 gets 397,312 and file
    // 97 starts again at 4,096. Altogether about 2 GB is reserved in the temporary directory.
    for (int i = 0; i < 10'000; ++i)
        allocatedFile(root / "many" / ("file-" + std::to_string(i)), off_t((i % 97 + 1) * 4096));
    model.setRoot(root);
    QCoro::waitFor(model.scan());
    if (model.nodes().empty())
        return 1;
    // The root has a single entry, the folder "many", so the first node is that folder. It is
    // copied because each load() and open() below changes the model's nodes.
    const LensNode many = model.nodes().front();
    std::vector<double> listing, screen, whole, still;
    for (int r = 0; r < rounds; ++r) {
        // Every round starts again from the root. The reload, its repaint and the pending events
        // are finished before the timer restarts, so only the click on the large folder is
        // measured.
        model.setTrail({root});
        QCoro::waitFor(model.load());
        main->repaint();
        QCoreApplication::processEvents();
        t.restart();
        QCoro::waitFor(model.open(many));
        main->repaint();
        whole.push_back(msSince(t));

        // The copy is made before the timer starts. Setting the same entries again repeats the
        // work of the main thread without the listing, which is how its share is separated from
        // the whole.
        auto nodes = model.nodes();
        t.restart();
        model.setNodes(std::move(nodes));
        main->repaint();
        screen.push_back(msSince(t));

        t.restart();
        main->repaint();   // the same frame again: what the window costs without the lens's work
        still.push_back(msSince(t));

        // Asks the index directly and throws the answer away, giving the price of the listing
        // without model or screen.
        t.restart();
        (void)model.index()->children(many.url);
        listing.push_back(msSince(t));
    }
    report("lens-open-10000-whole-ms", whole);
    report("lens-open-10000-listing-ms", listing);
    report("lens-open-10000-screen-ms", screen);
    report("lens-repaint-unchanged-ms", still);
    return 0;
}

// ---- A made-up home for the pictures of the scanning modules (only under KELVRA_HOME)

namespace fs = std::filesystem;

// The bytes depend only on the size and the seed, since mt19937 gives the same sequence for the
// same seed. fillHome() builds on this: two calls with equal size and seed make true copies, and
// different seeds make unrelated files.
void writeFile(const fs::path& p, std::size_t bytes, unsigned seed)
{
    fs::create_directories(p.parent_path());
    std::mt19937 random(seed);
    std::string data(bytes, '\0');
    for (auto& c : data)
        c = char(random());
    std::ofstream(p, std::ios::binary) << data;
}

// Where the file system cannot reserve blocks, ftruncate gives the file its length without them.
// Such a file has the full apparent size but takes up almost no disk space. An open that fails
// leaves no file and is not reported.
void allocateFile(const fs::path& p, std::int64_t bytes)
{
    fs::create_directories(p.parent_path());
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        if (::posix_fallocate(fd, 0, bytes) != 0)
            (void)::ftruncate(fd, bytes);
        ::close(fd);
    }
}

// Junk, large files and copies, so the three screens have something to show.
void fillHome(const fs::path& home)
{
    // Goes up by one for each file, so no two junk files have the same content and none of them
    // turns up as a copy.
    unsigned seed = 1;
    const char* apps[] = {"org.mozilla.firefox", "com.spotify.client", "org.gimp.GIMP", "com.visualstudio.code",
                          "org.libreoffice", "com.slack.Slack"};
    int n = 0;
    // Both the number and the size of the files grow with n: the first application gets 3 files of
    // 180,000 bytes, the sixth gets 8 files of 1,080,000. The cache folders therefore all differ
    // in total size.
    for (const char* app : apps) {
        for (int f = 0; f < 3 + n; ++f)
            writeFile(home / "Library/Caches" / app / ("cache-" + std::to_string(f) + ".bin"), 180'000 * (n + 1), seed++);
        ++n;
    }
    writeFile(home / "Library/Logs/updater.log", 2'400'000, seed++);
    writeFile(home / "Library/Logs/sync.log", 1'300'000, seed++);
    writeFile(home / "Downloads/bo-cai-dat-1.4.dmg", 3'000'000, seed++);
    // The five large files come to about 3.5 GB, reserved as real blocks where the file system
    // allows it.
    allocateFile(home / "Movies/Kỳ nghỉ hè 2024.mkv", 1'840'000'000);
    allocateFile(home / "Movies/Buổi họp lớp.mp4", 730'000'000);
    allocateFile(home / "Downloads/debian-12.iso", 658'000'000);
    allocateFile(home / "Downloads/ảnh-gia-đình.zip", 212'000'000);
    allocateFile(home / "Documents/Bản thu âm.wav", 96'000'000);
    for (int g = 0; g < 5; ++g) {
        // Sizes rise from 1,200,000 bytes for group 0 to 4,800,000 for group 4, so every group has
        // a size of its own.
        const std::size_t size = 1'200'000 + std::size_t(g) * 900'000;
        // Seeds 1000 to 1004 stay clear of the 1 to 36 used for the junk files above.
        const unsigned groupSeed = 1000 + unsigned(g);
        const std::string name = "Ảnh chụp " + std::to_string(g + 1) + ".jpg";
        writeFile(home / "Pictures" / name, size, groupSeed);
        writeFile(home / "Downloads" / name, size, groupSeed);
        // Groups 0, 2 and 4 get a third copy, so the five groups have 3, 2, 3, 2 and 3 files.
        if (g % 2 == 0)
            writeFile(home / "Documents/Bản sao" / name, size, groupSeed);
    }
}

// Removes what fillHome() made for one screen, so that its next scan finds nothing and shows the
// empty state. The names are written out in both functions and have to be changed together.
// Entries that the cleaning step has already taken away are no error here.
void emptyModuleFolders(const fs::path& home, ModuleID module)
{
    std::error_code ec;
    switch (module) {
    case ModuleID::junk:
        fs::remove_all(home / "Library/Caches", ec);
        fs::remove_all(home / "Library/Logs", ec);
        fs::remove(home / "Downloads/bo-cai-dat-1.4.dmg", ec);
        break;
    case ModuleID::large:
        fs::remove_all(home / "Movies", ec);
        fs::remove(home / "Downloads/debian-12.iso", ec);
        fs::remove(home / "Downloads/ảnh-gia-đình.zip", ec);
        fs::remove(home / "Documents/Bản thu âm.wav", ec);
        break;
    // Stands for the duplicates screen, the only other module that scanShots() passes. Without the
    // copies in Pictures, Downloads and the third folder no group is left.
    default:
        fs::remove_all(home / "Pictures", ec);
        fs::remove_all(home / "Documents/Bản sao", ec);
        for (int g = 0; g < 5; ++g)
            fs::remove(home / "Downloads" / ("Ảnh chụp " + std::to_string(g + 1) + ".jpg"), ec);
    }
}

// Runs the event loop while it waits, for up to a minute, and returns false if the phase was not
// reached. It compares for equality, so a phase that comes and goes between two looks can be
// missed.
bool waitPhase(ScanModel& model, ScanModel::Phase phase)
{
    return QTest::qWaitFor([&] { return model.phase() == phase; }, 60000);
}

// What the screen shows, dialogs included: the screen's own picture where the main window is.
QPixmap shotOf(QWidget* window)
{
    // Window 0 means the whole screen, cut to the main window's frame, which is why a dialog in a
    // window of its own is included. On a platform that does not allow reading the screen the
    // picture is null, and the window is rendered alone instead.
    QScreen* screen = window->screen();
    const QRect r = window->frameGeometry();
    QPixmap all = screen->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    return all.isNull() ? window->grab() : all;
}

void writeText(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// A few application bundles with leftovers, and autostart entries, in the made-up home.
void fillToolHome(const fs::path& home)
{
    // The kb field is in thousands of bytes: 9000 makes a program file of 9,000,000 bytes. Zed has
    // 0 and gets no program file, leaving a bundle with just its Info.plist.
    struct App { const char* name; const char* id; const char* version; int kb; };
    const App apps[] = {{"Bear Notes", "net.shinyfrog.bear", "2.1.4", 9000}, {"Firefox", "org.mozilla.firefox", "121.0", 24000},
                        {"Inkscape", "org.inkscape.Inkscape", "1.3.2", 61000}, {"Zed", "dev.zed.Zed", "0.118", 0}};
    for (const App& a : apps) {
        const fs::path bundle = home / "Applications" / (std::string(a.name) + ".app");
        writeText(bundle / "Contents/Info.plist",
                  std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                              "<key>CFBundleIdentifier</key><string>") + a.id + "</string>"
                  "<key>CFBundleShortVersionString</key><string>" + a.version + "</string></dict></plist>\n");
        if (a.kb > 0)
            writeText(bundle / "Contents/MacOS/main", std::string(size_t(a.kb) * 1000, 'x'));
    }
    // The three leftovers carry the bundle identifier of Bear Notes in their names, and that is
    // the application which toolShots() selects in the uninstaller.
    writeText(home / "Library/Preferences/net.shinyfrog.bear.plist", std::string(4000, 'p'));
    writeText(home / "Library/Caches/net.shinyfrog.bear/Cache.db", std::string(180000, 'c'));
    writeText(home / "Library/Application Support/net.shinyfrog.bear/notes.sqlite", std::string(2400000, 'n'));
    writeText(home / ".config/autostart/syncthing-start.desktop",
              "[Desktop Entry]\nType=Application\nName=Syncthing\nExec=/usr/bin/syncthing serve --no-browser\n");
    // Hidden=true is how the autostart standard marks an entry as switched off, so the list has
    // one entry that is on and one that is off.
    writeText(home / ".config/autostart/nextcloud.desktop",
              "[Desktop Entry]\nType=Application\nName=Nextcloud\nExec=/usr/bin/nextcloud --background\nHidden=true\n");
}

// A tool screen on its module's backdrop at the main window's content size.
struct Stage {
    ModuleBackground backdrop;
    explicit Stage(ModuleID m) : backdrop(m)
    {
        QPalette pal = backdrop.palette();
        // Child widgets inherit the palette, so setting the white text on the backdrop covers
        // whatever screen is put on it later.
        pal.setColor(QPalette::WindowText, Qt::white);
        pal.setColor(QPalette::Text, Qt::white);
        pal.setColor(QPalette::ButtonText, Qt::white);
        backdrop.setPalette(pal);
        new QVBoxLayout(&backdrop);
        backdrop.layout()->setContentsMargins(0, 0, 0, 0);
        backdrop.resize(900, 720);
    }
    // Adding the screen to the layout makes the backdrop its parent, so the screen is deleted
    // together with the Stage. A model that the screen refers to has to live longer than the
    // Stage.
    void put(QWidget* screen)
    {
        backdrop.layout()->addWidget(screen);
        backdrop.show();
        (void)QTest::qWaitForWindowExposed(&backdrop);
        QTest::qWait(80);
    }
};

QCoro::Task<std::optional<AppUpdate>> answerLater(AppUpdate update, int ms, bool found)
{
    auto pause = QCoro::sleepFor(std::chrono::milliseconds(ms));
    co_await pause;
    if (!found)
        co_return std::nullopt;
    co_return update;
}

bool toolShots(AppState& app, MainWindow* main, const QString& out)
{
    if (!Env::isTestMode())
        return true;   // made-up applications only
    auto save = [&](const QPixmap& picture, const char* name) {
        const QString file = out + QStringLiteral("/tool-%1.png").arg(QLatin1String(name));
        picture.save(file);
        std::printf("shot\t%s\n", qPrintable(file));
    };
    fillToolHome(Env::home());

    // Maintenance: a run under way, one done, one failed, the rest as this system has them.
    {
        // Declared before the Stage, so it is destroyed after the view that refers to it.
        MaintenanceModel model;
        std::vector<MaintenanceTask> tasks = MaintenanceTask::all();
        // Tasks 0, 1 and 5 are picked by position, so the order of MaintenanceTask::all() matters
        // and it needs at least six entries. Their actions are replaced, so nothing is really
        // maintained, and clearing "unavailable" lets them run whatever this system offers.
        tasks[0].run = [] { QThread::sleep(2); return Shell::Result{0, {}}; };   // still running when shot
        tasks[0].unavailable = {};
        tasks[1].run = [] { return Shell::Result{0, {}}; };
        tasks[1].unavailable = {};
        tasks[5].run = [] { return Shell::Result{1, QStringLiteral("Không xoá được hình thu nhỏ bị lỗi: Permission denied\n(thư mục ~/.cache/thumbnails/fail)")}; };
        tasks[5].unavailable = {};
        Stage stage(ModuleID::maintenance);
        auto* view = new MaintenanceView(model, accent(ModuleID::maintenance), tasks);
        // All three are started without waiting for one another. The wait below ends when task 1
        // is ok and task 5 has failed, and the picture has to be taken within the two seconds that
        // task 0 sleeps.
        auto a = model.run(tasks[0]);
        auto b = model.run(tasks[1]);
        auto c = model.run(tasks[5]);
        (void)QTest::qWaitFor([&] { return model.state(tasks[5].id) && model.state(tasks[1].id)
                                  && model.state(tasks[1].id)->kind == MaintenanceModel::State::Kind::ok
                                  && model.state(tasks[5].id)->kind == MaintenanceModel::State::Kind::failed; }, 3000);
        // The view goes on the stage only after the states have been reached, so the picture shows
        // them at once.
        stage.put(view);
        save(stage.backdrop.grab(), "maintenance-states");
        keyboardOn(&stage.backdrop, view->findChild<RowList*>(), {Qt::Key_Down});
        save(stage.backdrop.grab(), "focus-maintenance");
    }

    // Optimization: the made-up home's autostart entries beside whatever runs here.
    app.setSelection(ModuleID::optimization);
    (void)QTest::qWaitFor([&] { return !app.optimization()->agents().empty(); }, 5000);
    QTest::qWait(100);
    save(main->grab(), "optimization");

    // The same screen with applications running (a made-up process table).
    {
        OptimizationModel::Services s;
        // The autostart entries are still read from the made-up home; only the running
        // applications are invented.
        s.agents = [] { return LaunchAgents::list(); };
        s.heavy = []() -> QCoro::Task<std::vector<HeavyApp>> {
            std::vector<HeavyApp> apps;
            const struct { const char* name; std::int64_t memory; double cpu; } rows[] = {
                {"Firefox", 2'840'000'000, 14.7}, {"Visual Studio Code", 1'210'000'000, 3.2},
                {"Thunderbird", 655'000'000, 0.4}, {"Inkscape", 412'000'000, 0}};
            std::int32_t pid = 4100;
            for (const auto& r : rows) {
                HeavyApp a;
                a.id = pid++;
                a.name = QString::fromUtf8(r.name);
                a.memory = r.memory;
                a.cpu = r.cpu;
                apps.push_back(a);
            }
            co_return apps;
        };
        // An empty list keeps the applications really running on this machine out of the picture.
        s.control.running = [] { return std::vector<Platform::RunningApplication>{}; };
        // Belongs to the application object and so outlives the Stage. The view holds a reference
        // to it and is gone first.
        auto* model = new OptimizationModel(s, qApp);
        Stage stage(ModuleID::optimization);
        stage.put(new OptimizationView(*model, accent(ModuleID::optimization), [] {}));
        (void)QTest::qWaitFor([&] { return !model->apps().empty(); }, 5000);
        QTest::qWait(80);
        save(stage.backdrop.grab(), "optimization-apps");
        if (auto* screen = stage.backdrop.findChild<OptimizationView*>()) {
            keyboardOn(&stage.backdrop, listOf<LaunchAgentRows>(screen), {Qt::Key_Down});
            save(stage.backdrop.grab(), "focus-optimization-switch");
            // No keys are sent: the focus alone puts the ring on this list.
            keyboardOn(&stage.backdrop, listOf<HeavyAppRows>(screen), {});
            save(stage.backdrop.grab(), "focus-optimization-quit");
        }
    }

    // Uninstaller: the list with its sizes, then one application with its leftovers, then the question.
    app.setSelection(ModuleID::uninstaller);
    UninstallerModel& un = *app.uninstaller();
    (void)QTest::qWaitFor([&] { return !un.loading() && !un.apps().empty(); }, 10000);
    QTest::qWait(100);
    save(main->grab(), "uninstaller-list");
    for (const auto& a : un.apps())
        if (a.name == QStringLiteral("Bear Notes")) {
            // select() comes back before the leftovers are known. The wait after the loop is what
            // makes sure that they are in the list before the picture.
            auto pick = un.select(a);
            Q_UNUSED(pick);
        }
    (void)QTest::qWaitFor([&] { return !un.leftovers().empty(); }, 5000);
    // back() must not be called on an empty list, which is what remains if the wait above ran out.
    if (!un.leftovers().empty())
        un.toggle(un.leftovers().back());
    QTest::qWait(100);
    save(main->grab(), "uninstaller-selected");
    if (auto* screen = main->root()->findChild<UninstallerView*>()) {
        keyboardOn(main, listOf<LeftoverRows>(screen), {Qt::Key_Down});
        save(main->grab(), "focus-uninstaller-leftover");
        main->setFocus();
    }
    if (auto* screen = main->root()->findChild<UninstallerView*>()) {
        // A click opens the question, and rejecting it after the picture leaves the application in
        // place.
        pressUninstall(screen);
        QTest::qWait(150);
        if (QMessageBox* box = openDialog(screen)) {
            save(box->grab(), "uninstaller-confirm");
            box->reject();
        }
    }
    // The report is raised by setting its message by hand, as nothing was removed. The text, with
    // its count and size, is fixed and not worked out from the made-up files.
    un.setMessage(QStringLiteral("Bear Notes đã vào Thùng rác cùng 2 mục liên quan (11,4 MB)."));
    QTest::qWait(150);
    if (auto* screen = main->root()->findChild<UninstallerView*>())
        if (QMessageBox* box = openDialog(screen)) {
            save(box->grab(), "uninstaller-report");
            box->reject();
        }

    // Updater: intro, a check under way, the updates found, none found.
    app.setSelection(ModuleID::updater);
    QTest::qWait(80);
    save(main->grab(), "updater-intro");
    // Makes one picture of the updater with invented answers. delayMs is how long each lookup
    // takes, found whether there are updates at all, and waitForEnd whether the picture waits for
    // the check to finish or is taken while it runs.
    auto updaterShot = [&](int delayMs, bool found, const char* name, bool waitForEnd) {
        UpdaterModel::Services s;
        s.inventory = [] {
            std::vector<InstalledApp> apps;
            const char* names[] = {"Firefox", "Inkscape", "Bear Notes", "Zed"};
            for (const char* n : names) {
                InstalledApp a;
                a.url = Env::home() / "Applications" / (std::string(n) + ".app");
                a.name = QString::fromUtf8(n);
                a.version = QStringLiteral("1.2");
                // Zed is the one application not marked as coming from the store, so the list can
                // show both kinds of source.
                a.fromAppStore = std::string(n) != "Zed";
                a.feed = QUrl(QStringLiteral("https://example.invalid/appcast.xml"));
                apps.push_back(a);
            }
            return apps;
        };
        // Captures by value because the model keeps these functions and may still use them after
        // updaterShot() has returned.
        const auto make = [delayMs, found](InstalledApp a, bool store) {
            AppUpdate u;
            u.app = a;
            u.latest = a.name == QStringLiteral("Firefox") ? QStringLiteral("122.0") : QStringLiteral("1.3");
            u.source = store ? QStringLiteral("App Store") : QStringLiteral("Nhà phát triển");
            if (store)
                u.link = QUrl(QStringLiteral("macappstore://apps.apple.com/app/id1"));
            // Inkscape gets no update even when found is true, so the results show fewer entries
            // than there are applications.
            return answerLater(u, delayMs, found && a.name != QStringLiteral("Inkscape"));
        };
        s.appStore = [make](InstalledApp a) { return make(a, true); };
        s.sparkle = [make](InstalledApp a, QUrl) { return make(a, false); };
        // This and the next service keep the Flatpak updates and the software centre of this
        // machine out of the picture.
        s.flatpakUpdates = [] { return std::vector<Flatpak::Available>{}; };
        s.softwareCentre = [] { return false; };
        auto* model = new UpdaterModel(s);
        Stage stage(ModuleID::updater);
        auto* view = new UpdaterView(*model, [](const AppUpdate&) {});
        auto run = model->check();
        if (waitForEnd)
            (void)QTest::qWaitFor([&] { return !model->checking(); }, 5000);
        else
            (void)QTest::qWaitFor([&] { return model->checked() >= 1; }, 5000);
        stage.put(view);
        save(stage.backdrop.grab(), name);
        // The model outlives the stage: a lookup still sleeping ends on it, never on the screen.
        model->setParent(qApp);
    };
    updaterShot(0, true, "updater-results", true);
    updaterShot(0, false, "updater-none", true);
    // Each lookup takes 100 seconds while the wait gives up after 5, so the check is still under
    // way when the picture is taken.
    updaterShot(100000, true, "updater-progress", false);
    return true;
}

// The uninstaller with the real services on its backdrop, the first application `pick`
// accepts selected once `leftovers` of its leftovers are found.
UninstallerView* showUninstaller(Stage& stage, const std::function<bool(const InstalledApp&)>& pick,
                                 std::size_t leftovers)
{
    // Real services apart from the running applications: that list is emptied, so the picture does
    // not depend on what is open on this machine.
    UninstallerModel::Services s = UninstallerModel::Services::real();
    s.control.running = [] { return std::vector<Platform::RunningApplication>{}; };
    auto* model = new UninstallerModel(s, qApp);
    auto* view = new UninstallerView(*model, accent(ModuleID::uninstaller));
    stage.put(view);
    (void)QTest::qWaitFor([&] { return !model->loading() && !model->apps().empty(); }, 10000);
    // Stops at the first match, so later applications that pick would also accept are not
    // selected.
    for (const auto& a : model->apps())
        if (pick(a)) {
            auto select = model->select(a);
            Q_UNUSED(select);
            break;
        }
    (void)QTest::qWaitFor([&] { return model->leftovers().size() >= leftovers; }, 5000);
    QTest::qWait(100);
    return view;
}

// The updater's result with these services on its backdrop, once the check has ended.
void showUpdates(Stage& stage, const UpdaterModel::Services& services)
{
    // Parented to the application object, so it outlives the Stage and the view on it. The check
    // ends, or 10 seconds pass, before the view is shown.
    auto* model = new UpdaterModel(services, qApp);
    auto* view = new UpdaterView(*model, [](const AppUpdate&) {});
    auto run = model->check();
    (void)QTest::qWaitFor([&] { return !model->checking(); }, 10000);
    stage.put(view);
}

#ifdef KELVRA_UI_BENCH_STAND_INS
bool packagedShots(const QString& out);
#endif

// Flatpak applications in the uninstaller and the updater, answered by a stand-in flatpak
// program written into the throw-away home (test mode reads only KELVRA_FLATPAK).
bool flatpakShots(const QString& out)
{
    if (!Env::isTestMode())
        return true;
    const fs::path dir = Env::home() / ".stand-in";
    fs::create_directories(dir);
    const fs::path program = dir / "flatpak";
    {
        // The inner block closes the file before anything runs it. Linux refuses to execute a file
        // that is still open for writing.
        std::ofstream f(program);
        // As flatpak prints it: a no-break space before the unit, and an empty version
        // column in remote-ls where the local AppStream copy has not been refreshed.
        f << "#!/bin/sh\ncase \"$1\" in\n"
             "  list) printf 'org.gnome.Notes\\tGhi chú\\t3.38.1\\tuser\\t12.5\\302\\240MB\\n"
             "org.videolan.VLC\\tVLC\\t3.0.20\\tsystem\\t86.1\\302\\240MB\\n"
             "org.inkscape.Inkscape\\tInkscape\\t1.2.2\\tsystem\\t412.7\\302\\240MB\\n';;\n"
             "  remote-ls) printf 'org.gnome.Notes\\t40.1\\tflathub\\norg.inkscape.Inkscape\\t1.3\\tflathub\\n"
             "org.videolan.VLC\\t\\tflathub\\n';;\n"
             "esac\nexit 0\n";
    }
    // Sets the mode to 0700; a file made by ofstream has no execute permission.
    fs::permissions(program, fs::perms::owner_all);
    ::setenv("KELVRA_FLATPAK", program.c_str(), 1);
    // The application's own data folder below .var/app, where Flatpak keeps it. The uninstaller
    // picture waits for at least one leftover.
    fs::create_directories(Env::home() / ".var/app/org.gnome.Notes/data");
    std::ofstream(Env::home() / ".var/app/org.gnome.Notes/data/notes.db") << std::string(2'400'000, 'x');
    // The icon the user-installed application exports from its deployment.
    const fs::path icons = Flatpak::applicationsFolder(QStringLiteral("user")) / "org.gnome.Notes/current/active/export/share/icons/hicolor/scalable/apps";
    fs::create_directories(icons);
    std::ofstream(icons / "org.gnome.Notes.svg")
        << "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 64 64'><rect x='6' y='4' width='52' height='56' rx='8' fill='#f6d32d'/>"
           "<rect x='14' y='16' width='36' height='4' fill='#986a44'/><rect x='14' y='28' width='36' height='4' fill='#986a44'/>"
           "<rect x='14' y='40' width='24' height='4' fill='#986a44'/></svg>";
    fs::create_directories(Env::home() / ".config/autostart");
    std::ofstream(Env::home() / ".config/autostart/org.gnome.Notes.desktop")
        << "[Desktop Entry]\nType=Application\nName=org.gnome.Notes\nExec=flatpak run org.gnome.Notes\nX-Flatpak=org.gnome.Notes\n";
    auto save = [&](const QPixmap& picture, const char* name) {
        const QString file = out + QStringLiteral("/flatpak-%1.png").arg(QLatin1String(name));
        picture.save(file);
        std::printf("shot\t%s\n", qPrintable(file));
    };
    {
        Stage stage(ModuleID::uninstaller);
        showUninstaller(stage, [](const InstalledApp& a) { return a.bundleID == QStringLiteral("org.gnome.Notes"); }, 1);
        save(stage.backdrop.grab(), "uninstaller");
    }
    {
        UpdaterModel::Services s;
        s.softwareCentre = [] { return true; };
        Stage stage(ModuleID::updater);
        showUpdates(stage, s);
        save(stage.backdrop.grab(), "updater");
    }
#ifdef KELVRA_UI_BENCH_STAND_INS
    if (!packagedShots(out))
        return false;
#endif
    ::unsetenv("KELVRA_FLATPAK");
    return true;
}

#ifdef KELVRA_UI_BENCH_STAND_INS
// A round icon with a letter, saved as a PNG for an entry's Icon key.
void writeIcon(const fs::path& file, QColor colour, QChar letter)
{
    fs::create_directories(file.parent_path());
    QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so without this the corners around the shape would show
    // random content.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(8, 8, 112, 112), 28, 28);
    p.setPen(Qt::white);
    p.setFont(Theme::font(64, QFont::Bold));
    p.drawText(QRect(0, 0, 128, 128), Qt::AlignCenter, QString(letter));
    // The painter has to let go of the image before it is saved.
    p.end();
    image.save(QFile::decodeName(file.c_str()));
}

// Packaged applications beside Flatpak ones (the flatpak stand-in is still set) and bundles,
// answered by the PackageKit stand-in on a private bus.
bool packagedShots(const QString& out)
{
    const fs::path home = Env::home();
    // Becomes the only folder in XDG_DATA_DIRS, so the desktop entries installed on this machine
    // stay out of the list. The variable has to be set before the first listing and is cleared
    // after the last picture.
    const fs::path share = home / "usr/share";
    ::setenv("XDG_DATA_DIRS", share.c_str(), 1);
    // The id is a PackageKit package id of four fields separated by semicolons: name, version,
    // architecture and origin. The desktop file is what links a package to an application in the
    // list.
    struct Entry { const char* file; const char* name; const char* exec; const char* id; double size; QColor colour; };
    const Entry entries[] = {
        {"org.bleachbit.BleachBit.desktop", "BleachBit", "bleachbit", "bleachbit;4.4.2-1;all;installed:debian-bookworm-main",
         2'621'440, QColor(0xd9, 0x4a, 0x38)},
        {"gimp.desktop", "GNU Image Manipulation Program", "gimp-2.10", "gimp;2.10.34-1;amd64;installed:debian-bookworm-main",
         21'245'952, QColor(0x6b, 0x5b, 0x4a)},
        {"vim.desktop", "Vim", "vim", "vim;2:9.0.1378-2;amd64;installed:debian-bookworm-main", 3'900'416,
         QColor(0x2f, 0x8f, 0x3a)},
    };
    QJsonArray packages;
    for (const Entry& e : entries) {
        const fs::path icon = share / "icons" / (std::string(e.exec) + ".png");
        writeIcon(icon, e.colour, QChar(QLatin1Char(e.name[0])));
        const fs::path file = share / "applications" / e.file;
        writeText(file, std::string("[Desktop Entry]\nType=Application\nName=") + e.name + "\nExec=" + e.exec
                            + " %F\nIcon=" + icon.native() + "\n");
        // The comparison goes through std::string, because comparing two char pointers would
        // compare addresses and not text. The gimp entry alone carries a further package.
        packages.append(test::packageRecord(QString::fromLatin1(e.id), {QFile::decodeName(file.c_str())}, e.size,
                                            std::string(e.exec) == "gimp-2.10"
                                                ? QStringList{QStringLiteral("gimp-help-en;2.10.34-1;all;installed")}
                                                : QStringList{}));
    }
    // The settings, the cache and the autostart entry of BleachBit are the three leftovers that
    // the uninstaller picture waits for.
    writeText(home / ".config/bleachbit/bleachbit.ini", std::string(3000, 'c'));
    writeText(home / ".cache/bleachbit/cleaners.db", std::string(180000, 'd'));
    writeText(home / ".config/autostart/org.bleachbit.BleachBit.desktop",
              "[Desktop Entry]\nType=Application\nName=BleachBit\nExec=bleachbit --preset\n");
    writeText(home / "Applications/Bear Notes.app/Contents/Info.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>CFBundleIdentifier</key><string>net.shinyfrog.bear</string>"
              "<key>CFBundleShortVersionString</key><string>2.1.4</string>"
              "<key>SUFeedURL</key><string>https://example.invalid/appcast.xml</string></dict></plist>\n");
    writeText(home / "Applications/Bear Notes.app/Contents/MacOS/main", std::string(9'000'000, 'x'));

    // Has to live until both pictures are taken, as the uninstaller and the updater both ask it.
    // If it does not start, the function fails instead of taking pictures without packages.
    test::FakePackageKit packageKit;
    if (!packageKit.running()) {
        std::fprintf(stderr, "ui-bench: the PackageKit stand-in did not start\n");
        return false;
    }
    // BleachBit and Vim have an update and GIMP has none, so the updater picture shows fewer
    // packages than the uninstaller's.
    packageKit.setScenario(
        {{"packages", packages},
         {"updates", QJsonArray{QJsonObject{{"id", "bleachbit;4.6.0-1;all;debian-bookworm-backports"}, {"info", 5}},
                                QJsonObject{{"id", "vim;2:9.0.1378-2+deb12u1;amd64;debian-security"}, {"info", 8 | (8 << 16)}}}}});
    auto save = [&](const QPixmap& picture, const char* name) {
        const QString file = out + QStringLiteral("/packaged-%1.png").arg(QLatin1String(name));
        picture.save(file);
        std::printf("shot\t%s\n", qPrintable(file));
    };
    {
        Stage stage(ModuleID::uninstaller);
        UninstallerView* view = showUninstaller(
            stage, [](const InstalledApp& a) { return a.isPackaged() && a.name == QStringLiteral("BleachBit"); }, 3);
        save(stage.backdrop.grab(), "uninstaller");
        // Only the question is wanted: it is rejected below, so no removal is ever requested.
        pressUninstall(view);
        QTest::qWait(150);
        if (QMessageBox* box = openDialog(view)) {
            save(box->grab(), "uninstaller-confirm");
            box->reject();
        }
        QTest::qWait(50);
    }
    {
        UpdaterModel::Services s;
        s.softwareCentre = [] { return false; };
        // The bundle's feed is answered here: the pictures never go to the network.
        s.sparkle = [](InstalledApp a, QUrl) {
            AppUpdate u;
            u.app = a;
            u.latest = QStringLiteral("2.2");
            u.source = QStringLiteral("Nhà phát triển");
            return answerLater(u, 0, true);
        };
        Stage stage(ModuleID::updater);
        showUpdates(stage, s);
        save(stage.backdrop.grab(), "updater");
    }
    ::unsetenv("XDG_DATA_DIRS");
    return true;
}
#endif

bool scanShots(AppState& app, MainWindow* main, const QString& out)
{
    if (!Env::isTestMode())
        return true;   // the pictures of scans are made on a made-up home only
    const fs::path home = Env::home();
    fillHome(home);
    auto save = [&](const QPixmap& picture, ModuleID m, const char* phase) {
        const QString file = out + QStringLiteral("/scan-%1-%2.png").arg(toString(m), QLatin1String(phase));
        picture.save(file);
        std::printf("shot\t%s\n", qPrintable(file));
    };
    // Each module goes through its whole course: intro, a staged scanning phase, a real scan, the
    // question, a real clean-up and a second scan that finds nothing. Any step that does not
    // arrive in time ends the function with false.
    for (ModuleID m : {ModuleID::junk, ModuleID::duplicates, ModuleID::large}) {
        ScanModel& model = *app.model(m);
        app.setSelection(m);
        QTest::qWait(50);
        save(main->grab(), m, "intro");

        // Progress as it looks in the middle of a scan.
        auto progress = std::make_shared<ScanContext>();
        // The byte count and the path are invented, as a real scan of this small home would be
        // over too quickly to picture.
        progress->addBytes(m == ModuleID::large ? 1'234'000'000 : 48'200'000);
        progress->setPath(QString::fromStdString((home / "Library/Application Support/Code/User/workspaceStorage/4f1c2a/state.vscdb").string()));
        // The context goes in before the phase changes, so the scanning screen has figures from
        // its first frame.
        model.setContext(progress);
        model.setPhase(ScanModel::Phase::scanning);
        QTest::qWait(250);
        save(main->grab(), m, "scanning");
        // Back to idle, so the real scan below does not start on top of the staged one.
        model.setPhase(ScanModel::Phase::idle);

        auto* screen = main->root()->findChild<ScanModuleView*>();
        if (!screen)
            return false;
        screen->start();
        if (!waitPhase(model, ScanModel::Phase::results))
            return false;
        QTest::qWait(100);
        if (model.selected().isEmpty() && !model.categories().empty()) {
            // Nothing is preselected here: pick a few, as a person would.
            const auto& first = model.categories().front();
            model.toggle(first);
            if (model.categories().size() > 1)
                model.toggle(model.categories()[1]);
        }
        QTest::qWait(100);
        save(main->grab(), m, "results");

        // Looked up again after every change of phase, so no pointer is used to a view that the
        // window may have replaced in between.
        screen = main->root()->findChild<ScanModuleView*>();
        auto* dialog = ScanConfirmation::ask(model, screen);
        if (!QTest::qWaitForWindowExposed(dialog))
            return false;
        QTest::qWait(150);
        // The dialog is a window of its own, so this one picture is taken from the screen;
        // main->grab() would leave it out.
        save(shotOf(main), m, "confirmation");
        // Unlike the other questions in these pictures this one is accepted. The clean-up really
        // runs on the files of fillHome(), and its end is the done phase.
        dialog->confirmButton()->click();
        if (!waitPhase(model, ScanModel::Phase::done))
            return false;
        QTest::qWait(100);
        save(main->grab(), m, "done");

        // The reset leaves the done screen, and the folders are emptied before the second scan
        // starts. That scan ends in the results phase like the first, only with nothing to show.
        model.reset();
        emptyModuleFolders(home, m);
        screen = main->root()->findChild<ScanModuleView*>();
        screen->start();
        if (!waitPhase(model, ScanModel::Phase::results))
            return false;
        QTest::qWait(600);   // the logo assembles
        save(main->grab(), m, "empty");
        model.reset();
    }
    return true;
}

// Stops with 1 at the first picture that cannot be made. The helpers that create files do nothing
// and report success outside test mode, so with a real home only the pictures that need no made-up
// files are taken.
int shots(const char* dir)
{
    Motion::setEnabled(false);
    Theme::ensureFonts();
    // Has to come first, because saving a picture does not create folders.
    QDir().mkpath(QString::fromLocal8Bit(dir));
    const QString out = QString::fromLocal8Bit(dir);
    AppState app;
    Windows windows(app);
    auto* main = static_cast<MainWindow*>(windows.open(QStringLiteral("main")));
    if (!QTest::qWaitForWindowExposed(main))
        return 1;
    for (ModuleID m : {ModuleID::smart, ModuleID::junk, ModuleID::threats, ModuleID::optimization,
                       ModuleID::maintenance, ModuleID::uninstaller, ModuleID::updater, ModuleID::shredder}) {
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
            // Waits for the real scan, for up to 20 seconds. The picture is worth nothing before
            // the results phase, so running out of time ends the whole run.
            if (!QTest::qWaitFor([&] { return smart->phase() == ScanModel::Phase::results; }, 20000))
                return 1;
            QTest::qWait(100);
            const QString file = out + QStringLiteral("/main-smart-results.png");
            main->grab().save(file);
            std::printf("shot\t%s\n", qPrintable(file));
            // Its confirmation, with the smart scan's own longer message.
            for (auto* orb : smart->findChildren<OrbButton*>())
                if (orb->isVisible() && orb->text() == QStringLiteral("Dọn"))
                    orb->click();
            QTest::qWait(100);
            // Rejected after the picture, so the smart scan's findings are not cleaned here.
            if (auto* dialog = smart->findChild<ScanConfirmation*>()) {
                saveShot(dialog, out, QStringLiteral("smart-confirmation"));
                dialog->reject();
            }
        }
    }
    // Removes its own files before it returns, so the scans further down do not meet them.
    if (int rc = fileToolShots(app, main, out))
        return rc;
    app.setSelection(ModuleID::smart);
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
        // popup() returns at once, whereas exec() would block until someone chose an entry. That
        // is why the menu can be pictured and then hidden from here.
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
    if (!scanShots(app, main, out))
        return 1;
    if (!flatpakShots(out))
        return 1;
    if (!toolShots(app, main, out))
        return 1;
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
            // The button is pressed once less than there are pages, and the break keeps it to one
            // page per round even if several buttons have this caption.
            if (step + 1 < OnboardingView::count)
                for (auto* next : guide.findChildren<PillButton*>())
                    if (next->text() == QStringLiteral("Tiếp tục")) {
                        next->click();
                        break;
                    }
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

// ---- A results list of many items

int resultsList(int count)
{
    Motion::setEnabled(false);
    Theme::ensureFonts();
    // A fixed seed gives the same list on every run, so times from two runs can be compared.
    std::mt19937 random(7);
    ScanCategory big;
    big.id = QStringLiteral("big");
    big.title = QStringLiteral("Tệp lớn");
    big.detail = QStringLiteral("Một danh sách dài để đo.");
    big.symbol = QStringLiteral("doc.fill");
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'500'000'000);
    for (int i = 0; i < count; ++i) {
        ScanItem item;
        item.name = QStringLiteral("Tệp số %1 của danh sách.bin").arg(random() % 100000);
        item.detail = QStringLiteral("~/Downloads/thư mục %1").arg(i % 97);
        // These files are never created; the paths are only there to give each item one of its
        // own.
        item.paths = {fs::path("/tmp/kelvra-bench-list") / ("f" + std::to_string(i) + ".bin")};
        // The generator gives 32-bit values, so sizes run from 0 to 4,294,967,295 bytes.
        item.size = std::int64_t(random() % 5'000'000'000LL);
        // Items 0, 5, 10 and so on get no date, 2,000 of 10,000, so the sort by age also has to
        // place items without one.
        if (i % 5)
            item.date = t0.addSecs(qint64(random() % 200'000'000));
        big.items.push_back(std::move(item));
    }
    // The scanner hands back the prepared list without touching the disk. Going through scan()
    // brings the model into the same state as a real scan would.
    ScanModel model(ModuleID::large, [big](ScanContext&) { return ScanOutcome{{big}, false}; });
    QCoro::waitFor(model.scan());

    auto ms = [](QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; };
    std::vector<double> builds;
    for (int r = 0; r < 5; ++r) {
        QElapsedTimer t;
        t.start();
        // A new adapter each round, so every sample includes filling it from nothing. Its
        // destruction comes after the sample is stored.
        ScanItemListModel adapter(model);
        adapter.setCategory(QStringLiteral("big"));
        builds.push_back(ms(t));
    }
    std::printf("items\t%d\n", count);
    std::printf("adapter-build-ms\tmedian %.2f\n", median(builds));

    ScanItemListModel adapter(model);
    adapter.setCategory(QStringLiteral("big"));
    for (ScanModel::Sort sort : {ScanModel::Sort::name, ScanModel::Sort::oldest, ScanModel::Sort::size}) {
        std::vector<double> times;
        for (int r = 0; r < 5; ++r) {
            // Moves to another order outside the timer, so the timed call really has to change
            // something. Sorting by size starts from name, and the other two start from size. As
            // size comes last in the loop, the views below show the list by size.
            model.setSort(sort == ScanModel::Sort::size ? ScanModel::Sort::name : ScanModel::Sort::size);
            QElapsedTimer t;
            t.start();
            model.setSort(sort);   // the adapter re-sorts through the model
            times.push_back(ms(t));
        }
        std::printf("sort-%s-ms\tmedian %.2f\n", qPrintable(QVariant::fromValue(sort).toString()), median(times));
    }

    QWidget window;
    window.resize(1100, 760);
    ScanModuleView view(model, &window);
    // No layout is involved here, so the view has to be given the window's size by hand.
    view.resize(window.size());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QListView* list = listOf<ScanItemListModel>(&view);
    if (!list)
        return 1;
    std::vector<double> paints;
    for (int r = 0; r < 5; ++r) {
        // Each round makes its own view over the first one and drops it at the end. The timer
        // starts after the view is built and sized, so the figure covers showing and painting it
        // and not its construction.
        ScanModuleView fresh(model, &window);
        fresh.resize(window.size());
        QElapsedTimer t;
        t.start();
        fresh.show();
        fresh.repaint();
        paints.push_back(ms(t));
    }
    std::printf("results-screen-first-paint-ms\tmedian %.2f\n", median(paints));
    std::vector<double> scrolls;
    QScrollBar* bar = list->verticalScrollBar();
    // Sixty steps of half a page cover 30 pages. The scroll bar stops at its end, so on a shorter
    // list the remaining samples are repaints without movement.
    for (int r = 0; r < 60; ++r) {
        QElapsedTimer t;
        t.start();
        bar->setValue(bar->value() + list->viewport()->height() / 2);
        list->viewport()->repaint();
        scrolls.push_back(ms(t));
    }
    std::printf("scroll-half-page-repaint-ms\tmedian %.2f\tmax %.2f\n", median(scrolls),
                *std::max_element(scrolls.begin(), scrolls.end()));
    return 0;
}

} // namespace

// Shadow::blur on the image sizes the first frame blurs (a panel's and a button's shadow),
// median of `rounds`, in microseconds of this thread's processor time.
int blurBench(int rounds)
{
    for (const QSize size : {QSize(420, 300), QSize(120, 120)}) {
        QImage source(size, QImage::Format_ARGB32_Premultiplied);
        source.fill(Qt::transparent);
        {
            QPainter p(&source);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(QColor(20, 10, 40, 200));
            p.setPen(Qt::NoPen);
            // The margin of 12 pixels on each side leaves transparent room for the blur to spread:
            // in the 420 × 300 image the shape is 396 × 276.
            p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(12, 12, -12, -12), 16, 16);
        }
        std::vector<double> times;
        for (int r = 0; r < rounds; ++r) {
            // copy() makes a deep copy outside the timer. A plain assignment would share the
            // pixels, and the first write inside the blur would then add the cost of copying them
            // to the sample.
            QImage img = source.copy();
            timespec a{}, b{};
            ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
            Shadow::blur(img, 12);
            ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
            // The nanosecond part may be negative and still come out right: from 1 s 999,999,000
            // ns to 2 s 499,000 ns is 1,000,000 − 999,500 = 500 microseconds.
            times.push_back(double(b.tv_sec - a.tv_sec) * 1e6 + double(b.tv_nsec - a.tv_nsec) / 1e3);
        }
        std::printf("blur-us\t%dx%d\t%.1f\n", size.width(), size.height(), median(times));
    }
    return 0;
}

int main(int argc, char** argv)
{
    // Must stay the first statement, or the start-up figure loses whatever is put before it.
    sinceMain.start();
    if (argc < 2)
        return usage();
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvra"));
    if (!std::strcmp(argv[1], "startup"))
        return startup();
    // atoi gives 0 for text that is no number, and the lower bound turns that into one round.
    // Without the argument there are 5 rounds. The results and blur commands treat their numbers
    // in the same way.
    if (!std::strcmp(argv[1], "switch"))
        return switching(argc > 2 ? std::max(1, std::atoi(argv[2])) : 5);
    if (!std::strcmp(argv[1], "shots") && argc > 2)
        return shots(argv[2]);
    if (!std::strcmp(argv[1], "results"))
        return resultsList(argc > 2 ? std::max(1, std::atoi(argv[2])) : 10000);
    // Zero is allowed here, unlike for the other commands: it asks for the measure of PATH without
    // the openings.
    if (!std::strcmp(argv[1], "lens") && argc > 2)
        return lensBench(argv[2], argc > 3 ? std::max(0, std::atoi(argv[3])) : 20);
    if (!std::strcmp(argv[1], "blur"))
        return blurBench(argc > 2 ? std::max(1, std::atoi(argv[2])) : 200);
    // Reached by an unknown command, and also by shots or lens without the argument they need.
    return usage();
}
