#pragma once
// The panel below the tray icon: a compact dashboard on the one application state. Header
// with the mark and "Mở ứng dụng", statistic tiles (disk, memory, CPU and the battery where
// there is one), the quick cleaning and maintenance rows, four module shortcuts, and a
// footer with the open-at-login switch, "Giới thiệu" and "Thoát". It can be built and shown
// without a tray. Main thread only.

#include "models/ModuleID.h"
#include "services/SystemStats.h"

#include <QPointer>

#include <functional>
#include <vector>
#include <QWidget>

class QGridLayout;
class QLabel;

namespace kelvra {

class AppState;
class StatTile;
class Toggle;
class Windows;

class MenuBarPanel : public QWidget {
    Q_OBJECT
public:
    MenuBarPanel(AppState& app, Windows& windows, QWidget* parent = nullptr);

    // Selects the module when it differs, then opens and activates the main window.
    void openModule(ModuleID module);
    // Asks for the login item on or off (never with a test home), then shows the real state.
    void setLogin(bool on);

    // What the tiles show for a sample, in order: disk, memory, CPU and the battery when the
    // sample has one.
    struct TileValue {
        QString title;
        QString symbol;
        QString value;
        double fraction = 0;
        bool operator==(const TileValue&) const = default;
    };
    static std::vector<TileValue> tileValues(const SystemStats& stats);

    // How the login item is read and changed; the platform's by default.
    struct LoginItem {
        std::function<bool()> enabled;
        std::function<bool(bool)> setEnabled;
    };
    static void setLoginItemForTesting(LoginItem item);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void updateTiles();

    AppState& app_;
    Windows& windows_;
    // What the open-at-login switch shows: the login item's real state, read when the panel
    // was made and after each change through the switch.
    bool atLogin_;
    QGridLayout* tileGrid_ = nullptr;
    StatTile* disk_ = nullptr;
    StatTile* memory_ = nullptr;
    StatTile* cpu_ = nullptr;
    StatTile* battery_ = nullptr;
    Toggle* loginToggle_ = nullptr;
    QLabel* loginErrorLabel_ = nullptr;
};

} // namespace kelvra
