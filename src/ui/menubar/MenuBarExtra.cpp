#include "ui/menubar/MenuBarExtra.h"

#include "models/AppState.h"
#include "platform/Desktop.h"
#include "ui/design/Buttons.h"
#include "ui/design/Logo.h"
#include "ui/design/Theme.h"
#include "ui/screens/Windows.h"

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
#include <QVBoxLayout>

namespace kelvra {

const QIcon& menuIcon()
{
    static const QIcon icon = [] {
        const QImage img = renderLogoGlyph(15, 2, Qt::white);
        return img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img));
    }();
    return icon;
}

MenuBarExtra::MenuBarExtra(AppState& app, Windows& windows, QObject* parent)
    : QObject(parent), app_(app), windows_(windows)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        QApplication::setQuitOnLastWindowClosed(true);
        return;
    }
    QApplication::setQuitOnLastWindowClosed(false);
    tray_ = new QSystemTrayIcon(menuIcon(), this);
    tray_->setToolTip(QStringLiteral("Kelvra"));
    // Some trays only offer a menu: the same three ways in as the panel's.
    menu_ = new QMenu;
    menu_->addAction(QStringLiteral("Mở ứng dụng"), this, [this] { panel()->openModule(ModuleID::smart); });
    menu_->addAction(QStringLiteral("Giới thiệu"), this, [this] { windows_.open(QStringLiteral("about")); });
    menu_->addSeparator();
    menu_->addAction(QStringLiteral("Thoát"), qApp, &QApplication::quit);
    tray_->setContextMenu(menu_);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            togglePanel(tray_->geometry().isValid() ? tray_->geometry().bottomLeft() : QCursor::pos());
    });
    tray_->show();
}

MenuBarExtra::~MenuBarExtra()
{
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
