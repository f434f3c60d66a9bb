#pragma once
// The menu-bar extra: a tray icon (the logo mark) with a small dark panel below it, where
// the desktop has a tray. The extra watches the tray: it appears when a tray starts (also
// after the application) and goes when the tray goes. While there is no tray the
// application quits when its last window closes; while there is one it keeps running.
// The panel's dashboard rows come with their own screens.

#include "models/ModuleID.h"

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

// The panel shown below the icon: 340 wide on the smart backdrop, header with the mark,
// "Kelvra" and "Mở ứng dụng", footer with "Giới thiệu" and "Thoát".
class MenuBarPanel : public QWidget {
    Q_OBJECT
public:
    MenuBarPanel(AppState& app, Windows& windows, QWidget* parent = nullptr);

    // Selects the module when it differs, then opens and activates the main window.
    void openModule(ModuleID module);
    // What the open-at-login switch shows: the login item's state when the panel was made.
    bool atLogin() const { return atLogin_; }
    bool loginError() const { return loginError_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    AppState& app_;
    Windows& windows_;
    bool atLogin_;
    bool loginError_ = false;
};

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
