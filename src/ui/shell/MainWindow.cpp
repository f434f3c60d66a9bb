#include "ui/shell/MainWindow.h"

#include "ui/design/Theme.h"
#include "ui/shell/RootView.h"

#include <QMenuBar>

namespace kelvra {

MainWindow::MainWindow(AppState& app, QWidget* parent) : QMainWindow(parent), root_(new RootView(app, this))
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Kelvra"));
    setCentralWidget(root_);
    root_->setMinimumSize(kMinimum);

    // The window is always dark, menus included.
    setPalette(Theme::darkPalette());
    Theme::ensureDarkMenus();

    // No "new window" command: the application menu holds About and Quit, Help the guide.
    QMenuBar* bar = menuBar();
    bar->setFont(Theme::font(13));
    QMenu* appMenu = bar->addMenu(QStringLiteral("Kelvra"));
    appMenu->addAction(QStringLiteral("Giới thiệu Kelvra"), this, &MainWindow::aboutRequested);
    appMenu->addSeparator();
    QAction* quit = appMenu->addAction(QStringLiteral("Thoát"), this, &MainWindow::quitRequested);
    // Spelled out: QKeySequence::Quit is empty on platforms that follow other conventions.
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QMenu* help = bar->addMenu(QStringLiteral("Trợ giúp"));
    help->addAction(QStringLiteral("Xem lại hướng dẫn"), this, &MainWindow::guideRequested);

    // The default size is the content's, as the minimum is: the menu bar comes on top.
    resize(kDefault.width(), kDefault.height() + bar->sizeHint().height());
}

} // namespace kelvra
