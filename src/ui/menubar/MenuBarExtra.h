#pragma once
// The menu-bar extra: a tray icon (the flat logo) with a small dark panel below it, where
// the desktop has a tray. Without one there is no extra, and the application quits when
// its last window closes. The panel's dashboard rows come with their own screens.

#include "models/ModuleID.h"
#include "ui/menubar/MenuBarPanel.h"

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
