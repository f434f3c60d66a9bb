#pragma once
// The main window's sidebar: the fifteen modules in their titled sections, and at the
// bottom the free space of the start-up disk with its meter. It shows a selection and
// reports clicks; the root view ties both to the application state.

#include "models/ModuleID.h"

#include <QAbstractButton>
#include <QWidget>

#include <map>

class QLabel;
class QScrollArea;

namespace kelvra {

class Meter;
class StatsMonitor;
struct SystemStats;

// One module row: icon and title, highlighted when selected. Space or Return on a focused
// row clicks it.
class SidebarRow : public QAbstractButton {
    Q_OBJECT
public:
    SidebarRow(ModuleID module, QWidget* parent = nullptr);
    bool selected() const { return isChecked(); }
    void setSelected(bool selected);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void nextCheckState() override {}   // selection comes from the state, not from clicks

private:
    ModuleID module_;
};

class Sidebar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 218;

    // `stats` must outlive the sidebar; the disk block follows its every refresh.
    Sidebar(ModuleID selection, const StatsMonitor& stats, QWidget* parent = nullptr);

    // Highlights another row; no signal.
    void setSelection(ModuleID module);

    // The disk block's text and fraction for a snapshot.
    static QString diskText(const SystemStats& stats);
    static double diskFraction(const SystemStats& stats);

Q_SIGNALS:
    // A row of a module other than the selected one was clicked.
    void moduleChosen(kelvra::ModuleID module);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void showStats(const SystemStats& stats);

    ModuleID selection_;
    std::map<ModuleID, SidebarRow*> rows_;
    QLabel* diskLabel_;
    Meter* diskMeter_;
};

} // namespace kelvra
