/*
 * Builds the main window around a RootView, gives it a fixed dark palette and fills the menu bar.
 * The menu entries do no work themselves: each one is connected straight to a signal of the
 * window, and whoever listens carries the command out.
 */
#include "ui/screens/MainWindow.h"

#include "ui/design/Theme.h"
#include "ui/screens/RootView.h"

#include <QMenuBar>

namespace kelvra {

MainWindow::MainWindow(AppState& app, QWidget* parent) : QMainWindow(parent), root_(new RootView(app, this))
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Kelvra"));
    setCentralWidget(root_);
    // Set on the root view rather than the window, so the height of a menu bar inside the window
    // is added to it.
    root_->setMinimumSize(kMinimum);
    resize(kDefault);

    // The window is always dark, menus included.
    QPalette pal = palette();
    // Child widgets inherit these colours for the roles they do not set themselves.
    pal.setColor(QPalette::Window, QColor(0x16, 0x14, 0x22));
    pal.setColor(QPalette::WindowText, Qt::white);
    pal.setColor(QPalette::Base, QColor(0x20, 0x1d, 0x30));
    pal.setColor(QPalette::Text, Qt::white);
    pal.setColor(QPalette::Button, QColor(0x20, 0x1d, 0x30));
    pal.setColor(QPalette::ButtonText, Qt::white);
    pal.setColor(QPalette::Highlight, QColor(0x3B, 0x74, 0xDB));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(pal);

    // No "new window" command: the application menu holds About and Quit, Help the guide.
    QMenuBar* bar = menuBar();
    bar->setFont(Theme::font(13));
    QMenu* appMenu = bar->addMenu(QStringLiteral("Kelvra"));
    appMenu->addAction(QStringLiteral("Giới thiệu Kelvra"), this, &MainWindow::aboutRequested);
    appMenu->addSeparator();
    QAction* quit = appMenu->addAction(QStringLiteral("Thoát"), this, &MainWindow::quitRequested);
    quit->setShortcut(QKeySequence::Quit);
    QMenu* help = bar->addMenu(QStringLiteral("Trợ giúp"));
    help->addAction(QStringLiteral("Xem lại hướng dẫn"), this, &MainWindow::guideRequested);
}

} // namespace kelvra
