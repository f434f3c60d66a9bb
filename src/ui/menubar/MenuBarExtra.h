#pragma once
// The menu-bar extra: a tray icon (the logo mark) with a small dark panel below it, where
// the desktop has a tray. The extra watches the tray: it appears when a tray starts (also
// after the application) and goes when the tray goes. While there is no tray the
// application quits when its last window closes; while there is one it keeps running.
// The panel's dashboard rows come with their own screens.

#include "models/ModuleID.h"
#include "ui/menubar/MenuBarPanel.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace kelvra {

class AppState;
class Windows;

// The icon: the tidy mark with each tile in its own colour and a dark rim, so it reads on
// light and dark panels, with the padding tray icons usually have; pixmaps from 16 to 64
// pixels (30 × 30 among them). An empty icon when rendering fails. Built once.
const QIcon& menuIcon();

class MenuBarExtra : public QObject {
    Q_OBJECT
public:
    // Whether the desktop has a tray now; tests pass their own answer.
    using TrayProbe = std::function<bool()>;

    MenuBarExtra(AppState& app, Windows& windows, QObject* parent = nullptr);
    MenuBarExtra(AppState& app, Windows& windows, TrayProbe probe, QObject* parent = nullptr);
    ~MenuBarExtra() override;

    // False while the desktop has no tray: then there is no icon and no panel.
    bool available() const { return tray_ != nullptr; }
    // Asks the probe again and shows or drops the icon; a timer calls it every 2 s.
    void checkTray();
    MenuBarPanel* panel();
    // The tray's right-click menu: "Mở ứng dụng", "Giới thiệu", "Thoát".
    QMenu* menu() const { return menu_; }
    // Shows the panel near `anchor` (the icon's place), or hides it when shown.
    void togglePanel(QPoint anchor);

private:
    void showIcon();
    void dropIcon();

    AppState& app_;
    Windows& windows_;
    TrayProbe probe_;
    QTimer* watch_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    QMenu* menu_ = nullptr;
    QPointer<MenuBarPanel> panel_;
};

} // namespace kelvra
