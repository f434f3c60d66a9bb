#include "ui/menubar/MenuBarExtra.h"

#include "models/AppState.h"
#include "platform/Desktop.h"
#include "ui/design/Buttons.h"
#include "ui/design/Logo.h"
#include "ui/design/Theme.h"
#include "ui/shell/Windows.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

namespace kelvra {

const QIcon& menuIcon()
{
    static const QIcon icon = [] {
        QIcon out;
        for (int px : {16, 22, 24, 32, 48, 64}) {
            // Tray icons leave about an eighth of their square free on each side.
            const qreal side = px * 0.76;
            QImage img(px, px, QImage::Format_ARGB32_Premultiplied);
            if (img.isNull())
                return QIcon();
            img.fill(Qt::transparent);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            const QPointF centre(px / 2.0, px / 2.0);
            // A thin dark rim keeps each tile apart from a light panel, the tiles' deep colours
            // from a dark one.
            const qreal rim = std::max(0.6, px / 36.0);
            for (LogoPiece piece : Logo::allPieces) {
                const QPainterPath shape = Logo::pieceShape(piece, side).translated(centre + Logo::gridOffset(piece, side));
                const QList<QColor> c = Logo::colors(piece);
                QLinearGradient body(shape.boundingRect().topLeft(), shape.boundingRect().bottomRight());
                body.setColorAt(0, c[0]);
                body.setColorAt(0.35, c[1]);
                body.setColorAt(1, c[2]);
                p.setPen(QPen(Theme::black(0.5), rim));
                p.setBrush(body);
                p.drawPath(shape);
            }
            p.end();
            out.addPixmap(QPixmap::fromImage(img));
        }
        return out;
    }();
    return icon;
}

MenuBarExtra::MenuBarExtra(AppState& app, Windows& windows, QObject* parent)
    : MenuBarExtra(app, windows, &QSystemTrayIcon::isSystemTrayAvailable, parent)
{
}

MenuBarExtra::MenuBarExtra(AppState& app, Windows& windows, TrayProbe probe, QObject* parent)
    : QObject(parent), app_(app), windows_(windows), probe_(std::move(probe))
{
    Theme::ensureDarkMenus();
    // Some trays only offer a menu: the same three ways in as the panel's.
    menu_ = new QMenu;
    menu_->addAction(QStringLiteral("Mở ứng dụng"), this, [this] { panel()->openModule(ModuleID::smart); });
    menu_->addAction(QStringLiteral("Giới thiệu"), this, [this] { windows_.open(QStringLiteral("about")); });
    menu_->addSeparator();
    menu_->addAction(QStringLiteral("Thoát"), qApp, &QApplication::quit);

    // A panel that starts after us, or restarts, has no signal Qt passes on: ask now and then.
    watch_ = new QTimer(this);
    watch_->setInterval(2000);
    connect(watch_, &QTimer::timeout, this, &MenuBarExtra::checkTray);
    watch_->start();
    checkTray();
}

void MenuBarExtra::checkTray()
{
    const bool present = probe_ && probe_();
    if (present && !tray_)
        showIcon();
    else if (!present && tray_)
        dropIcon();
    // Closing the last window must not leave a process nobody can reach.
    QApplication::setQuitOnLastWindowClosed(!tray_);
}

void MenuBarExtra::showIcon()
{
    // A new icon each time: it binds to whichever kind of tray is there now.
    tray_ = new QSystemTrayIcon(menuIcon(), this);
    tray_->setToolTip(QStringLiteral("Kelvra"));
    tray_->setContextMenu(menu_);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            togglePanel(tray_->geometry().isValid() ? tray_->geometry().bottomLeft() : QCursor::pos());
    });
    tray_->show();
}

void MenuBarExtra::dropIcon()
{
    if (panel_)
        panel_->hide();
    delete tray_;
    tray_ = nullptr;
}

MenuBarExtra::~MenuBarExtra()
{
    delete tray_;
    delete panel_.data();
    delete menu_;
}

MenuBarPanel* MenuBarExtra::panel()
{
    if (!panel_)
        panel_ = new MenuBarPanel(app_, windows_);
    return panel_;
}

void MenuBarExtra::togglePanel(QPoint anchor)
{
    MenuBarPanel* p = panel();
    if (p->isVisible()) {
        p->hide();
        return;
    }
    QPoint at = anchor;
    if (QScreen* screen = QGuiApplication::screenAt(anchor)) {
        const QRect area = screen->availableGeometry();
        at.setX(std::clamp(at.x(), area.left(), area.right() - p->width()));
        at.setY(std::clamp(at.y(), area.top(), area.bottom() - p->height()));
    }
    p->move(at);
    p->show();
}

} // namespace kelvra
