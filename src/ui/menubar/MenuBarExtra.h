#pragma once
// The menu-bar extra: a tray icon (the flat logo) with a small dark panel below it, where
// the desktop has a tray. Without one there is no extra, and the application quits when
// its last window closes. The panel's dashboard rows come with their own screens.

#include "models/ModuleID.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QMenu;
class QSystemTrayIcon;

namespace kelvra {

class AppState;
class Windows;

// The icon: LogoGlyph at 15 logical pixels rendered at scale 2 (30 × 30), in white; an empty
// icon when rendering fails. Built once.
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
    MenuBarExtra(AppState& app, Windows& windows, QObject* parent = nullptr);
    ~MenuBarExtra() override;

    // False where the desktop has no tray: then there is no icon and no panel.
    bool available() const { return tray_ != nullptr; }
    MenuBarPanel* panel();
    // Shows the panel near `anchor` (the icon's place), or hides it when shown.
    void togglePanel(QPoint anchor);

private:
    AppState& app_;
    Windows& windows_;
    QSystemTrayIcon* tray_ = nullptr;
    QMenu* menu_ = nullptr;
    QPointer<MenuBarPanel> panel_;
};

} // namespace kelvra
