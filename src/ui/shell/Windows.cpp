/*
 * Creates each window on first request, wires its signals, then shows and raises it; later
 * requests reuse the same object while it lives. The QPointers turn null if a window is destroyed
 * elsewhere, and the next open() then builds a new one.
 */
#include "ui/shell/Windows.h"

#include "ui/shell/AboutWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/UserSettings.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace kelvra {

Windows::Windows(AppState& app, QObject* parent) : QObject(parent), app_(app) {}

Windows::~Windows()
{
    // The windows are given no parent here, so this class has to delete them; a pointer already
    // null is harmless.
    delete main_.data();
    delete about_.data();
}

QWidget* Windows::open(const QString& id)
{
    QWidget* w = nullptr;
    if (id == u"main") {
        if (!main_) {
            main_ = new MainWindow(app_);
            connect(main_, &MainWindow::aboutRequested, this, [this] { open(QStringLiteral("about")); });
            connect(main_, &MainWindow::guideRequested, this, &Windows::showGuideAgain);
            // Queued, so the window's own handler has returned before anyone acts on the quit.
            connect(main_, &MainWindow::quitRequested, this, &Windows::quitRequested, Qt::QueuedConnection);
        }
        w = main_;
    } else if (id == u"about") {
        if (!about_) {
            about_ = new AboutWindow;
            connect(about_, &AboutWindow::quitRequested, this, &Windows::quitRequested, Qt::QueuedConnection);
            if (QScreen* screen = QGuiApplication::primaryScreen()) {
                const QRect area = screen->availableGeometry();
                // Centred at creation only; reopening does not move the window.
                about_->move(area.center() - QPoint(about_->width() / 2, about_->height() / 2));
            }
        }
        w = about_;
    }
    if (!w)
        return nullptr;
    if (w->isMinimized())
        w->showNormal();
    else
        w->show();
    w->raise();
    w->activateWindow();
    return w;
}

void Windows::showGuideAgain()
{
    UserSettings::instance().setOnboarded(false);
    open(QStringLiteral("main"));
}

} // namespace kelvra
