#pragma once
// The optimization screen: the running applications by memory, each with a polite quit
// button, beside the programs that start in the background, each with a switch. Data and
// work belong to the OptimizationModel; the screen keeps no state of its own.

#include "platform/Desktop.h"
#include "services/LaunchAgents.h"
#include "services/Processes.h"

#include "ui/design/ListAdapter.h"

#include <QColor>
#include <QWidget>

#include <functional>

class QLabel;
class QStackedWidget;

namespace kelvra {

class OptimizationModel;
class PillButton;
class ReportAlert;
class RowList;
class ToolHeader;

// The model's applications as list rows (Qt::DisplayRole the name, Qt::AccessibleTextRole
// "Thoát <name>"). Kelvra itself is never among them (the process list leaves it out); a row
// for this process would offer no quit.
class HeavyAppRows : public ListAdapter<HeavyApp> {
public:
    HeavyAppRows(OptimizationModel& model, QObject* parent);
    const HeavyApp& app(int row) const { return this->row(row); }
};

// The model's launch agents as list rows (Qt::DisplayRole the label, Qt::ToolTipRole the
// full path of the agent's file).
class LaunchAgentRows : public ListAdapter<LaunchAgent> {
public:
    LaunchAgentRows(OptimizationModel& model, QObject* parent);
    const LaunchAgent& agent(int row) const { return this->row(row); }
};

class OptimizationView : public QWidget {
    Q_OBJECT
public:
    // `openAutostart` opens the desktop's autostart settings (autostartPlace() by default).
    OptimizationView(OptimizationModel& model, const QColor& accent, std::function<void()> openAutostart = {},
                     QWidget* parent = nullptr);

    // Where the autostart button leads: the desktop's own settings, or in test mode the test
    // home's autostart folder (the desktop's page would show the real session's entries).
    static Platform::AutostartSettings autostartPlace();

    // The second line of an application row: "<size> · CPU <n>%".
    static QString usageText(const HeavyApp& app);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Column;
    Column* buildColumn(const QString& title, const QString& note, RowList* list);
    void followModel();

    OptimizationModel& model_;
    QColor accent_;
    ToolHeader* header_;
    PillButton* autostart_;
    PillButton* refresh_;
    RowList* appList_;
    RowList* agentList_;
    HeavyAppRows* apps_;
    LaunchAgentRows* agents_;
    QStackedWidget* appStack_ = nullptr;
    QStackedWidget* agentStack_ = nullptr;
    ReportAlert* alert_ = nullptr;
    class AppDelegate;
    class AgentDelegate;
    AppDelegate* appDelegate_;
    AgentDelegate* agentDelegate_;
    bool appeared_ = false;
};

} // namespace kelvra
